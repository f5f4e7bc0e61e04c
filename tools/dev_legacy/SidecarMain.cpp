// tlw-udp-sidecar: plays recorded skeletons (replays/<stem>.csv of a content
// base) to the developer UDP source on 127.0.0.1, one JSON datagram per
// frame at the recording's rate, looping. The first recording is the
// primary person ("joints", "screen" through a pinhole camera, "aspect");
// every recording fills one slot of "multi". See README.md.
#include "tools/dev_legacy/PinholeCamera.h"
#include "tools/dev_legacy/UdpSender.h"
#include "zysb/SkeletonCsv.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

using namespace tlw;
namespace fs = std::filesystem;

namespace {

// Filled by parse(). The order of stems matters: it becomes the slot order in "multi", and a stem
// given twice is loaded twice and fills two slots.
struct Options {
    fs::path content;
    int port = 9009;
    double seconds = 0; // 0: until stopped
    std::vector<std::string> stems;
};

void usage()
{
    std::fprintf(stderr, "usage: tlw-udp-sidecar [--content DIR] [--port 9009] [--seconds S] STEM [STEM...]\n"
                         "plays DIR/replays/STEM.csv (DIR: the \"data\" folder beside this program)\n");
}

// Keeps a stem a single file name, so the path built from it stays directly inside replays:
// "walk.v2" passes, while "a/b", ".." and an empty name do not.
bool plain_name(const std::string& stem)
{
    return !stem.empty() && stem != "." && stem != ".." && stem.find_first_of("/\\:") == std::string::npos;
}

bool parse(int argc, char** argv, Options& options)
{
    std::error_code ec;
    // The non-throwing overload returns an empty path on failure, which leaves "data" relative to
    // the working directory.
    options.content = fs::canonical("/proc/self/exe", ec).parent_path() / "data";
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Advances i onto the option's value so that the loop does not read it again as a stem;
        // null when the option is the last argument.
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (arg == "--content" || arg == "--port" || arg == "--seconds") {
            const char* v = value();
            if (!v)
                return false;
            if (arg == "--content")
                options.content = v;
            else if (arg == "--port")
                options.port = std::atoi(v);
            else
                options.seconds = std::atof(v);
        } else if (arg.rfind("--", 0) == 0) {
            return false;
        } else {
            if (!plain_name(arg)) {
                std::fprintf(stderr, "tlw-udp-sidecar: a recording is named by its stem alone: %s\n", arg.c_str());
                return false;
            }
            options.stems.push_back(arg);
        }
    }
    // atoi gives 0 for text that is not a number, so "--port abc" is refused here along with 0 and
    // 65536.
    return !options.stems.empty() && options.port > 0 && options.port < 65536 && options.seconds >= 0;
}

double length_of(const std::vector<zysb::SkeletonFrame>& frames, double interval)
{
    return frames.back().time - frames.front().time + interval;
}

// Keeps one point per joint in the order of frame.world, so an index means the same joint in
// "screen" and in "joints"; a joint behind the camera still takes its place.
nlohmann::json screen_of(const zysb::SkeletonFrame& frame, const sidecar::PinholeCamera& camera)
{
    nlohmann::json points = nlohmann::json::array();
    for (const auto& joint : frame.world) {
        double u = 0, v = 0;
        camera.project(joint, u, v);
        points.push_back({ u, v });
    }
    return points;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!parse(argc, argv, options)) {
        usage();
        return 1;
    }
    std::vector<std::vector<zysb::SkeletonFrame>> recordings;
    // Every recording is read before the socket is opened, so one unreadable file ends the program
    // before anything is sent.
    for (const std::string& stem : options.stems) {
        std::string error;
        auto frames = zysb::SkeletonCsv::read((options.content / "replays" / (stem + ".csv")).string(), error);
        if (!frames) {
            std::fprintf(stderr, "tlw-udp-sidecar: %s\n", error.c_str());
            return 1;
        }
        recordings.push_back(std::move(*frames));
    }
    const auto& primary = recordings.front();
    // The gap between the primary's first two frames sets the pace for all recordings. The negated
    // test below also catches NaN, so a single frame, equal times or an odd gap all fall back to
    // 30 frames a second.
    double interval = primary.size() > 1 ? primary[1].time - primary[0].time : 1.0 / 30.0;
    if (!(interval > 0.001 && interval < 1.0))
        interval = 1.0 / 30.0;

    sidecar::UdpSender sender(options.port);
    if (!sender.is_open()) {
        std::fprintf(stderr, "tlw-udp-sidecar: cannot open a UDP socket: %s\n", sender.error().c_str());
        return 1;
    }
    std::printf("tlw-udp-sidecar: %zu recording(s) to 127.0.0.1:%d at %.1f frames a second\n", recordings.size(),
        options.port, 1.0 / interval);
    // The loop below may never end, and a piped stdout would hold this line back in its buffer.
    std::fflush(stdout);

    sidecar::PinholeCamera camera;
    auto began = std::chrono::steady_clock::now();
    for (long frame = 0;; ++frame) {
        // Time is counted in frames, not read from the clock: with a 0.5 s interval and --seconds
        // 1, frames at 0 and 0.5 are sent and the loop ends at 1.0.
        double t = frame * interval;
        if (options.seconds > 0 && t >= options.seconds)
            break;
        nlohmann::json multi = nlohmann::json::array();
        nlohmann::json datagram = { { "tracked", true }, { "aspect", camera.aspect }, { "p0slot", 0 } };
        for (size_t i = 0; i < recordings.size(); ++i) {
            const auto& frames = recordings[i];
            // Each recording wraps at its own length: at t = 5 a 2 s recording is at 1 s and a 3 s
            // one at 2 s.
            const auto& now = zysb::SkeletonCsv::at(frames, std::fmod(t, length_of(frames, interval)));
            multi.push_back(screen_of(now, camera));
            if (i == 0) {
                nlohmann::json joints = nlohmann::json::array();
                for (const auto& joint : now.world)
                    joints.push_back({ joint.x, joint.y, joint.z });
                datagram["joints"] = std::move(joints);
                // A copy of the points just added, taken while multi still holds them; multi is
                // moved into the datagram only after the loop.
                datagram["screen"] = multi.back();
            }
        }
        datagram["multi"] = std::move(multi);
        if (!sender.send(datagram.dump()))
            std::fprintf(stderr, "tlw-udp-sidecar: send failed: %s\n", sender.error().c_str());
        // Waiting for a time counted from the start, rather than for a fixed span, keeps the work
        // of each frame from adding up as drift. A late frame does not wait at all.
        std::this_thread::sleep_until(began + std::chrono::duration<double>(t + interval));
    }
    return 0;
}
