#pragma once
// ProgramArguments: the program's own command-line arguments. main() hands
// over argc and argv once; the own arguments are those after a "--"
// separator when one is given (what a launcher passes through), else all
// arguments after the program's name.

#include <string>
#include <vector>

namespace tlw {

class ProgramArguments {
public:
    static void set(int argc, const char* const* argv);
    static const std::vector<std::string>& own();
    // The own arguments of a full argument list (the program's name first).
    static std::vector<std::string> own_of(const std::vector<std::string>& all);
};

} // namespace tlw
