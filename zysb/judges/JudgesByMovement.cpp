#include "zysb/judges/JudgesByMovement.h"

#include <cctype>

namespace tlw::zysb::judges {

namespace {

struct Row {
    const char* words;
    const char* judge;
};

// Checked in order: the first row whose words appear in the description
// wins, so the more specific rows come first. Trunk tilts, trunk and pelvis
// rotations and free gestures have no judge.
const Row ROWS[] = {
    { "elbow flexion", "arm_curl_v3" },
    { "arm curl", "arm_curl_v3" },
    { "forward elevation", "flying_v3" },
    { "lifting of the arms", "flying_v3" },
    { "arm lifting", "flying_v3" },
    { "shoulder flexion", "overhead_alt_v3" },
    { "shoulder abduction", "lateral_raise_v3" },
    { "side tap", "side_step_v3" },
    { "squat", "squat" },
    { "hide the head", "flying_v3" },
    { "hand waving", "answer_raise" },
    { "wave hand", "answer_raise" },
};

std::string normalised(const std::string& text)
{
    std::string out;
    for (char c : text) {
        char l = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        out.push_back(l == '_' || l == '-' ? ' ' : l);
    }
    return out;
}

} // namespace

std::string JudgesByMovement::judge_for(const std::string& movement)
{
    std::string text = normalised(movement);
    for (const Row& row : ROWS)
        if (text.find(row.words) != std::string::npos)
            return row.judge;
    return "";
}

std::vector<std::pair<std::string, std::string>> JudgesByMovement::table()
{
    std::vector<std::pair<std::string, std::string>> rows;
    for (const Row& row : ROWS)
        rows.emplace_back(row.words, row.judge);
    return rows;
}

} // namespace tlw::zysb::judges
