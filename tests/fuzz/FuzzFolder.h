#pragma once
// FuzzFolder: one scratch folder per fuzzing process, under the temporary
// folder (scripts/fuzz points TMPDIR at a memory file system when there is
// one), removed when the process ends. Fuzz targets that need files write
// their input there.

#include <filesystem>
#include <string_view>

namespace tlw::fuzz {

// Stops the fuzzer with a message: libFuzzer reports the input that did it.
[[noreturn]] void fail(std::string_view what);
#define TLW_FUZZ_CHECK(condition)                                                                              \
    do {                                                                                                       \
        if (!(condition))                                                                                      \
            ::tlw::fuzz::fail(#condition);                                                                     \
    } while (false)

class FuzzFolder {
public:
    static const std::filesystem::path& path();
};

// Quiets the log (every bad input logs a warning) for the whole run.
void silence_log();

} // namespace tlw::fuzz
