/*
 * Measures and paints a chip. natural_width() and on_draw() use the same text style and size, so a
 * chip given its natural width fits its label; a change of font must reach both.
 */
#include "cardio/TherapistChip.h"

#include "cardio/CardioPalette.h"
#include "runtime/App.h"
#include "runtime/Canvas.h"
#include "shell/RoundedPanel.h"

namespace tlw {

TherapistChip::TherapistChip(std::string id, std::string label)
    : BaseButton("chip_" + id)
    , m_id(std::move(id))
    , m_label(std::move(label))
{
    // Reads m_id because the parameter id has already been moved from.
    if (m_label.empty())
        m_label = m_id;
    set_focusable(false);
}

float TherapistChip::natural_width() const
{
    float text = 0;
    if (app()) {
        TextStyle style = resolved_theme().text_style();
        style.size = FONT_SIZE;
        text = measure_text(app()->fonts(), m_label, style);
    }
    // A label 100 px wide gives 140; outside the tree the result is 40, the margins alone.
    return text + 2 * PADDING;
}

void TherapistChip::on_draw(Canvas& canvas)
{
    const Rect box { 0, 0, size().x, size().y };
    const Color fill = m_on ? cardio_palette::ORANGE : Color { 255, 255, 255, 128 };
    const Color border = m_on ? rgbf(0.851, 0.533, 0.102) : rgbf(0.47, 0.35, 0.2, 0.35);
    if (m_on) {
        // A soft shadow: rings fading out over 8 px.
        for (int i = 8; i >= 1; i -= 2) {
            const Rect grown { -float(i), -float(i), box.w + 2.0f * float(i), box.h + 2.0f * float(i) };
            const auto ring = RoundedPanel::outline(grown, RADIUS + float(i));
            // The rings are filled shapes drawn from the largest inwards, so they overlap and the
            // shadow deepens toward the chip: alpha is about 0.017 at i = 8 and 0.117 at i = 2.
            canvas.fill_polygon(ring, rgbf(0.941, 0.659, 0.188, 0.6 * 0.25 * (1.0 - i / 9.0)));
        }
    }
    const auto outline = RoundedPanel::outline(box, RADIUS);
    canvas.fill_polygon(outline, fill);
    canvas.draw_polyline(outline, 2, border, true);
    TextStyle style = resolved_theme().text_style();
    style.size = FONT_SIZE;
    m_block.set(canvas, m_label, style);
    TextEffects effects;
    effects.color = m_on ? cardio_palette::WHITE : cardio_palette::LABEL_BROWN;
    m_block.draw(canvas, box, effects, HAlign::CENTER, VAlign::CENTER);
}

} // namespace tlw
