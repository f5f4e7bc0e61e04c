#include "lab/BenchMulti.h"

#include "platform/AppFolders.h"
#include "platform/ProgramArguments.h"

#include <system_error>

namespace tlw {

std::filesystem::path BenchMulti::bench_folder_of(const std::vector<std::string>& arguments)
{
    static const std::string prefix = "bench=";
    for (const auto& argument : arguments) {
        if (argument.rfind(prefix, 0) != 0)
            continue;
        std::string folder = argument.substr(prefix.size());
        while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\'))
            folder.pop_back();
        return folder;
    }
    return AppFolders::documents() / "bench";
}

std::filesystem::path BenchMulti::bench_folder() { return bench_folder_of(ProgramArguments::own()); }

bool BenchMulti::plan_exists()
{
    std::error_code error;
    return std::filesystem::exists(bench_folder() / "plan.json", error);
}

} // namespace tlw
