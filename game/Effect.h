#pragma once
// Effect: one hit effect on the effect layer, "Effect" + its kind, holding its
// particle bursts as children. It remembers its kind and, for a custom burst,
// the name of the game picture it drew.

#include "runtime/Node.h"

#include <string>

namespace tlw {

class Effect : public Node {
public:
    explicit Effect(std::string kind)
        : Node("Effect" + kind)
        , m_effect_type(std::move(kind))
    {
    }

    const std::string& effect_type() const { return m_effect_type; }
    const std::string& burst_image() const { return m_burst_image; }
    void set_burst_image(std::string name) { m_burst_image = std::move(name); }

private:
    std::string m_effect_type;
    std::string m_burst_image;
};

} // namespace tlw
