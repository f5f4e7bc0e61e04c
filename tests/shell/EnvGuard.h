#pragma once
// EnvGuard: sets (or unsets) an environment variable for one test and puts
// the old value back afterwards.

#include "platform/Environment.h"

#include <optional>
#include <string>

namespace tlw::test {

class EnvGuard {
public:
    EnvGuard(std::string name, std::optional<std::string> value)
        : m_name(std::move(name))
    {
        if (Environment::has(m_name))
            m_old = Environment::get(m_name);
        if (value)
            Environment::set(m_name, *value);
        else
            Environment::unset(m_name);
    }
    ~EnvGuard()
    {
        if (m_old)
            Environment::set(m_name, *m_old);
        else
            Environment::unset(m_name);
    }
    EnvGuard(const EnvGuard&) = delete;
    EnvGuard& operator=(const EnvGuard&) = delete;

private:
    std::string m_name;
    std::optional<std::string> m_old;
};

} // namespace tlw::test
