#pragma once
// LinkedJointSprites: pictures that ride on the body, each spanning two
// joints (a limb). One sprite per existing picture k of JointImage, spanning
// joints 2k and 2k + 1 of JointIndex; each frame it lies at the first joint,
// turned along the limb and scaled by the smoothed shoulder width. The pose
// is a pure function, so it is checked without drawing.

#include "game/TProgram.h"
#include "runtime/Geometry.h"
#include "runtime/ImageRect.h"
#include "runtime/Lifetime.h"

#include <functional>
#include <memory>
#include <vector>

namespace tlw {

class Texture;

struct LinkPose {
    Vec2 position; // the first joint
    float angle_deg = 0; // clockwise on screen
    float scale = 1;
    float shift_x = 0; // the picture's centre along its own x axis, picture pixels
};

class LinkedJointSprites {
public:
    using TextureLookup = std::function<std::shared_ptr<Texture>(const std::string&)>;
    static constexpr float WIDTH_FACTOR = 2.2f;
    static constexpr float SMOOTH = 0.1f; // the share of the new width each frame
    static constexpr int SHOULDER_L = 4;
    static constexpr int SHOULDER_R = 8;

    struct Record {
        Weak<ImageRect> sprite;
        int k = 0;
        int a = 0;
        int b = 0;
        float w = 1;
    };

    // Whether `User` asks for them: isLinkedJoint true and two JointIndex
    // entries for every JointImage picture (and at least one picture).
    static bool wanted(const TProgram::Value& user);
    static LinkPose pose(int k, Vec2 a, Vec2 b, float shoulder_width, float picture_width);

    // Hidden sprites in `parent`, one for each picture that exists.
    void build(Node& parent, const TProgram::Value& user, const TextureLookup& lookup);
    const std::vector<Record>& records() const { return m_records; }
    bool empty() const { return m_records.empty(); }
    float smoothed_width() const { return m_width; }
    // Poses every sprite on the 25 points of the primary body.
    void update(const std::vector<Vec2>& points);
    void hide();

private:
    std::vector<Record> m_records;
    float m_width = 0;
    bool m_posed = false;
};

} // namespace tlw
