// The celebration's puppets and banner, built once at setup from part art or,
// without it, from capsules in the slot colours.
#include "game/Celebration.h"

#include "game/PuppetSprite.h"
#include "runtime/App.h"
#include "runtime/ImageRect.h"
#include "runtime/Label.h"
#include "runtime/NinePatch.h"
#include "runtime/Texture.h"
#include "shell/RoundedPanel.h"

#include <cmath>

namespace tlw {

namespace {

constexpr Color SCORE_OUTLINE { 64, 38, 13, 230 };
constexpr Color PIP_COLOR { 255, 204, 64, 255 };
constexpr Color PLATE_FILL { 255, 246, 219, 255 };
constexpr Color PLATE_BORDER { 233, 191, 121, 255 };
constexpr Color BANNER_TEXT { 97, 62, 20, 255 };
constexpr Color WHITE { 255, 255, 255, 255 };

// A plain panel with a flat fill and every corner rounded by the radius, cut to a whole number.
RoundedPanel& capsule(Node& parent, const char* name, Rect box, Color color, float radius)
{
    auto& panel = parent.add<RoundedPanel>(name, color, std::floor(radius));
    panel.set_rect(box);
    panel.set_pointer_policy(PointerPolicy::IGNORE);
    return panel;
}

Control& plain(Node& parent, const std::string& name, Rect box)
{
    auto& control = parent.add<Control>(name);
    control.set_rect(box);
    control.set_pointer_policy(PointerPolicy::IGNORE);
    return control;
}

ImageRect& picture(Node& parent, const char* name, Rect box, std::shared_ptr<Texture> texture)
{
    auto& image = parent.add<ImageRect>(name, std::move(texture), StretchMode::KEEP_ASPECT_CENTERED);
    image.set_rect(box);
    image.set_pointer_policy(PointerPolicy::IGNORE);
    return image;
}

} // namespace

// Has no fallback of its own: the callers below test puppet_texture() for the same sprite first
// and draw capsules otherwise. The repeated lookup is answered from the celebration's cache, so
// testing and then adding costs no extra search.
Control& Celebration::part(Node& parent, const char* name, const char* sprite, Rect box, Color tint)
{
    auto& image = parent.add<PuppetSprite>(name, sprite, puppet_texture(sprite));
    image.set_rect(box);
    image.set_tint(tint);
    return image;
}

void Celebration::build_stage()
{
    const Vec2 stage = stage_size();
    const int n = static_cast<int>(m_participants.size());
    // Taken by reference because build_puppet() writes the weak handles of the puppet and its arms
    // back into the participant. Lane and resting top must be set before that call, which places
    // the puppet from them.
    for (Participant& p : m_participants) {
        p.lane_x = lane_x(p.rank, n, stage.x);
        p.base_y = stage.y - PUPPET_H - STAGE_MARGIN;
        build_puppet(p);
    }
}

void Celebration::build_puppet(Participant& p)
{
    auto& puppet = plain(*this, "Puppet_" + std::to_string(p.slot), { 0, 0, PUPPET_W, PUPPET_H });
    // The pivot is the bottom centre: the position is where the feet stand.
    puppet.set_pivot({ PUPPET_W / 2, PUPPET_H });
    // base_y is the top edge, so the height is added back to get the feet. On a stage 1080 high
    // base_y is 1080 - 262 - 22 = 796 and the feet stand at 1058, the margin of 22 above the
    // bottom edge.
    puppet.set_position({ p.lane_x, p.base_y + PUPPET_H });
    // Zero scale keeps the finished puppet out of sight until its entrance pop.
    puppet.set_scale({ 0, 0 });
    p.puppet = puppet.weak_as<Control>();
    const Color color = player_color(p.slot);

    const bool leg_art = puppet_texture(PART_LEG) != nullptr;
    // The leg centres fall at 83 and 117, 17 to either side of the puppet's middle at 100.
    // LEG_TINT darkens the part art; the capsule legs keep the full slot colour.
    for (float side : { -1.0f, 1.0f }) {
        const float x = PUPPET_W / 2 + side * 17.0f;
        if (leg_art) {
            part(puppet, "Leg", PART_LEG, { x - 11, 190, 22, 62 }, player_color(p.slot, LEG_TINT));
        } else {
            capsule(puppet, "Leg", { x - 5.5f, 190, 11, 60 }, color, 5);
            capsule(puppet, "Foot", { x - 9, 238, 18, 14 }, color, 7);
        }
    }
    if (puppet_texture(PART_BODY))
        part(puppet, "Body", PART_BODY, { 55, 106, 90, 94 }, color);
    else
        capsule(puppet, "Body", { 55, 106, 90, 94 }, color, 38);

    const Rect ring { 44, 0, HEAD_D, HEAD_D };
    Control& head = puppet_texture(PART_HEAD) ? part(puppet, "HeadRing", PART_HEAD, ring, color)
                                               : static_cast<Control&>(capsule(puppet, "HeadRing", ring, color, HEAD_D / 2));
    // Measured from the head ring, not from the puppet: the inset of 6 on each side leaves a face
    // 100 wide with the ring visible around it.
    const Rect mask_box { HEAD_RING, HEAD_RING, FACE_D, FACE_D };
    // Needs both the texture to draw and the decoded picture to clip with; if either is missing,
    // the face goes into a plain box. The texture test comes first, so mask_image() is not asked
    // when there is no art.
    const bool mask_art = puppet_texture(PART_FACEMASK) != nullptr && !mask_image().is_empty();
    Control& mask = mask_art ? static_cast<Control&>(head.add<PuppetSprite>("FaceMask", PART_FACEMASK,
                                   puppet_texture(PART_FACEMASK), false))
                             : plain(head, "FaceMask", mask_box);
    mask.set_rect(mask_box);
    picture(mask, "Face", { 0, 0, FACE_D, FACE_D }, face_texture(face_of(p), FACE_D));

    const bool arm_art = puppet_texture(PART_ARM) != nullptr;
    for (float shoulder : { 58.0f, 142.0f }) {
        // A node without size, placed on the shoulder, with the limb hanging down from its origin,
        // so turning this node swings the whole arm about the shoulder. The shoulders at 58 and
        // 142 mirror each other about 100, and the one left of the middle becomes left_arm.
        auto& arm = plain(puppet, "Arm", { shoulder, 118, 0, 0 });
        if (arm_art) {
            part(arm, "Limb", PART_ARM, { -12, 0, 24, 78 }, color);
        } else {
            capsule(arm, "Limb", { -5.5f, 0, 11, 64 }, color, 5);
            capsule(arm, "Hand", { -9, 50, 18, 18 }, color, 9);
        }
        (shoulder < PUPPET_W / 2 ? p.left_arm : p.right_arm) = arm.weak_as<Control>();
    }

    if (p.rank == 0 && p.icon)
        picture(puppet, "Champion", { 69, -68, 62, 62 }, p.icon);

    auto& score = puppet.add<Label>("Score", std::to_string(static_cast<long long>(p.score)));
    score.set_rect({ 35, 106, 130, 68 });
    score.set_align(HAlign::CENTER, VAlign::CENTER);
    score.set_font_size(34);
    score.set_text_color(WHITE);
    score.set_outline(6, SCORE_OUTLINE);
    score.set_pointer_policy(PointerPolicy::IGNORE);

    if (p.stars > 0) {
        const float stars = static_cast<float>(p.stars);
        // Each pip takes 23 of the width, a 20 wide disc with 1.5 on either side, and the row is
        // centred on 100. Three stars give a row from 65.5 to 134.5, with pips at 1.5, 24.5 and
        // 47.5 inside it.
        auto& pips = plain(puppet, "StarPips", { PUPPET_W / 2 - 11.5f * stars, 172, 23 * stars, 20 });
        for (int i = 0; i < p.stars; ++i) {
            const std::string name = "Pip" + std::to_string(i + 1);
            const Rect box { 23.0f * static_cast<float>(i) + 1.5f, 0, 20, 20 };
            if (m_options.star_icon)
                picture(pips, name.c_str(), box, m_options.star_icon);
            else
                capsule(pips, name.c_str(), box, PIP_COLOR, 10);
        }
    }
}

// Needs the ranked participants already in place, and appends to m_banner_faces without clearing
// it, so it must run once per celebration.
void Celebration::build_banner()
{
    const Vec2 stage = stage_size();
    auto& banner = plain(*this, "AwardBanner", { stage.x / 2 - BANNER_W / 2, BANNER_TOP, BANNER_W, BANNER_H });
    banner.set_opacity(0.0f);
    m_banner = &banner;
    const Rect whole { 0, 0, BANNER_W, BANNER_H };
    if (puppet_texture(PART_BANNER)) {
        part(banner, "Capsule", PART_BANNER, whole, WHITE);
    } else if (m_options.capsule) {
        auto& plate = banner.add<NinePatch>("Capsule", m_options.capsule, NinePatchMargins { 140, 0, 140, 0 });
        plate.set_rect(whole);
        plate.set_pointer_policy(PointerPolicy::IGNORE);
    } else {
        capsule(banner, "Capsule", whole, PLATE_FILL, BANNER_H / 2).set_border(5, PLATE_BORDER);
    }
    m_banner_icon = &picture(banner, "Icon", { 19, -3, 82, 82 }, nullptr);
    m_banner_icon->hide();

    // A height of 64 with 7 above and below centres the face on the 78 high plate. Without mask
    // art the host is a filled disc in the border colour, unlike the empty box the puppets use.
    const Rect host_box { 477, 7, BANNER_FACE_D, BANNER_FACE_D };
    const bool mask_art = puppet_texture(PART_FACEMASK) != nullptr && !mask_image().is_empty();
    Control& host = mask_art ? static_cast<Control&>(banner.add<PuppetSprite>("FaceMask", PART_FACEMASK,
                                   puppet_texture(PART_FACEMASK), false))
                             : static_cast<Control&>(
                                   capsule(banner, "FaceMask", host_box, PLATE_BORDER, BANNER_FACE_D / 2));
    host.set_rect(host_box);
    m_banner_face = &picture(host, "Face", { 0, 0, BANNER_FACE_D, BANNER_FACE_D }, nullptr);
    m_banner_face->hide();
    // Made now and in rank order, so a participant's index also finds its face and no clipping is
    // needed while the banner cycles.
    for (const Participant& p : m_participants)
        m_banner_faces.push_back(face_texture(face_of(p), BANNER_FACE_D));

    m_banner_text = &banner.add<Label>("Text");
    m_banner_text->set_rect({ 108, 4, 336, 70 });
    m_banner_text->set_align(HAlign::CENTER, VAlign::CENTER);
    m_banner_text->set_font_size(40);
    m_banner_text->set_text_color(BANNER_TEXT);
    m_banner_text->set_pointer_policy(PointerPolicy::IGNORE);
}

} // namespace tlw
