#pragma once
// JudgeCatalogue: every judge the library offers, by name, in a fixed order
// (first versions, the image-plane substitutes, "_v2", "_v3"). Built once;
// read-only afterwards, so it may be shared by every engine.

#include "zysb/judges/JudgeRule.h"

#include <string>
#include <vector>

namespace tlw::zysb::judges {

class JudgeCatalogue {
public:
    // The catalogue of this build.
    static const JudgeCatalogue& standard();

    const std::vector<JudgeRule>& rules() const { return m_rules; }
    const std::vector<std::string>& names() const { return m_names; }
    // The judge of that name, or nullptr.
    const JudgeRule* find(const std::string& name) const;
    // Its position in rules(), or -1.
    int index_of(const std::string& name) const;

private:
    JudgeCatalogue();

    std::vector<JudgeRule> m_rules;
    std::vector<std::string> m_names;
};

} // namespace tlw::zysb::judges
