#pragma once
// RoomScrollBar: the game room's drawn scroll bar. The scroll area's own bar
// keeps its 38-pixel slot for input but draws nothing; over that slot this
// element draws two nine-patch pictures of the UI art pack, the track
// ("GameRoom"/"ScrollingBarVertBG") and the grabber ("ScrollingBarVertFill"),
// each resized with the Lanczos filter to 38 pixels wide (its height and
// margins scaled alike). It follows the area's range and value every frame,
// redrawing only when they change; both pictures show exactly while the area
// can scroll. Without a track picture nothing is drawn. Ignores the pointer.

#include "runtime/Canvas.h"
#include "runtime/Control.h"
#include "runtime/Lifetime.h"
#include "runtime/Texture.h"

#include <memory>
#include <optional>
#include <string>

namespace tlw {

class NinePatch;
class ScrollContainer;

class RoomScrollBar : public Control {
public:
    static constexpr float WIDTH = 38;

    // A picture scaled to the bar's width, with its margins scaled alike.
    struct Art {
        std::shared_ptr<Texture> texture;
        NinePatchMargins margins;
        Vec2 size;
    };
    // The art `name` of the "GameRoom" category; nothing without a file or a canvas.
    static std::optional<Art> load_art(App& app, const std::string& name);
    // The scale of an art picture `width` pixels wide: 38 / max(1, width).
    static float scale_for(int width) { return WIDTH / float(width < 1 ? 1 : width); }

    // Where the grabber lies for an area (its rectangle in the bar's parent), a
    // range, a page and a value.
    static Rect grabber_rect(const Rect& area, float minimum, float maximum, float page, float value);
    static Rect track_rect(const Rect& area) { return { area.x + area.w - WIDTH, area.y, WIDTH, area.h }; }

    explicit RoomScrollBar(ScrollContainer& area);

    // Reads the area again and places both pictures.
    void refresh();
    NinePatch* track() const { return m_track; }
    NinePatch* grabber() const { return m_grabber; }

protected:
    void on_enter() override;
    void on_update(double dt) override;

private:
    Weak<ScrollContainer> m_area;
    NinePatch* m_track = nullptr;
    NinePatch* m_grabber = nullptr;
    Rect m_last_area;
    Vec2 m_last_range;
    float m_last_value = -1;
    bool m_built = false;
};

} // namespace tlw
