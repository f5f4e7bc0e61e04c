// Fuzzes the ZIP reader and the extraction helper: the input is an archive,
// extracted into an empty folder beside a folder it must never touch.
// Checks: nothing is written outside the target, no link is made, an archive
// with a refused name writes nothing, and after a whole extraction every file
// holds exactly the bytes of its entry.
#include "platform/Files.h"
#include "platform/ZipArchive.h"
#include "platform/ZipExtractor.h"
#include "tests/fuzz/FuzzFolder.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <span>
#include <string>
#include <system_error>

namespace {

namespace fs = std::filesystem;

// The destination an entry name writes to: its parts without empty and "." ones.
std::string normalised(const std::string& name)
{
    std::string out;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos)
            end = name.size();
        std::string part = name.substr(start, end - start);
        if (!part.empty() && part != ".")
            out += (out.empty() ? "" : "/") + part;
        start = end + 1;
    }
    return out;
}

// Every file below `root` by relative name; a link (or anything but files and
// folders) ends the run.
std::map<std::string, std::string> files_below(const fs::path& root)
{
    std::map<std::string, std::string> files;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        auto status = it->symlink_status();
        TLW_FUZZ_CHECK(!fs::is_symlink(status));
        if (fs::is_regular_file(status))
            files[fs::relative(it->path(), root).generic_string()] = tlw::Files::read_text(it->path()).value();
        else
            TLW_FUZZ_CHECK(fs::is_directory(status));
    }
    return files;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    tlw::fuzz::silence_log();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const fs::path folder = tlw::fuzz::FuzzFolder::path();
    static const fs::path archive_path = folder / "input.zip";
    static const fs::path target = folder / "target" / "inside";
    static const fs::path outside = folder / "outside";
    static const fs::path victim = outside / "victim.txt";
    static const bool prepared = [] {
        fs::create_directories(outside);
        return bool(tlw::Files::write_text(victim, "untouched"));
    }();
    TLW_FUZZ_CHECK(prepared);

    std::error_code ec;
    fs::remove_all(folder / "target", ec);
    TLW_FUZZ_CHECK(tlw::Files::write_bytes(archive_path, std::span<const uint8_t>(data, size)));

    auto archive = tlw::ZipArchive::open(archive_path);
    if (!archive)
        return 0;
    bool hostile = false;
    std::map<std::string, std::string> expected;
    for (size_t i = 0; i < archive->entries().size(); ++i) {
        const auto& entry = archive->entries()[i];
        hostile = hostile || tlw::ZipExtractor::refusal(entry).has_value();
        // Read as the extractor reads: streamed, up to the declared size.
        std::string bytes;
        auto read = archive->read_chunks(i, entry.size, [&](std::string_view chunk) -> tlw::Result<void> {
            bytes.append(chunk);
            return {};
        });
        if (!entry.is_folder && read)
            expected[normalised(entry.name)] = bytes;
    }

    auto extracted = tlw::ZipExtractor::extract(*archive, target);
    if (hostile)
        TLW_FUZZ_CHECK(!extracted && !fs::exists(target));
    if (fs::exists(target)) {
        auto files = files_below(target);
        if (extracted) {
            TLW_FUZZ_CHECK(files == expected);
            TLW_FUZZ_CHECK(files.size() <= extracted.value());
        }
    }

    // Nothing beside the target, and the folder next to it untouched.
    for (auto& entry : fs::directory_iterator(folder)) {
        auto name = entry.path().filename().string();
        TLW_FUZZ_CHECK(name == "target" || name == "outside" || name == "input.zip");
    }
    TLW_FUZZ_CHECK(tlw::Files::read_text(victim).value() == "untouched");
    TLW_FUZZ_CHECK(files_below(outside).size() == 1);
    return 0;
}
