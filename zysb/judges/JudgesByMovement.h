#pragma once
// JudgesByMovement: a lookup table from a movement, as the recordings'
// manifests name movements ("elbow flexion", "side tap", ...), to the one
// judge that counts it. Used by the zysb-judge tool and by the tests on real
// recordings.

#include <string>
#include <vector>

namespace tlw::zysb::judges {

class JudgesByMovement {
public:
    // The judge for a movement description (matched by its key words, case
    // and underscores ignored); "" when no judge counts that movement.
    static std::string judge_for(const std::string& movement);
    // The movements it knows, each with its judge, in table order.
    static std::vector<std::pair<std::string, std::string>> table();
};

} // namespace tlw::zysb::judges
