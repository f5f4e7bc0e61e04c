/*
 * Locates the real recordings under the source tree, loads them and plays one through a fresh set
 * of judges, tallying the events by judge. The manifest decides whether the data counts as
 * present, and frames pass through to_vec on their way to the judges.
 */
#include "RealRecordings.h"

#include <cstdlib>
#include <fstream>

namespace tlw::zysb::test {

namespace fs = std::filesystem;

fs::path real_data_dir()
{
    const char* source = std::getenv("TLW_SOURCE_DIR");
    fs::path root = source ? fs::path(source) : fs::current_path();
    return root / ".." / "shared" / "data" / "real-skeletons";
}

bool real_data_present() { return fs::exists(real_data_dir() / "manifest.json"); }

Record real_manifest()
{
    std::ifstream in(real_data_dir() / "manifest.json");
    // The last argument turns exceptions off, so malformed JSON gives a discarded value and no
    // throw.
    return Record::parse(in, nullptr, false);
}

judges::Recording load_real(const std::string& file)
{
    judges::Recording r;
    std::string error;
    // A failed load marks the test as failed but still returns, because EXPECT does not leave the
    // function.
    EXPECT_TRUE(judges::RecordingCsv::load((real_data_dir() / file).string(), r, error)) << error;
    return r;
}

std::vector<Vec3> to_vec(const std::array<judges::V3, 25>& frame)
{
    std::vector<Vec3> v;
    for (const judges::V3& p : frame)
        v.push_back({ static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z) });
    return v;
}

std::map<std::string, std::pair<int, int>> judge_recording(
    const judges::Recording& rec, const std::vector<std::string>& names)
{
    ZytReplayJudges replay;
    for (const std::string& n : names)
        replay.subscribe(n, true);
    std::map<std::string, std::pair<int, int>> counts;
    for (size_t i = 0; i < rec.frames.size(); ++i) {
        // Times are rebased to the first frame: 12.0 and 12.5 are fed as 0 and 0.5.
        for (const Record& e : replay.feed(rec.times[i] - rec.times.front(), to_vec(rec.frames[i]))) {
            auto& c = counts[e.value("action", "")];
            if (e.value("stage", "") == "complete")
                c.first++;
            else if (e.value("stage", "") == "cancel")
                c.second++;
        }
    }
    return counts;
}

} // namespace tlw::zysb::test
