/*
 * Builds the strip's panel, label and chips in setup() and places them in lay_out(), which runs
 * after setup() and again on entering the tree. A press is only passed on with the chip's id; the
 * chip lights up when set_on() is called.
 */
#include "cardio/TherapistStrip.h"

#include "cardio/CardioPalette.h"
#include "cardio/TherapistChip.h"
#include "runtime/Label.h"
#include "shell/RoundedPanel.h"

namespace tlw {

TherapistStrip::TherapistStrip()
    : Control("therapist_strip")
{
    set_pointer_policy(PointerPolicy::IGNORE);
}

void TherapistStrip::setup(const std::vector<ChipSpec>& chips, const std::string& label)
{
    for (const auto& child : children())
        child->free_later();
    // These pointers refer to the children just given up, so they go before new chips are added.
    m_chips.clear();
    m_on.clear();
    m_panel = &add<RoundedPanel>("panel", rgbf(0.353, 0.255, 0.137, 0.14), 35.0f);
    m_panel->set_pointer_policy(PointerPolicy::IGNORE);
    m_label = &add<Label>("label", label);
    m_label->set_font_size(LABEL_SIZE);
    m_label->set_text_color(cardio_palette::LIGHT_BROWN);
    m_label->set_align(HAlign::LEFT, VAlign::CENTER);
    for (const ChipSpec& spec : chips) {
        TherapistChip& chip = add<TherapistChip>(spec.id, spec.label);
        const std::string id = chip.id();
        chip.pressed.connect(lifetime(), [this, id] { pressed.emit(id); });
        m_chips.push_back(&chip);
    }
    lay_out();
}

void TherapistStrip::on_enter() { lay_out(); }

void TherapistStrip::lay_out()
{
    if (!m_panel || !is_in_tree())
        return;
    float x = 22;
    const float label_w = m_label->text().empty() ? 0.0f : m_label->text_size().x;
    m_label->set_rect({ 22, 0, label_w, HEIGHT });
    if (label_w > 0)
        x += label_w + 8;
    for (TherapistChip* chip : m_chips) {
        const float w = chip->natural_width();
        chip->set_rect({ x, 10, w, 50 });
        x += w + 10;
    }
    // With a label 100 px wide and one chip of 140, the chip starts at 22 + 100 + 8 = 130, x ends
    // at 282 and the strip's left edge lies at 1528.
    x += 2;
    m_panel->set_rect({ 0, 0, x, HEIGHT });
    set_rect({ RIGHT_EDGE - x, TOP, x, HEIGHT });
}

void TherapistStrip::set_on(const std::string& id)
{
    m_on.clear();
    for (TherapistChip* chip : m_chips) {
        chip->set_on(chip->id() == id);
        if (chip->id() == id)
            m_on = id;
    }
}

} // namespace tlw
