/*
 * Backs the fuzz targets with a scratch folder made on first use and kept for the run, a failure
 * call that prints and aborts, and a switch that keeps the log off stderr.
 */
#include "tests/fuzz/FuzzFolder.h"

#include "runtime/Log.h"

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <system_error>
#include <unistd.h>

namespace tlw::fuzz {

namespace {

namespace fs = std::filesystem;

struct Scratch {
    fs::path path;
    Scratch()
    {
        std::random_device device;
        for (int attempt = 0; attempt < 100 && path.empty(); ++attempt) {
            auto candidate = fs::temp_directory_path() / ("tlw-fuzz-" + std::to_string(::getpid()) + "-" + std::to_string(device()));
            std::error_code ec;
            // Returns false without an error when the name is already taken, so a clash just draws
            // another random number.
            if (fs::create_directory(candidate, ec))
                path = candidate;
        }
        if (path.empty())
            fail("no scratch folder could be made");
    }
    ~Scratch()
    {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

} // namespace

void fail(std::string_view what)
{
    // The length is passed because a string_view need not end in a null.
    std::fprintf(stderr, "fuzz check failed: %.*s\n", static_cast<int>(what.size()), what.data());
    std::abort();
}

const fs::path& FuzzFolder::path()
{
    static Scratch scratch;
    return scratch.path;
}

void silence_log()
{
    Log::set_stderr_enabled(false);
}

} // namespace tlw::fuzz
