// zysb-judge: feeds a recorded skeleton through the offline judges.
//
//   zysb-judge RECORDING.csv JUDGE...   one JSON object: for each judge its
//                                       "complete" and "cancel" counts
//   zysb-judge --for MOVEMENT           the judge that counts a movement
//   zysb-judge --list                   every judge name
//
// Exit codes: 0 done, 1 bad arguments or unreadable recording, 2 no judge
// for that movement.
#include "zysb/ZytReplay.h"
#include "zysb/judges/JudgesByMovement.h"
#include "zysb/judges/RecordingCsv.h"

#include <cstdio>
#include <string>
#include <vector>

using namespace tlw::zysb;

namespace {

// Returns the exit code for bad arguments, so that main can end with it directly.
int usage()
{
    std::fprintf(stderr,
        "usage: zysb-judge RECORDING.csv JUDGE...\n"
        "       zysb-judge --for MOVEMENT\n"
        "       zysb-judge --list\n");
    return 1;
}

// The judge's name goes to stdout and the failure to stderr, so a script can read the output as it
// is and tell a missing judge by exit code 2.
int print_judge_for(const std::string& movement)
{
    std::string judge = judges::JudgesByMovement::judge_for(movement);
    if (judge.empty()) {
        std::fprintf(stderr, "[zysb-judge] no judge counts this movement: %s\n", movement.c_str());
        return 2;
    }
    std::printf("%s\n", judge.c_str());
    return 0;
}

int judge_recording(const std::string& path, const std::vector<std::string>& names)
{
    judges::Recording recording;
    std::string error;
    if (!judges::RecordingCsv::load(path, recording, error)) {
        std::fprintf(stderr, "[zysb-judge] %s\n", error.c_str());
        return 1;
    }
    ZytReplayJudges replay;
    // All judges are subscribed before the first frame is fed, so each sees the whole recording.
    // One unknown name ends the run here, before any JSON is printed.
    for (const std::string& name : names) {
        if (!replay.subscribe(name, true)) {
            std::fprintf(stderr, "[zysb-judge] unknown judge: %s\n", name.c_str());
            return 1;
        }
    }
    // Every requested judge starts with zeros, so one that never fires still appears in the
    // output.
    Record counts = Record::object();
    for (const std::string& name : names)
        counts[name] = { { "complete", 0 }, { "cancel", 0 } };
    replay.reset_state();
    // Loading succeeds only with at least one frame, so there is a first time to take. Times are
    // fed relative to it: a recording that starts at 12.5 s is fed from 0.
    double t0 = recording.times.front();
    std::vector<Vec3> joints(JOINT_COUNT);
    for (size_t i = 0; i < recording.frames.size(); ++i) {
        for (size_t j = 0; j < joints.size(); ++j) {
            const judges::V3& p = recording.frames[i][j];
            joints[j] = { static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z) };
        }
        // One frame can yield several events. Only the two closing stages are tallied, under the
        // action each event names; other stages are passed over.
        for (const Record& event : replay.feed(recording.times[i] - t0, joints)) {
            std::string stage = event.value("stage", "");
            if (stage == "complete" || stage == "cancel")
                counts[event.value("action", "")][stage] = counts[event.value("action", "")][stage].get<int>() + 1;
        }
    }
    std::printf("%s\n", counts.dump().c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty())
        return usage();
    if (args[0] == "--for") {
        if (args.size() < 2)
            return usage();
        // The remaining arguments are joined by single spaces, so side tap needs no quotes: the
        // words "side" and "tap" become "side tap".
        std::string movement;
        for (size_t i = 1; i < args.size(); ++i)
            movement += (i > 1 ? " " : "") + args[i];
        return print_judge_for(movement);
    }
    // No recording is needed here; the judges are created only to ask for their names.
    if (args[0] == "--list") {
        ZytReplayJudges replay;
        for (const std::string& name : replay.catalogue())
            std::printf("%s\n", name.c_str());
        return 0;
    }
    if (args.size() < 2)
        return usage();
    // The first argument is the recording and every later one a judge name, so options are
    // recognised only in first place.
    return judge_recording(args[0], std::vector<std::string>(args.begin() + 1, args.end()));
}
