// The confusion table: every real recording judged by every judge that
// names a movement of the recordings. On a recording whose movement has a
// judge, every other judge counts nothing, unless the two movements overlap
// for a reason the judges' sheet gives; then it counts no more than the
// recording's cycles.
#include "RealRecordings.h"
#include "zysb/judges/JudgesByMovement.h"

#include <algorithm>
#include <cstdio>
#include <set>

namespace tlw::zysb::test {

namespace {

// Pairs of a judge and another movement whose movements overlap
// (docs/judges.md, "Look-alikes"): counted, but never more than the
// recording's cycles.
struct Pair {
    const char* judge;
    const char* movement_words; // words of the recording's movement
};

const Pair OVERLAPS[] = {
    // A hand held above the head answers, whatever raised it there.
    { "answer_raise", "shoulder flexion" },
    { "answer_raise", "shoulder abduction" },
    { "answer_raise", "forward elevation" },
    { "answer_raise", "lifting of the arms" },
    { "answer_raise", "hide the head" },
    // The overhead raise counts a one-arm raise overhead in any plane, also
    // a hand raised alone to hide the head.
    { "overhead_alt_v3", "shoulder abduction" },
    { "overhead_alt_v3", "hide the head" },
    // Hiding the head lifts the hands over it by bending the elbows, the
    // arms often rising sideways.
    { "arm_curl_v3", "hide the head" },
    { "lateral_raise_v3", "hide the head" },
    // A wave starts with one arm raised sideways and up.
    { "overhead_alt_v3", "hand waving" },
    { "lateral_raise_v3", "hand waving" },
};

template <size_t N> bool listed(const Pair (&pairs)[N], const std::string& judge, const std::string& movement)
{
    for (const Pair& o : pairs)
        if (judge == o.judge && movement.find(o.movement_words) != std::string::npos)
            return true;
    return false;
}

// Cycles in the recordings without a stated count: KERAAL files hold one
// execution each, the wave one raise; -1 unknown.
int cycles_of(const Record& entry)
{
    if (entry["reps"].is_number())
        return entry["reps"].get<int>();
    std::string file = entry["file"];
    if (file.rfind("keraal/", 0) == 0 || file == "labanotation/ges01_wavehand.csv")
        return 1;
    return -1;
}

} // namespace

TEST(RealRecordings, NoJudgeCountsAnotherMovement)
{
    SKIP_WITHOUT_REAL_DATA();
    std::vector<std::string> judges_named;
    for (const auto& [words, judge] : judges::JudgesByMovement::table()) {
        (void)words;
        if (std::find(judges_named.begin(), judges_named.end(), judge) == judges_named.end())
            judges_named.push_back(judge);
    }
    std::string table = "recording";
    for (const std::string& j : judges_named)
        table += " | " + j;
    table += "\n";
    for (const Record& entry : real_manifest()) {
        std::string file = entry["file"];
        std::string movement = entry["movement"];
        std::string own = judges::JudgesByMovement::judge_for(movement);
        auto counts = judge_recording(load_real(file), judges_named);
        table += file;
        for (const std::string& j : judges_named) {
            int n = counts[j].first;
            char cell[32];
            std::snprintf(cell, sizeof cell, j == own ? " | (%d)" : " | %d", n);
            table += cell;
            if (own.empty() || j == own || n == 0)
                continue;
            if (!listed(OVERLAPS, j, movement))
                ADD_FAILURE() << j << " counts " << n << " on " << file << " (" << movement << ")";
            else if (cycles_of(entry) >= 0 && n > cycles_of(entry))
                ADD_FAILURE() << j << " counts " << n << " of " << cycles_of(entry) << " on " << file;
        }
        table += "\n";
    }
    std::printf("Completions per judge, the recording's own judge in brackets (rows without one: a movement no "
                "judge counts, not checked):\n%s",
        table.c_str());
}

} // namespace tlw::zysb::test
