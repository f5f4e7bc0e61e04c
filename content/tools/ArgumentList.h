/*
 * Sorts a command line once, in the constructor, into options by name, plain arguments and at most
 * one option left without its value; the accessors then only look things up, and an absent option
 * gives the caller's fallback.
 */
#pragma once
// ArgumentList: the few "--name value" options and plain arguments of the
// content tools.

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace tlw::tools {

class ArgumentList {
public:
    // `flags` are options without a value.
    ArgumentList(int argc, char** argv, const std::vector<std::string>& flags)
    {
        for (int i = 1; i < argc; ++i) {
            std::string arg = argv[i];
            // Searching back from position 0 tests the prefix only, so "a--b" is a plain argument.
            if (arg.rfind("--", 0) != 0) {
                m_plain.push_back(arg);
                continue;
            }
            std::string name = arg.substr(2);
            bool flag = false;
            for (const std::string& f : flags)
                flag |= f == name;
            if (flag) {
                m_options[name] = "1";
            } else if (i + 1 < argc) {
                // The next argument is taken whatever it looks like, so "--x -3" stores "-3". A
                // repeated option keeps its last value.
                m_options[name] = argv[++i];
            } else {
                m_missing_value = name;
            }
        }
    }

    bool has(const std::string& name) const { return m_options.count(name) > 0; }
    std::string text(const std::string& name, const std::string& fallback = "") const
    {
        auto it = m_options.find(name);
        return it == m_options.end() ? fallback : it->second;
    }
    double number(const std::string& name, double fallback) const
    {
        auto it = m_options.find(name);
        // atof gives 0 for text that is not a number; the fallback covers only an absent option.
        return it == m_options.end() ? fallback : std::atof(it->second.c_str());
    }
    const std::vector<std::string>& plain() const { return m_plain; }
    // An option that came last without its value, "" none.
    const std::string& missing_value() const { return m_missing_value; }

private:
    std::map<std::string, std::string> m_options;
    std::vector<std::string> m_plain;
    std::string m_missing_value;
};

} // namespace tlw::tools
