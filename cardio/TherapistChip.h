#pragma once
// TherapistChip: one chip of the therapist strip, a rounded button (corner
// radius 25, 2 px border, 20 px inner margin left and right, text size 27)
// with an off look (white at half alpha, brown border and text) and an on
// look (orange with a soft orange shadow and white text), the same in every
// state. Takes no keyboard focus.

#include "runtime/BaseButton.h"
#include "runtime/TextBlock.h"

#include <string>

namespace tlw {

class TherapistChip : public BaseButton {
public:
    static constexpr int FONT_SIZE = 27;
    static constexpr float PADDING = 20;
    static constexpr float RADIUS = 25;

    TherapistChip(std::string id, std::string label);

    const std::string& id() const { return m_id; }
    const std::string& label() const { return m_label; }
    bool is_on() const { return m_on; }
    void set_on(bool on) { m_on = on; }
    // The label's width plus the margins (0 for the text when out of the tree).
    float natural_width() const;

protected:
    void on_draw(Canvas& canvas) override;

private:
    std::string m_id;
    std::string m_label;
    bool m_on = false;
    TextBlock m_block;
};

} // namespace tlw
