/*
 * Lays pictures along limbs of the tracked body. wanted() checks the settings, build() makes a
 * hidden sprite and a record for each picture it can load, and update() moves the sprites with the
 * numbers that pose() works out. The records keep weak references, so update() and hide() must
 * allow for a sprite that is gone.
 */
#include "game/LinkedJointSprites.h"

#include "runtime/Texture.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tlw {

bool LinkedJointSprites::wanted(const TProgram::Value& user)
{
    const auto& linked = TProgram::field(user, "isLinkedJoint");
    if (!linked.is_boolean() || !linked.get<bool>())
        return false;
    const auto images = TProgram::list(TProgram::field(user, "JointImage"));
    const auto indices = TProgram::list(TProgram::field(user, "JointIndex"));
    return !images.empty() && indices.size() >= 2 * images.size();
}

LinkPose LinkedJointSprites::pose(int k, Vec2 a, Vec2 b, float shoulder_width, float picture_width)
{
    const Vec2 d { b.x - a.x, b.y - a.y };
    // The unsigned angle between straight down (0, 1) and the limb.
    const float alpha = std::atan2(std::abs(d.x), d.y) * 180.0f / std::numbers::pi_v<float>;
    LinkPose p;
    // The sign mirrors picture 0 against picture 1. A limb straight right has alpha 90 and turns
    // by 0; one straight down has alpha 0 and turns by 90 for k = 0, by -90 for k = 1.
    p.position = a;
    p.angle_deg = static_cast<float>(2 * k - 1) * (alpha - 90.0f);
    p.scale = shoulder_width * WIDTH_FACTOR / std::max(1.0f, picture_width);
    // In update() this puts the pivot on the right edge for k = 0 and on the left edge otherwise:
    // a picture 200 wide gives 100 + 100 = 200 or 100 - 100 = 0.
    p.shift_x = (k == 0 ? -0.5f : 0.5f) * picture_width;
    return p;
}

void LinkedJointSprites::build(Node& parent, const TProgram::Value& user, const TextureLookup& lookup)
{
    const auto images = TProgram::list(TProgram::field(user, "JointImage"));
    const auto indices = TProgram::list(TProgram::field(user, "JointIndex"));
    for (size_t k = 0; k < images.size() && 2 * k + 1 < indices.size(); ++k) {
        auto texture = lookup ? lookup(TProgram::text(images[k])) : nullptr;
        // A skipped picture does not renumber the later ones, as k stays the index in the list.
        if (!texture)
            continue;
        auto& sprite = parent.add<ImageRect>("LinkSprite", texture, StretchMode::SCALE);
        sprite.set_size(texture->size());
        sprite.set_pointer_policy(PointerPolicy::IGNORE);
        sprite.hide();
        Record record;
        record.sprite = sprite.weak_as<ImageRect>();
        record.k = static_cast<int>(k);
        record.a = static_cast<int>(TProgram::whole(indices[2 * k], 0));
        record.b = static_cast<int>(TProgram::whole(indices[2 * k + 1], 0));
        record.w = static_cast<float>(texture->width());
        m_records.push_back(record);
    }
}

void LinkedJointSprites::update(const std::vector<Vec2>& points)
{
    if (points.size() < 25)
        return;
    const Vec2 l = points[SHOULDER_L];
    const Vec2 r = points[SHOULDER_R];
    const float width = std::hypot(r.x - l.x, r.y - l.y);
    // The first width is taken whole; later ones close a tenth of the gap, so 100 heading for 200
    // gives 110.
    m_width = m_posed ? m_width + (width - m_width) * SMOOTH : width;
    m_posed = true;
    for (const Record& record : m_records) {
        ImageRect* sprite = record.sprite.get();
        if (sprite == nullptr || record.a < 0 || record.b < 0 || record.a >= 25 || record.b >= 25)
            continue;
        const LinkPose p = pose(record.k, points[size_t(record.a)], points[size_t(record.b)], m_width, record.w);
        const Vec2 size = sprite->size();
        // The pivot is the point of the picture that lies on the joint.
        sprite->set_pivot({ size.x / 2 - p.shift_x, size.y / 2 });
        sprite->set_position(p.position);
        sprite->set_rotation(p.angle_deg * std::numbers::pi_v<float> / 180.0f);
        sprite->set_scale({ p.scale, p.scale });
        sprite->show();
    }
}

void LinkedJointSprites::hide()
{
    for (const Record& record : m_records)
        if (record.sprite)
            record.sprite->hide();
}

} // namespace tlw
