/*
 * Builds a card in two stages: the constructor makes the face and title, which need no app, and
 * on_enter adds the button art and the translated replay mark once app() can be reached.
 */
#include "room/RoomCard.h"

#include "runtime/App.h"
#include "runtime/ImageRect.h"
#include "runtime/Label.h"
#include "shell/I18n.h"
#include "shell/UiSkin.h"

namespace tlw {

// The base name is made from topic.id before topic is moved into m_topic, so the body has to read
// m_topic and not the parameter.
RoomCard::RoomCard(TopicRecord topic, bool playable, bool recorded)
    : BaseButton("card_" + topic.id)
    , m_topic(std::move(topic))
    , m_playable(playable)
    , m_recorded(recorded)
{
    set_size(CELL);
    // The face and the title are made at once, so the room can queue the icon.
    m_face = &add<ImageRect>("face");
    m_face->set_rect({ 0, 0, CELL.x, CELL.y });
    m_face->set_pointer_policy(PointerPolicy::IGNORE);
    m_title = &add<Label>("title", m_topic.shown_name());
    m_title->set_rect({ 8, 206, 201, 56 });
    m_title->set_font_size(26);
    m_title->set_text_color(TITLE_COLOR);
    m_title->set_shadow(TITLE_SHADOW_OFFSET, TITLE_SHADOW);
    m_title->set_align(HAlign::CENTER, VAlign::BOTTOM);
    m_title->set_wrap(true);
    m_title->set_clip_text(true);
    m_title->set_pointer_policy(PointerPolicy::IGNORE);
    if (!m_playable)
        set_opacity(DIMMED);
}

void RoomCard::on_enter()
{
    // Entering the tree a second time would otherwise add a second replay mark.
    if (m_built)
        return;
    m_built = true;
    App& tree = *app();
    // A face that was given a texture before the card entered the tree keeps it.
    if (!m_face->texture())
        m_face->set_texture(UiSkin::tex(tree, "Button", "Quindrel-BTN"));
    if (m_recorded) {
        auto& mark = add<Label>("replay_mark", I18n::text(tree, "gameroom/replayable", "▶ 骨架"));
        mark.set_rect({ 8, 6, 201, 40 });
        mark.set_font_size(22);
        mark.set_text_color(REPLAY_COLOR);
        mark.set_outline(5);
        mark.set_pointer_policy(PointerPolicy::IGNORE);
    }
}

} // namespace tlw
