#pragma once
// MatteView: the video avatar, a body view that shows the camera picture of
// the player with the background removed (the matte in its alpha), mirrored
// like the play field and placed where the person stands. The picture comes
// from the Sensor service, not from the points: the preferred slot's person
// crop when the reader gives crops (placed by its crop rectangle), else the
// whole matted colour frame; a colour frame without a matte is never shown.
// On the developer path (dev_legacy of GS) "matte.raw" in the live folder
// stands in when the sensor gives nothing.
//
// The picture stays opaque while pictures keep coming, fades out over a
// third of a second once none has come for 0.6 s and is hidden after 3 s.
// With toon_variant of GS one of the letters of TOON_VARIANTS (read once,
// on entering the tree), each new sensor picture goes through that ToonLook
// on the CPU once, into a texture of the view's own updated in place.

#include "sensing/BodyView.h"
#include "sensing/SlotView.h"
#include "sensing/ToonLook.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

namespace tlw {

class ImageRect;
class Sensor;
class Texture;

struct ToonVariant {
    char letter;
    ToonLook look;
};

class MatteView : public BodyView, public SlotView {
public:
    static constexpr float W = 1920;
    static constexpr float H = 1080;
    static constexpr const char* MAP_VERSION = "matte-map/2 fullscreen-mirror";
    static constexpr double OPAQUE_SECONDS = 0.6;
    static constexpr double HIDE_SECONDS = 3.0;
    static constexpr double FADE_PER_SECOND = 3.0;
    static constexpr std::array<ToonVariant, 5> TOON_VARIANTS { {
        { 'A', { 7.0, 1.1, 0.9, 0.45, 1.1 } },
        { 'B', { 6.0, 1.2, 1.2, 0.25, 1.1 } },
        { 'C', { 5.0, 1.3, 1.5, 0.0, 1.06 } },
        { 'D', { 8.0, 0.95, 0.7, 0.55, 1.08 } },
        { 'E', { 6.0, 1.15, 2.2, 0.35, 1.12 } },
    } };

    // The look of a one-letter variant name; nothing for any other text.
    static std::optional<ToonLook> toon_variant(std::string_view name);
    // Where a picture with `box` (fractions; y from the bottom when `y_up`)
    // lands on the canvas, mirrored left to right.
    static Rect placement(const Rect& box, bool y_up);

    MatteView();
    ~MatteView() override;

    // The picture does not depend on the points.
    void set_points(std::span<const Vec2> points) override;
    void set_slot(int slot) override { m_preferred_slot = slot; }

    ImageRect& picture() const { return *m_picture; }
    int preferred_slot() const { return m_preferred_slot; }
    // The slot of the last sensor picture; -1 before one or for the developer file.
    int shown_slot() const { return m_shown_slot; }
    // The canvas rectangle of the last placement.
    const Rect& placed() const { return m_placed; }
    const std::optional<ToonLook>& toon() const { return m_toon; }
    double last_picture_time() const { return m_last_picture; }

protected:
    void on_enter() override;
    void on_update(double dt) override;

private:
    bool take_sensor_picture();
    bool take_developer_picture();
    int choose_slot() const;
    std::shared_ptr<Texture> toon_texture(const Image& picture, int64_t key);
    void place(const std::shared_ptr<Texture>& texture, const Rect& box, bool y_up);

    ImageRect* m_picture = nullptr;
    Sensor* m_sensor = nullptr;
    bool m_entered = false;
    std::optional<ToonLook> m_toon;
    int m_preferred_slot = -1;
    int m_shown_slot = -1;
    double m_last_picture = 0;
    Rect m_placed;
    uint32_t m_matte_seq = 0;
    std::shared_ptr<Texture> m_developer_texture;
    Image m_toon_image;
    std::shared_ptr<Texture> m_toon_texture;
    int64_t m_toon_key = -1;
};

} // namespace tlw
