// Fuzzes the camera-replay folder reader: the input up to its first zero
// byte is manifest.json, the rest people.csv. Checks: a folder that loads
// has a manifest within the player's bounds, and every person read holds a
// slot of the layout and finite numbers only.
#include "tests/fuzz/FuzzFolder.h"
#include "zysb/LiveLayout.h"
#include "zysb/ReplayFolder.h"
#include "zysb/ZysbLog.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

void write(const fs::path& path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool finite(float v) { return std::isfinite(v); }

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    tlw::fuzz::silence_log();
    tlw::zysb::ZysbLog::set_quiet(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace tlw::zysb;
    static const fs::path folder = tlw::fuzz::FuzzFolder::path() / "replay";
    static const bool made = fs::create_directories(folder);
    (void)made;
    std::string_view input(reinterpret_cast<const char*>(data), size);
    size_t split = input.find('\0');
    write(folder / "manifest.json", input.substr(0, split));
    write(folder / "people.csv", split == std::string_view::npos ? std::string_view() : input.substr(split + 1));

    std::string error;
    auto replay = ReplayFolder::load(folder.string(), error);
    if (!replay) {
        TLW_FUZZ_CHECK(!error.empty());
        return 0;
    }
    const ReplayManifest& m = replay->manifest();
    TLW_FUZZ_CHECK(m.width >= 1 && m.width <= MAX_COLOR_WIDTH && m.height >= 1 && m.height <= MAX_COLOR_HEIGHT);
    TLW_FUZZ_CHECK(m.fps >= 1.0 && m.fps <= 240.0);
    TLW_FUZZ_CHECK(m.frames >= 1 && m.frames <= 1000000);
    TLW_FUZZ_CHECK(replay->malformed_rows() >= 0);
    // The frames that hold people: only those the CSV can name (the rest are empty).
    int rows = 0;
    for (int frame = 0; frame < replay->frame_count() && rows < 100000; ++frame) {
        for (const ReplayPerson& person : replay->people(frame)) {
            ++rows;
            TLW_FUZZ_CHECK(person.slot >= 0 && person.slot < MAX_USERS_ZYT);
            for (int j = 0; j < JOINT_COUNT; ++j) {
                TLW_FUZZ_CHECK(finite(person.screen[j].x) && finite(person.screen[j].y));
                TLW_FUZZ_CHECK(finite(person.world[j].x) && finite(person.world[j].y) && finite(person.world[j].z));
                TLW_FUZZ_CHECK(finite(person.confidence[j]));
            }
            LivePerson live = ReplayFolder::live_person(person);
            TLW_FUZZ_CHECK(live.slot == person.slot);
        }
    }
    TLW_FUZZ_CHECK(replay->people(-1).empty() && replay->people(replay->frame_count()).empty());
    return 0;
}
