#pragma once
// FramingView: the full-canvas element under a cardio step's speech band
// that shows the player and coaches them into place. The sensing core
// decides where the target stands, which zone the player is in, when a new
// prompt is due and what a raised hand is; the view turns its framing record
// (`framing` of SensorHost) and the judge "answer_raise" (on HInput's
// `action`) into drawing and signals, with no threshold of its own.
//
// Everything is placed in the view box (360, 80, 1200 x 675), the camera
// picture shrunk by 0.625. Bottom to top: the edge glows, the dashed ground
// line, the target silhouette (both SHADOW only), the figure (SkeletonView,
// fed full-canvas mirrored points), the check badge. The pointer passes.
//
// Per frame (held by the whole-app pause): one framing record, 25 points of
// the primary slot. The silhouette is painted into one anti-aliased picture
// (outline and fill composited) and the ground line tessellated only when
// the target geometry changes; every other frame draws the picture and the
// dashes as they are.

#include "runtime/Control.h"
#include "runtime/Signal.h"
#include "runtime/Tessellation.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace tlw {

class Image;
class SkeletonView;
class Texture;
struct ActionEvent;

class FramingView : public Control {
public:
    enum class Mode { SHADOW = 0, FIGURE = 1, NONE = 2 };

    static constexpr Rect VIEW_BOX { 360, 80, 1200, 675 };
    static constexpr float VIEW_SCALE = 0.625f;
    static constexpr Vec2 VIEW_CENTRE { 960, 417.5f };
    static constexpr const char* RAISE_JUDGE = "answer_raise";

    FramingView();
    ~FramingView() override;

    Mode mode() const { return m_mode; }
    void set_mode(Mode mode);
    bool listen_raise() const { return m_listen_raise; }
    // Every assignment, of either value, clears the raised latch.
    void set_listen_raise(bool on);

    // The last zone_name seen ("none" at first) and the last non-empty record.
    const std::string& zone() const { return m_zone; }
    const nlohmann::json& framing() const { return m_framing; }
    bool is_ok() const { return m_zone == "ok"; }

    // Shows or hides the check badge, placed at the raised wrist when 25 points are known.
    void show_check(bool on);

    Signal<const std::string&> zone_changed;
    Signal<const std::string&> prompt;
    Signal<Vec2> raised;

    // Target geometry on the canvas.
    float target_centre_x() const { return m_centre_x; }
    float target_foot_y() const { return m_foot_y; }
    float target_height() const { return m_height; }
    float silhouette_scale() const { return m_height / 360.0f; }
    // How many times the silhouette and the ground line were built.
    int silhouette_builds() const { return m_builds; }
    bool left_glow_visible() const { return m_left_glow; }
    bool right_glow_visible() const { return m_right_glow; }
    bool silhouette_visible() const { return m_mode == Mode::SHADOW; }
    SkeletonView& figure() const { return *m_figure; }
    Control& check_badge() const { return *m_badge; }
    const std::vector<Vec2>& last_points() const { return m_points; }
    // The primary slot this frame, -1 for none.
    int primary_slot() const { return m_slot; }
    // The raised wrist of the last points mapped into the view box, or the box's centre.
    Vec2 raised_wrist() const;

protected:
    void on_enter() override;
    void on_update(double dt) override;
    void on_draw(Canvas& canvas) override;

private:
    void take_record(const nlohmann::json& record);
    void read_points();
    void build_silhouette(Canvas& canvas);
    // The silhouette's two passes composited into a picture; `origin` is its top-left on the canvas.
    Image paint_silhouette(Vec2& origin) const;
    void place_badge();
    void on_action(const ActionEvent& event);

    Mode m_mode = Mode::SHADOW;
    bool m_listen_raise = false;
    bool m_raised_latch = false;
    std::string m_zone = "none";
    nlohmann::json m_framing = nlohmann::json::object();
    long long m_last_seq = -1;
    bool m_seen_seq = false;
    bool m_left_glow = false;
    bool m_right_glow = false;
    bool m_connected = false;
    int m_slot = -1;
    std::vector<Vec2> m_points;

    float m_centre_x = 960;
    float m_foot_y = 687.5f;
    float m_height = 486;
    bool m_geometry_dirty = true;
    int m_builds = 0;
    std::shared_ptr<Texture> m_silhouette;
    Rect m_silhouette_rect;
    Mesh m_dashes;

    SkeletonView* m_figure = nullptr;
    Control* m_badge = nullptr;
};

} // namespace tlw
