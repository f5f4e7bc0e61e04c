/*
 * Keeps one process-wide list of arguments, which set replaces as a whole with what own_of picks
 * from argv.
 */
#include "platform/ProgramArguments.h"

#include <algorithm>

namespace tlw {

namespace {

std::vector<std::string>& stored()
{
    static std::vector<std::string> arguments;
    return arguments;
}

} // namespace

void ProgramArguments::set(int argc, const char* const* argv)
{
    std::vector<std::string> all;
    for (int i = 0; i < argc; ++i)
        all.emplace_back(argv[i] ? argv[i] : "");
    stored() = own_of(all);
}

const std::vector<std::string>& ProgramArguments::own() { return stored(); }

std::vector<std::string> ProgramArguments::own_of(const std::vector<std::string>& all)
{
    if (all.empty())
        return {};
    // The search skips the program's name and stops at the first separator: "prog a -- b -- c"
    // gives "b", "--", "c".
    auto separator = std::find(all.begin() + 1, all.end(), "--");
    if (separator != all.end())
        return { separator + 1, all.end() };
    return { all.begin() + 1, all.end() };
}

} // namespace tlw
