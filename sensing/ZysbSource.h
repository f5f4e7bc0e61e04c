#pragma once
// ZysbSource: the live body source of the product, on top of the Sensor
// service. It keeps a primary person (the lowest occupied slot, held while
// that person stays), hands out their world joints and game-space points,
// the points of everyone present, and the per-slot facts that face capture
// needs. A plain object owned by the screen that made it; it changes state
// only in sample(). Without a sensor service it is inert.

#include "common/BodySource.h"
#include "runtime/Geometry.h"
#include "runtime/Image.h"

#include <vector>

namespace tlw {

class Node;
class Sensor;

// The head and neck of one person in colour-frame pixels (y down).
struct HeadRecord {
    Vec2 head_px;     // (0, 0): no point
    Vec2 neck_px;     // (0, 0): no point
    Rect bounds_px;   // empty when the channel gives no box
    bool matte = false;
};

class ZysbSource : public BodySource {
public:
    static constexpr int JOINTS = JOINT_COUNT;
    static constexpr int MAX_USERS_FALLBACK = 6;
    static constexpr float W = 1920.0f;
    static constexpr float H = 1080.0f;
    static constexpr Vec2 MISSING_POINT { W * 0.5f, H * 0.55f };

    explicit ZysbSource(Sensor* sensor);
    // The global "Sensor" service of the app that `anywhere` belongs to.
    static ZysbSource for_node(Node& anywhere);

    WorldJoints sample(double t) override;
    double duration() const override { return 1000000000.0; }
    ScreenPoints screen_points() const override;
    bool has_multi_points() const override { return true; }
    std::vector<std::optional<ScreenPoints>> multi_points() const override;

    bool is_open() const;
    bool user_present(int slot) const;
    int users_present_count() const;
    int primary_slot() const { return m_primary; }
    int track_id(int slot) const;
    // The colour frame (matte in alpha where the channel carries one), or null.
    const Image* color_image() const;
    HeadRecord head_neck_bounds(int slot) const;

private:
    void refresh();
    int slot_count() const;
    ScreenPoints slot_points(int slot) const;

    Sensor* m_sensor;
    int m_primary = -1;
    WorldJoints m_world {};
    std::vector<int> m_last_ids = std::vector<int>(MAX_USERS_FALLBACK, -1);
};

} // namespace tlw
