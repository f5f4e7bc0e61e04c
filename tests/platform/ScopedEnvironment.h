/*
 * Each change first records the variable's present state in a list, and the destructor walks that
 * list to undo the changes. The environment belongs to the whole process, so the object has to
 * outlive the code that relies on the changed values.
 */
#pragma once
// ScopedEnvironment: sets or clears environment variables for one test and
// puts the old values back when it goes.

#include "platform/Environment.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tlw::test {

class ScopedEnvironment {
public:
    ScopedEnvironment() = default;
    ~ScopedEnvironment()
    {
        // Newest first matters when a name is changed twice: with "old" set to "1" and then "2",
        // the list holds "old", "1", and going backwards ends on "old".
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
            if (it->second)
                Environment::set(it->first, *it->second);
            else
                Environment::unset(it->first);
        }
    }
    // A copy would put the same values back a second time, at a later moment.
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

    void set(const std::string& name, const std::string& value)
    {
        save(name);
        Environment::set(name, value);
    }
    void unset(const std::string& name)
    {
        save(name);
        Environment::unset(name);
    }

private:
    void save(const std::string& name)
    {
        // nullopt means the variable did not exist, which differs from one set to an empty string.
        m_saved.emplace_back(name, Environment::has(name) ? std::optional(Environment::get(name)) : std::nullopt);
    }

    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

} // namespace tlw::test
