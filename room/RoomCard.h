#pragma once
// RoomCard: one topic's card in the game room's grid, a flat button of
// 217 x 270: the face (the UI art pack's card picture until the topic's icon
// has loaded), the title at the bottom in the card colour with a shadow, the
// replay mark of a topic with recordings, and 40 % opacity for a topic whose
// media are not extracted. A completed press emits `pressed`.

#include "room/TopicRecord.h"
#include "runtime/BaseButton.h"

namespace tlw {

class ImageRect;
class Label;

class RoomCard : public BaseButton {
public:
    static constexpr Vec2 CELL { 217, 270 };
    static constexpr Color TITLE_COLOR { 255, 196, 0, 255 }; // 1.0, 0.76711166, 0.0
    static constexpr Color TITLE_SHADOW { 94, 0, 0, 128 }; // 0.3679245, 0.0, 0.0, 0.5
    static constexpr Vec2 TITLE_SHADOW_OFFSET { 3, 3 };
    static constexpr Color REPLAY_COLOR { 102, 255, 128, 255 }; // 0.4, 1.0, 0.5
    static constexpr float DIMMED = 0.4f;

    RoomCard(TopicRecord topic, bool playable, bool recorded);

    const TopicRecord& topic() const { return m_topic; }
    bool is_playable() const { return m_playable; }
    ImageRect& face() const { return *m_face; }
    Label& title() const { return *m_title; }

protected:
    void on_enter() override;

private:
    TopicRecord m_topic;
    bool m_playable;
    bool m_recorded;
    bool m_built = false;
    ImageRect* m_face = nullptr;
    Label* m_title = nullptr;
};

} // namespace tlw
