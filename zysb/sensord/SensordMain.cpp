// zysb-sensord: a small external sensor service. It plays a camera-replay
// folder or a recorded skeleton into the live sensor channel's canonical
// layout (or, with --oldest, the oldest layout) at the source's frame rate,
// beating the heartbeat until it is stopped (SIGINT, SIGTERM) or, with
// --once, until the source has played once.
#include "zysb/LiveWriter.h"
#include "zysb/ZysbLog.h"
#include "zysb/sensord/SensordSource.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

using namespace tlw::zysb;

namespace {

// The only state shared with the signal handler, which does nothing but set it; the playing loop
// looks at it and ends in the normal way.
std::atomic<bool> g_stop { false };

void on_signal(int) { g_stop.store(true); }

void usage()
{
    std::fprintf(stderr,
        "usage: zysb-sensord [--oldest] [--once] [--players N] [--fps 30] [--fov 60] [--width 640] [--height 480]\n"
        "                    SOURCE\n"
        "  SOURCE     a camera-replay folder (with manifest.json) or a recorded skeleton .csv\n"
        "  --oldest   write the oldest layout (4 slots) instead of the canonical one (6 slots)\n"
        "  --once     play the source once and end (a folder's manifest may say so too)\n"
        "  --fps, --fov, --width, --height   how a recorded skeleton is played and projected\n"
        "The channel names take the prefix in ZYSB_CHANNEL_PREFIX.\n");
}

struct Options {
    bool oldest = false;
    bool once = false;
    int players = 6;
    double fps = 30.0;
    PinholeCamera camera;
    std::string source;
};

// Fails on an unknown option, a number that is missing or out of range, a second source or no
// source at all, and main then prints the usage.
bool parse(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Takes the following argument and moves i past it. The whole text must be a number, so
        // "30fps" is refused; an empty argument reads as 0, which lies outside every range below.
        auto value = [&](double& out) {
            if (i + 1 >= argc)
                return false;
            char* end = nullptr;
            out = std::strtod(argv[++i], &end);
            return end && *end == '\0';
        };
        double number = 0.0;
        // Each number is read and checked inside its condition, so a bad one falls through to the
        // last branch and fails: with --fps 500 no other test matches, and the leading dashes keep
        // it from being taken as the source.
        if (arg == "--oldest") {
            options.oldest = true;
        } else if (arg == "--once") {
            options.once = true;
        } else if (arg == "--players" && value(number) && number >= 1.0 && number <= 8.0) {
            // Fractions are cut off, so 2.7 means 2 players.
            options.players = int(number);
        } else if (arg == "--fps" && value(number) && number >= 1.0 && number <= 240.0) {
            options.fps = number;
        } else if (arg == "--fov" && value(number) && number > 10.0 && number < 170.0) {
            options.camera.hfov_deg = number;
        } else if (arg == "--width" && value(number) && number >= 16 && number <= 1920) {
            options.camera.width = int(number);
        } else if (arg == "--height" && value(number) && number >= 16 && number <= 1080) {
            options.camera.height = int(number);
        } else if (arg.rfind("--", 0) != 0 && options.source.empty()) {
            options.source = arg;
        } else {
            return false;
        }
    }
    return !options.source.empty();
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!parse(argc, argv, options)) {
        usage();
        return 1;
    }
    std::string error;
    // The source is opened before the channel, so a bad path ends the program without touching the
    // channel.
    auto source = SensordSource::open(options.source, options.camera, options.fps, error);
    if (!source) {
        ZysbLog::warn("[zysb-sensord] %s", error.c_str());
        return 1;
    }

    ChannelLayout layout = options.oldest ? ChannelLayout::V1 : ChannelLayout::CANONICAL;
    const char* layout_name = options.oldest ? "oldest" : "canonical";
    LiveWriter writer(layout);
    WriterInfo info;
    info.max_users = options.players;
    info.sensor_type = source->sensor_type();
    info.source_name = "zysb-sensord:" + options.source;
    info.model = "zysb-sensord";
    info.fps = float(source->fps());
    // Colour and matte are announced only for a source that has colour; a source without it also
    // gets an empty crop size below.
    info.capabilities = CAP_WORLD_JOINTS | (source->has_colour() ? CAP_COLOR | CAP_MATTE : 0u);
    info.capture_size = source->capture_size();
    info.crop_size = source->has_colour() ? Size { 128, 128 } : Size {};
    if (!writer.open("", info)) {
        ZysbLog::warn("[zysb-sensord] cannot write the %s channel: %s", layout_name, writer.last_error().c_str());
        return 1;
    }
    // Installed only once the channel is open; until then a signal ends the process in the default
    // way, with nothing to close.
    std::signal(SIGINT, on_signal);
    std::signal(SIGTERM, on_signal);
    // The option can stop a source from looping but cannot make one loop that plays only once.
    bool loop = source->loops() && !options.once;
    ZysbLog::info("[zysb-sensord] writing the %s channel from %s: %d frames at %.1f fps, %s", layout_name,
        source->describe().c_str(), source->frame_count(), source->fps(), loop ? "looping" : "once");

    using Clock = std::chrono::steady_clock;
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / source->fps()));
    // The longest sleep between two beats, and so also about the longest wait before a stop
    // request is noticed. At 1 fps a frame lasts 1 s and gets about five beats; at 30 fps the
    // sleep ends at the next frame, after about 33 ms.
    const auto beat_period = std::chrono::milliseconds(200);
    auto next_due = Clock::now();
    int index = 0;
    while (!g_stop.load()) {
        LiveFrame frame = source->frame(index);
        writer.publish(frame);
        if (++index >= source->frame_count()) {
            if (!loop)
                break;
            index = 0;
        }
        // Due times advance by whole periods, not from the current time, so small delays do not
        // add up: after a frame 5 ms late the next wait is 5 ms shorter.
        next_due += period;
        // Between frames the heartbeat goes on, so slow sources stay alive.
        while (!g_stop.load() && Clock::now() < next_due) {
            std::this_thread::sleep_until(std::min(next_due, Clock::now() + beat_period));
            writer.heartbeat();
        }
        // More than three periods behind, about 100 ms at 30 fps, the schedule starts afresh from
        // now. Otherwise a long stall would be followed by a burst of frames published without any
        // wait.
        if (Clock::now() - next_due > period * 3)
            next_due = Clock::now();
    }
    // Reached after a signal as well as after a single play, since the handler only sets the flag
    // and leaves the closing to this thread.
    writer.close();
    ZysbLog::info("[zysb-sensord] stopped after %d frames", index);
    return 0;
}
