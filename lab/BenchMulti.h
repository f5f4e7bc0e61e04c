#pragma once
// BenchMulti: the multi-person sensing bench. This far it answers whether a
// bench plan is waiting, which makes the bench the laboratory build's first screen.

#include <filesystem>
#include <string>
#include <vector>

namespace tlw {

class BenchMulti {
public:
    // The first bench= argument with trailing slashes removed, else "bench"
    // in the user's documents folder.
    static std::filesystem::path bench_folder();
    static std::filesystem::path bench_folder_of(const std::vector<std::string>& arguments);
    // Whether <bench folder>/plan.json exists. Never fails.
    static bool plan_exists();
};

} // namespace tlw
