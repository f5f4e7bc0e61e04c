#pragma once
// JudgeCatalogue: every judge the library offers, by name, in a fixed order
// (first versions, the image-plane substitutes, "_v2", "_v3"). Built once;
// read-only afterwards, so it may be shared by every engine.

#include "zysb/judges/JudgeSpec.h"

#include <string>
#include <vector>

namespace tlw::zysb::judges {

class JudgeCatalogue {
public:
    // The catalogue of this build.
    static const JudgeCatalogue& standard();

    const std::vector<JudgeSpec>& specs() const { return m_specs; }
    const std::vector<std::string>& names() const { return m_names; }
    // The judge of that name, or nullptr.
    const JudgeSpec* find(const std::string& name) const;
    // Its position in specs(), or -1.
    int index_of(const std::string& name) const;

private:
    JudgeCatalogue();

    std::vector<JudgeSpec> m_specs;
    std::vector<std::string> m_names;
};

} // namespace tlw::zysb::judges
