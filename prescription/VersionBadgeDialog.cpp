/*
 * Builds a dimmed screen with one centred card whose size follows its content. The dialog runs no
 * check itself: its owner sets the info and steps texts, reveals the download button and supplies
 * the handler a press of it calls. Each of these text and button changes ends in relayout, which
 * measures everything anew and stacks title, info, steps and buttons from the top down.
 */
#include "prescription/VersionBadgeDialog.h"

#include "runtime/App.h"
#include "runtime/Button.h"
#include "runtime/Label.h"
#include "runtime/SolidRect.h"
#include "shell/RoundedPanel.h"

#include <algorithm>

namespace tlw {

namespace {

constexpr Vec2 DOWNLOAD_SIZE { 240, 72 };
constexpr Vec2 CLOSE_SIZE { 160, 72 };
constexpr ButtonColors DOWNLOAD_COLORS { { 217, 77, 26, 255 }, { 170, 60, 20, 255 }, { 90, 90, 90, 255 },
    { 255, 255, 255, 90 }, 2 };
constexpr ButtonColors CLOSE_COLORS { { 60, 66, 84, 255 }, { 44, 48, 62, 255 }, { 90, 90, 90, 255 },
    { 255, 255, 255, 90 }, 2 };

// The size given here is also what relayout reads back to work out the width of the button row.
Button& add_button(Control& parent, const char* name, const char* text, Vec2 size, int font_size,
    const ButtonColors& colors)
{
    auto& button = parent.add<Button>(name, text);
    button.set_size(size);
    button.set_colors(colors);
    Theme theme;
    theme.font_size = font_size;
    button.set_theme(theme);
    return button;
}

} // namespace

VersionBadgeDialog::VersionBadgeDialog()
    : Control("version_badge_dialog")
{
    set_rect({ 0, 0, App::DESIGN_WIDTH, App::DESIGN_HEIGHT });
    set_pointer_policy(PointerPolicy::PASS_THROUGH);
    set_pause_mode(PauseMode::KEEP_RUNNING);
    Theme theme;
    theme.text_color = Color { 255, 255, 255, 255 };
    set_theme(theme);

    m_dim = &add<SolidRect>("dim", Color { 0, 0, 0, 255 });
    m_dim->set_rect({ 0, 0, App::DESIGN_WIDTH, App::DESIGN_HEIGHT });
    m_dim->set_opacity(DIM_OPACITY);
    m_dim->set_pointer_policy(PointerPolicy::STOP);

    m_card = &add<RoundedPanel>("card", CARD, 18.0f);
    m_card->set_pointer_policy(PointerPolicy::STOP);

    m_title = &m_card->add<Label>("title", "VazudiZiv 更新");
    m_title->set_font_size(46);
    m_title->set_text_color(TITLE);
    m_title->set_align(HAlign::CENTER, VAlign::TOP);

    m_info = &m_card->add<Label>("info", CHECKING);
    m_info->set_font_size(28);
    m_info->set_wrap(true);
    m_info->set_clip_text(true);
    m_info->set_align(HAlign::CENTER, VAlign::TOP);

    m_steps = &m_card->add<Label>("steps");
    m_steps->set_font_size(24);
    m_steps->set_text_color(STEPS);
    m_steps->set_wrap(true);
    m_steps->set_clip_text(true);
    m_steps->set_align(HAlign::CENTER, VAlign::TOP);

    m_download = &add_button(*m_card, "download", "前往下載", DOWNLOAD_SIZE, 30, DOWNLOAD_COLORS);
    m_download->hide();
    m_download->pressed.connect(lifetime(), [this] {
        // The handler is optional; until the owner sets one, a press does nothing.
        if (on_download)
            on_download();
    });
    m_close = &add_button(*m_card, "close", "關閉", CLOSE_SIZE, 28, CLOSE_COLORS);
    m_close->pressed.connect(lifetime(), [this] { close(); });
}

// Texts set before the dialog entered the tree could not be measured, so the first real layout
// happens here.
void VersionBadgeDialog::on_enter() { relayout(); }

void VersionBadgeDialog::set_info(std::string text)
{
    m_info->set_text(std::move(text));
    relayout();
}

void VersionBadgeDialog::set_steps(std::string text)
{
    m_steps->set_text(std::move(text));
    relayout();
}

void VersionBadgeDialog::show_download()
{
    m_download->show();
    relayout();
}

// Runs inside the close button's own signal, so the dialog must outlive the call; the removal is
// therefore queued.
void VersionBadgeDialog::close() { free_later(); }

void VersionBadgeDialog::relayout()
{
    // Text is measured only in the tree, where the fonts are.
    if (!is_in_tree())
        return;
    const float max_width = App::DESIGN_WIDTH - 2 * SCREEN_MARGIN;
    const float max_height = App::DESIGN_HEIGHT - 2 * SCREEN_MARGIN;

    // The close button is always in the row: 160 wide alone, or 160 + 240 plus the gap once the
    // download button shows.
    float row_width = m_close->size().x;
    if (m_download->is_visible())
        row_width += BUTTON_GAP + m_download->size().x;
    const float title_height = m_title->text_size().y;
    // The info and steps lines have no say in the width, since they wrap to whatever the minimum,
    // the title and the button row produce. The screen limit below overrides all three.
    const float content = std::max({ MIN_CARD_WIDTH - 2 * MARGIN_X, m_title->text_size().x, row_width });
    const float inner = std::min(content, max_width - 2 * MARGIN_X);
    const float width = inner + 2 * MARGIN_X;

    // The wrapped lines share what the card has left; the info line first.
    auto wrapped_height = [inner](Label& label) {
        // The width has to be set before measuring, because it decides where the text wraps. An
        // empty text counts as 0, so that it takes up no line.
        label.set_size({ inner, 0 });
        return label.text().empty() ? 0.0f : label.text_size().y;
    };
    // Holds only the gap under the title; the gaps after info and steps are charged to `room`
    // along with their lines.
    const float fixed = 2 * MARGIN_Y + title_height + SPACING + CLOSE_SIZE.y;
    float room = max_height - fixed;
    // With a room of 500, a spacing of 20 and an info text 600 high, info gets 480, the room drops
    // to 0 and steps gets nothing. The max keeps a height from going negative.
    const float info_height = std::min(wrapped_height(*m_info), std::max(0.0f, room - SPACING));
    room -= info_height + SPACING;
    const float steps_height = std::min(wrapped_height(*m_steps), std::max(0.0f, room - SPACING));

    float y = MARGIN_Y;
    m_title->set_rect({ MARGIN_X, y, inner, title_height });
    y += title_height + SPACING;
    m_info->set_rect({ MARGIN_X, y, inner, info_height });
    y += info_height + SPACING;
    m_steps->set_rect({ MARGIN_X, y, inner, steps_height });
    // Without steps the gap is dropped too, and the buttons move up to sit right under the info
    // line.
    if (steps_height > 0)
        y += steps_height + SPACING;

    // Centres the visible buttons as a group: on a card 800 wide, the close button alone starts at
    // 320.
    float x = (width - row_width) / 2;
    for (Button* button : { m_download, m_close }) {
        if (!button->is_visible())
            continue;
        button->set_position({ x, y });
        x += button->size().x + BUTTON_GAP;
    }
    // Both buttons are 72 high, so the close button's height stands for the row. As the card is
    // centred by its full height, longer texts make it grow upwards and downwards alike.
    const float height = y + CLOSE_SIZE.y + MARGIN_Y;
    m_card->set_rect({ (App::DESIGN_WIDTH - width) / 2, (App::DESIGN_HEIGHT - height) / 2, width, height });
}

} // namespace tlw
