// tlw-replay-maker: turns recorded skeletons (one person each) into a
// camera-replay folder, the people in slots 0, 1, ... in the order given,
// their world joints projected through a pinhole camera.
#include "content/tools/ArgumentList.h"
#include "content/tools/FigureRenderer.h"
#include "zysb/PinholeCamera.h"
#include "zysb/ReplayFolderWriter.h"
#include "zysb/SkeletonCsv.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

using namespace tlw;

namespace {

// Confidence depends only on whether a joint's projection falls inside the picture; joints hidden
// behind others are not marked down.
constexpr float CONFIDENCE_IN_VIEW = 0.95f;
constexpr float CONFIDENCE_OUT_OF_VIEW = 0.2f;

void usage()
{
    std::fprintf(stderr,
        "usage: tlw-replay-maker --out FOLDER [--fov 60] [--width 640] [--height 480] [--fps 30]\n"
        "                        [--camera-height 1.0] [--seconds S] [--once] [--color [--jpeg Q]]\n"
        "                        RECORDING.csv...\n"
        "  --fov      horizontal field of view in degrees\n"
        "  --seconds  length of the replay (default: the longest recording)\n"
        "  --once     the replay does not loop\n"
        "  --color    also draw colour and matte frames\n"
        "  --jpeg     colour frames as JPEG of quality Q (1 to 100) instead of PNG\n");
}

} // namespace

