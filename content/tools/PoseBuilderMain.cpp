// tlw-pose-builder: writes a recorded skeleton (replays/<stem>.csv) of a
// standing person doing simple movements one after another.
#include "content/tools/ArgumentList.h"
#include "content/tools/StandingPose.h"
#include "zysb/SkeletonCsv.h"

#include <cstdio>

using namespace tlw;

namespace {

void usage()
{
    std::fprintf(stderr,
        "usage: tlw-pose-builder --out FILE.csv [--fps 30] [--x 0] [--z 2.8] [--height 1.7] MOVEMENT:SECONDS...\n"
        "movements:");
    for (const std::string& name : tools::StandingPose::movements())
        std::fprintf(stderr, " %s", name.c_str());
    std::fprintf(stderr, "\n");
}

} // namespace

int main(int argc, char** argv)
{
    tools::ArgumentList args(argc, argv, {});
    std::string out = args.text("out");
    double fps = args.number("fps", 30.0);
    // The negated range test also turns away a NaN, for which every comparison is false.
    if (out.empty() || args.plain().empty() || !args.missing_value().empty() || !(fps > 0.0 && fps <= 240.0)) {
        usage();
        return 1;
    }
    tools::Placement placement;
    // Each default is the value that Placement starts with, so an option left out changes nothing.
    placement.x = args.number("x", placement.x);
    placement.z = args.number("z", placement.z);
    placement.height = args.number("height", placement.height);

    std::vector<tools::MovementStep> steps;
    for (const std::string& text : args.plain()) {
        auto step = tools::StandingPose::parse_step(text);
        if (!step) {
            std::fprintf(stderr, "[pose-builder] not a movement step: %s\n", text.c_str());
            usage();
            return 1;
        }
        steps.push_back(*step);
    }

    std::vector<zysb::SkeletonFrame> frames;
    // start is the running end of the steps so far, while index counts frames over the whole
    // recording. Frame times therefore keep one even grid across steps: at 10 fps after a 0.25 s
    // step, the next step's first frame is at 0.3, 0.05 s into it.
    double start = 0.0;
    int index = 0;
    for (const tools::MovementStep& step : steps) {
        // Each step owns the frames due in [start, start + seconds).
        while (double(index) / fps < start + step.seconds - 1e-9) {
            double t = double(index) / fps;
            frames.push_back({ t, tools::StandingPose::at(step.name, t - start, step.seconds, placement) });
            ++index;
        }
        start += step.seconds;
    }
    // Adds the finished pose of the last step at the end time, which the loop leaves out: one
    // second at 30 fps gives 30 frames plus this one. steps is not empty, because a call without
    // movements was refused above.
    frames.push_back({ start, tools::StandingPose::at(steps.back().name, steps.back().seconds, steps.back().seconds,
                                  placement) });

    std::string error;
    if (!zysb::SkeletonCsv::write(out, frames, error)) {
        std::fprintf(stderr, "[pose-builder] %s\n", error.c_str());
        return 1;
    }
    std::printf("[pose-builder] %s: %zu frames, %.1f s\n", out.c_str(), frames.size(), start);
    return 0;
}
