// unpack_bench: unpacks a content pack of 5,000 entries and 100 MB one entry
// at a time (ZipExtraction, as the content-pack sync does) and prints the
// time and how far the peak resident memory rose beyond the largest entry.
// The goal is under 16 MiB: entries are streamed, never the archive whole.
// The archive is written by a child process, so that its making leaves no
// trace in this process's peak. Measure in a build without the sanitizers,
// whose quarantine of freed memory would count in the peak.
#include "platform/ZipExtraction.h"

#include <zip.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr int ENTRIES = 5000;
constexpr std::uint64_t TOTAL = 100ULL << 20;
constexpr std::uint64_t LARGEST = 4ULL << 20;

long peak_kib()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// An entry's bytes made as libzip reads them, so that the writer never
// holds an entry whole: they compress somewhat, as real media do a little.
struct NoiseEntry {
    std::uint64_t size = 0;
    std::uint64_t offset = 0;
    std::uint32_t x = 1;
    std::uint32_t seed = 1;
};

zip_int64_t noise_source(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command)
{
    auto* entry = static_cast<NoiseEntry*>(state);
    switch (command) {
    case ZIP_SOURCE_OPEN:
        entry->offset = 0;
        entry->x = entry->seed * 2654435761u + 1;
        return 0;
    case ZIP_SOURCE_READ: {
        std::uint64_t n = std::min<std::uint64_t>(length, entry->size - entry->offset);
        auto* out = static_cast<unsigned char*>(data);
        for (std::uint64_t i = 0; i < n; ++i) {
            entry->x ^= entry->x << 13;
            entry->x ^= entry->x >> 17;
            entry->x ^= entry->x << 5;
            out[i] = static_cast<unsigned char>(entry->x & 0x3f);
        }
        entry->offset += n;
        return static_cast<zip_int64_t>(n);
    }
    case ZIP_SOURCE_CLOSE:
        return 0;
    case ZIP_SOURCE_STAT: {
        auto* st = static_cast<zip_stat_t*>(data);
        zip_stat_init(st);
        st->size = entry->size;
        st->valid |= ZIP_STAT_SIZE;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
        return 2 * sizeof(int);
    case ZIP_SOURCE_FREE:
        delete entry;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
            ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
        return -1;
    }
}

bool write_archive(const fs::path& path)
{
    int error = 0;
    zip_t* zip = zip_open(path.string().c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip)
        return false;
    std::uint64_t each = (TOTAL - LARGEST) / (ENTRIES - 1);
    for (int i = 0; i < ENTRIES; ++i) {
        auto* entry = new NoiseEntry { i == 0 ? LARGEST : each, 0, 1, static_cast<std::uint32_t>(i + 1) };
        std::string name = "data/extracted/game" + std::to_string(i % 50) + "/textures/p" + std::to_string(i) + ".png";
        zip_source_t* source = zip_source_function(zip, noise_source, entry);
        if (!source || zip_file_add(zip, name.c_str(), source, 0) < 0)
            return false;
    }
    return zip_close(zip) == 0;
}

} // namespace

int main()
{
    fs::path dir = fs::temp_directory_path() / ("unpack_bench_" + std::to_string(getpid()));
    fs::create_directories(dir);
    fs::path archive = dir / "pack.zip";
    std::printf("making %d entries, %llu MiB...\n", ENTRIES, static_cast<unsigned long long>(TOTAL >> 20));
    std::fflush(stdout);
    pid_t child = fork();
    if (child == 0)
        _exit(write_archive(archive) ? 0 : 1);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "unpack_bench: cannot make the archive\n");
        return 1;
    }

    long before = peak_kib();
    auto began = std::chrono::steady_clock::now();
    auto extraction = tlw::ZipExtraction::open(archive, dir / "out");
    if (!extraction) {
        std::fprintf(stderr, "unpack_bench: %s\n", extraction.error().c_str());
        return 1;
    }
    while (!extraction.value()->finished()) {
        if (auto step = extraction.value()->step(); !step) {
            std::fprintf(stderr, "unpack_bench: %s\n", step.error().c_str());
            return 1;
        }
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    long after = peak_kib();
    size_t files = extraction.value()->files_written();
    extraction.value().reset();
    fs::remove_all(dir);

    double rise_mib = static_cast<double>(after - before) / 1024.0;
    double over = rise_mib - static_cast<double>(LARGEST) / (1024.0 * 1024.0);
    std::printf("unpacked %zu files in %.2f s (%.1f MiB/s)\n", files, seconds, static_cast<double>(TOTAL >> 20) / seconds);
    std::printf("peak resident memory rose %.1f MiB; the largest entry is %.1f MiB\n", rise_mib,
        static_cast<double>(LARGEST) / (1024.0 * 1024.0));
    std::printf("unpack memory over the largest entry: %.1f MiB (goal: under 16)\n", over < 0 ? 0.0 : over);
    return 0;
}