int main(int argc, char** argv)
{
    tools::ArgumentList args(argc, argv, { "once", "color" });
    std::string out = args.text("out");
    if (out.empty() || args.plain().empty() || !args.missing_value().empty()) {
        usage();
        return 1;
    }
    // Each recording takes one slot, so their number is bounded by the slots there are.
    if (args.plain().size() > size_t(zysb::MAX_USERS_ZYT)) {
        std::fprintf(stderr, "[replay-maker] at most %d recordings\n", zysb::MAX_USERS_ZYT);
        return 1;
    }
    zysb::PinholeCamera camera;
    camera.width = int(args.number("width", 640));
    camera.height = int(args.number("height", 480));
    camera.hfov_deg = args.number("fov", 60.0);
    camera.position.y = float(args.number("camera-height", 1.0));
    double fps = args.number("fps", 30.0);
    // The checks run after the conversion to int, so a width of 16.9 counts as 16. The negated
    // ranges for fov and fps also refuse NaN.
    if (camera.width < 16 || camera.height < 16 || camera.width > 1920 || camera.height > 1080
        || !(camera.hfov_deg > 10.0 && camera.hfov_deg < 170.0) || !(fps > 0.0 && fps <= 240.0)) {
        std::fprintf(stderr, "[replay-maker] size must lie within 16x16 to 1920x1080, fov in (10, 170), fps in (0, 240]\n");
        return 1;
    }

    std::vector<std::vector<zysb::SkeletonFrame>> recordings;
    double longest = 0.0;
    std::string source = "tlw-replay-maker:";
    for (const std::string& path : args.plain()) {
        std::string error;
        auto frames = zysb::SkeletonCsv::read(path, error);
        if (!frames) {
            std::fprintf(stderr, "[replay-maker] %s\n", error.c_str());
            return 1;
        }
        // Measures from first to last frame, so a recording from 2 s to 7 s counts as 5 s. It has
        // to come before the frames are moved away below.
        longest = std::max(longest, frames->back().time - frames->front().time);
        recordings.push_back(std::move(*frames));
        // Keeps just the bare file name: "in/walk.csv" adds " walk".
        source += " " + std::filesystem::path(path).stem().string();
    }
    // Zero stands for no --jpeg option and later selects the PNG writer, so a given quality has to
    // be at least 1.
    const int jpeg_quality = int(args.number("jpeg", 0));
    if (args.has("jpeg") && (jpeg_quality < 1 || jpeg_quality > 100)) {
        std::fprintf(stderr, "[replay-maker] --jpeg takes a quality from 1 to 100\n");
        return 1;
    }
    double seconds = args.number("seconds", longest);
    // Frames lie at f / fps from 0, and the end moment gets none: 2.5 s at 30 fps gives 75 frames,
    // the last at 74 / 30 s. The minimum of 1 covers a recording with a single frame, whose length
    // is 0.
    int frame_count = std::max(1, int(std::floor(seconds * fps)));

    zysb::ReplayManifest manifest;
    manifest.width = camera.width;
    manifest.height = camera.height;
    manifest.fps = fps;
    manifest.loop = !args.has("once");
    manifest.hfov_deg = camera.hfov_deg;
    manifest.source = source;
    bool colour = args.has("color");
    if (colour) {
        // Set before the frame loop because the picture writers are handed this manifest.
        manifest.color = "color";
        manifest.matte = "matte";
    }

    // Indexed by frame, then by slot; each recording adds one person to every frame in argument
    // order.
    std::vector<std::vector<zysb::ReplayPerson>> people(static_cast<size_t>(frame_count));
    // Both hold one frame at a time: they are written out before the next render, so memory for
    // pictures does not grow with the replay's length.
    zysb::Image picture;
    std::vector<uint8_t> matte;
    for (int f = 0; f < frame_count; ++f) {
        double t = double(f) / fps;
        std::vector<std::array<zysb::Vec2, zysb::JOINT_COUNT>> screens;
        for (size_t slot = 0; slot < recordings.size(); ++slot) {
            const zysb::SkeletonFrame& frame = zysb::SkeletonCsv::at(recordings[slot], t);
            zysb::ReplayPerson person;
            person.slot = int(slot);
            // Ids start at 1 while slots start at 0, so the first recording is person 1 in slot 0.
            person.person_id = int(slot) + 1;
            person.tracking_state = zysb::TRACKING_TRACKED;
            person.world = frame.world;
            for (int j = 0; j < zysb::JOINT_COUNT; ++j) {
                zysb::Vec2 p = camera.project(frame.world[size_t(j)]);
                person.screen[size_t(j)] = p;
                // Screen positions are fractions of the picture and the borders count as inside. A
                // joint projected to (0.5, 1.2) keeps that position but gets confidence 0.2.
                bool in_view = p.x >= 0.0f && p.x <= 1.0f && p.y >= 0.0f && p.y <= 1.0f;
                person.confidence[size_t(j)] = in_view ? CONFIDENCE_IN_VIEW : CONFIDENCE_OUT_OF_VIEW;
            }
            // Collects the joints of all people, so that render draws them into one shared
            // picture.
            screens.push_back(person.screen);
            people[size_t(f)].push_back(person);
        }
        if (colour) {
            std::string error;
            tools::FigureRenderer::render(camera.width, camera.height, screens, picture, matte);
            const bool written = jpeg_quality > 0
                ? zysb::ReplayFolderWriter::write_color_jpeg(out, manifest, f, picture, jpeg_quality, error)
                : zysb::ReplayFolderWriter::write_color(out, manifest, f, picture, error);
            // The matte is tried only once the colour frame is written, so error still holds the
            // message of the call that failed.
            if (!written
                || !zysb::ReplayFolderWriter::write_matte(out, manifest, f, camera.width, camera.height, matte, error)) {
                std::fprintf(stderr, "[replay-maker] %s\n", error.c_str());
                return 1;
            }
        }
    }
    std::string error;
    // Runs last, with the people of all frames gathered; a failed picture returns earlier and
    // never gets here.
    if (!zysb::ReplayFolderWriter::write(out, manifest, people, error)) {
        std::fprintf(stderr, "[replay-maker] %s\n", error.c_str());
        return 1;
    }
    std::printf("[replay-maker] %s: %d frames of %dx%d at %.1f fps, %zu people%s\n", out.c_str(), frame_count,
        camera.width, camera.height, fps, recordings.size(), colour ? ", colour and matte" : "");
    return 0;
}
