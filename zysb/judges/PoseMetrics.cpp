// The body measures of the judges. Every axis comes from the body itself:
// the vertical is the tracker's slow estimate of the trunk line (cameras tilt
// it by up to about 20 degrees), the lateral axis is the shoulder line made
// level against that vertical, and forward is their cross product (towards
// the camera for a person facing it).
#include "zysb/judges/PoseMetrics.h"

#include <algorithm>

namespace tlw::zysb::judges {

namespace {

// The values are indices into the 25-joint array, so they must follow the skeleton order the
// tracker delivers; reordering them would silently measure other limbs.
enum Joint : int {
    SPINE_BASE = 0, SPINE_MID = 1, NECK = 2, HEAD = 3,
    SHOULDER_L = 4, ELBOW_L = 5, WRIST_L = 6, HAND_L = 7,
    SHOULDER_R = 8, ELBOW_R = 9, WRIST_R = 10, HAND_R = 11,
    HIP_L = 12, KNEE_L = 13, ANKLE_L = 14, FOOT_L = 15,
    HIP_R = 16, KNEE_R = 17, ANKLE_R = 18, FOOT_R = 19,
    SPINE_SHOULDER = 20, HAND_TIP_L = 21, THUMB_L = 22, HAND_TIP_R = 23, THUMB_R = 24,
};

// Joint indices of one body side, so that the per-side measures are written once and run for both
// sides.
struct SideJoints {
    int shoulder, elbow, wrist, hand, thumb, hip, knee, ankle;
};

// Row 0 is left and row 1 right, the same side numbers that metric_of_side takes.
constexpr SideJoints SIDES[2] = {
    { SHOULDER_L, ELBOW_L, WRIST_L, HAND_L, THUMB_L, HIP_L, KNEE_L, ANKLE_L },
    { SHOULDER_R, ELBOW_R, WRIST_R, HAND_R, THUMB_R, HIP_R, KNEE_R, ANKLE_R },
};

struct MetricInfo {
    const char* key;
    double lo;
    double hi;
};

constexpr double A0 = 0.0, A180 = 180.0;

// Rows are looked up by the enum's number, so they must stand in the order of Metric. A metric
// added to the enum without a row here would compile, with a null key and a 0 to 0 range at the
// end of the table.
const MetricInfo INFO[METRIC_COUNT] = {
    { "arm_angle_l", A0, A180 }, { "arm_angle_r", A0, A180 },
    { "elbow_angle_l", A0, A180 }, { "elbow_angle_r", A0, A180 },
    { "thigh_angle_l", A0, A180 }, { "thigh_angle_r", A0, A180 },
    { "knee_angle_l", A0, A180 }, { "knee_angle_r", A0, A180 },
    { "rot_l", A0, A180 }, { "rot_r", A0, A180 },
    { "lhand_vs_shoulder", -1.0, 1.0 }, { "rhand_vs_shoulder", -1.0, 1.0 },
    { "lhand_vs_head", -1.2, 0.6 }, { "rhand_vs_head", -1.2, 0.6 },
    { "lhand_vs_hip", -0.6, 1.2 }, { "rhand_vs_hip", -0.6, 1.2 },
    { "lhand_vs_spinemid", -0.8, 1.0 }, { "rhand_vs_spinemid", -0.8, 1.0 },
    { "lhand_vs_rshoulder", -1.0, 1.0 }, { "rhand_vs_lshoulder", -1.0, 1.0 },
    { "lhand_vs_relbow", -0.8, 1.0 }, { "rhand_vs_lelbow", -0.8, 1.0 },
    { "lhand_reach", -0.4, 0.8 }, { "rhand_reach", -0.4, 0.8 },
    { "reach_sw_l", 0.0, 2.5 }, { "reach_sw_r", 0.0, 2.5 },
    { "lhand_chamber_sw", 0.0, 3.0 }, { "rhand_chamber_sw", 0.0, 3.0 },
    { "lhand_open_x", -0.4, 0.8 }, { "rhand_open_x", -0.4, 0.8 },
    { "lhand_crossed_x", -0.8, 0.4 }, { "rhand_crossed_x", -0.8, 0.4 },
    { "thumb_side_l", -0.1, 0.1 }, { "thumb_side_r", -0.1, 0.1 },
    { "knee_lift_l", -0.6, 0.2 }, { "knee_lift_r", -0.6, 0.2 },
    { "shoulder_elev_l", -30.0, 30.0 }, { "shoulder_elev_r", -30.0, 30.0 },
    { "arm_plane_l", 0.0, 90.0 }, { "arm_plane_r", 0.0, 90.0 },
    { "circle_l", -180.0, 180.0 }, { "circle_r", -180.0, 180.0 },
    { "inter_arm", A0, A180 },
    { "hands_dist", 0.0, 1.8 },
    { "wrist_gap_sw", 0.0, 5.0 },
    { "trunk_lean", 0.0, 90.0 },
    { "yaw", 0.0, 90.0 },
    { "twist", 0.0, 90.0 },
    { "leg_spread", -20.0, 60.0 },
    { "hip_ratio", 0.3, 1.1 },
    { "hip_knee", 60.0, 180.0 },
    { "knee_angle", 60.0, 180.0 },
    { "turn_angle", -180.0, 180.0 },
    { "spine_drift", 0.0, 0.5 },
};

} // namespace

// A value outside the table, such as Metric::COUNT, gives an empty key instead of a read past the
// end.
const char* metric_key(Metric m)
{
    int i = static_cast<int>(m);
    return i >= 0 && i < METRIC_COUNT ? INFO[i].key : "";
}

// Both outputs are set for a value outside the table too: it gets the range 0 to 1.
void metric_range(Metric m, double& lo, double& hi)
{
    int i = static_cast<int>(m);
    lo = i >= 0 && i < METRIC_COUNT ? INFO[i].lo : 0.0;
    hi = i >= 0 && i < METRIC_COUNT ? INFO[i].hi : 1.0;
}

PoseMetrics compute_pose_metrics(const std::array<V3, 25>& joints, const BodyAxes& axes)
{
    std::array<V3, 25> j = joints;
    V3 up = axes.up;
    V3 pelvis_rest = axes.pelvis_rest;
    // Depth is dropped before anything is measured, so every length and angle below is taken in
    // the image plane. The vertical loses its z as well and must be brought back to length 1, or
    // all heights would shrink with the camera's tilt.
    if (axes.flat) {
        for (V3& p : j)
            p.z = 0.0;
        up = unit_or({ up.x, up.y, 0.0 }, { 0.0, 1.0, 0.0 });
        pelvis_rest.z = 0.0;
    }

    PoseMetrics m;
    // Arm and thigh angles are taken against the trunk, so leaning does not change them, while
    // heights are taken along the vertical.
    const V3 trunk = unit_or(j[SPINE_SHOULDER] - j[SPINE_BASE], up);
    const V3 down = -trunk;
    // Points from the person's left shoulder to the right one, with the part along the vertical
    // removed. A shoulder line with less than 1 mm left has no usable direction, so the hip line
    // stands in, and after that the x axis.
    V3 lateral = reject(j[SHOULDER_R] - j[SHOULDER_L], up);
    if (length(lateral) < 1e-3)
        lateral = reject(j[HIP_R] - j[HIP_L], up);
    lateral = unit_or(lateral, { 1.0, 0.0, 0.0 });
    // With up (0, 1, 0) and lateral (1, 0, 0) this is (0, 0, -1). In flat mode it points along z
    // alone, so the measures built on it lose their forward part: HAND_FWD and ARM_PLANE are 0
    // there.
    const V3 forward = cross(up, lateral);
    // The floor of 0.1 m keeps the ratios bounded when the shoulders nearly coincide, as for a
    // flattened person seen from the side: a 0.5 m reach over 0.04 m shoulders reads 5, not 12.5.
    const double sw = std::max(0.1, length(j[SHOULDER_R] - j[SHOULDER_L]));
    m.shoulder_width = sw;
    auto height = [&](int a) { return dot(j[a], up); };

    double leg_len = 0.0;
    for (int s = 0; s < 2; ++s) {
        const SideJoints& sj = SIDES[s];
        const SideJoints& oj = SIDES[1 - s];
        // Away from the midline on either side, so a positive sideways measure means the same for
        // the left and the right arm.
        const V3 outward = s == 1 ? lateral : -lateral;
        const V3 upper = j[sj.elbow] - j[sj.shoulder];
        const V3 fore = j[sj.wrist] - j[sj.elbow];
        const V3 arm = j[sj.wrist] - j[sj.shoulder];
        // Takes the left member of a pair and writes to the member of the side in hand; a right
        // member would work too, since metric_of_side clears the lowest bit.
        auto set = [&](Metric left, double v) { m[metric_of_side(left, s)] = v; };

        set(Metric::ARM_L, angle_deg(upper, down));
        set(Metric::ELBOW_L, angle_deg(-upper, fore));
        set(Metric::THIGH_L, angle_deg(j[sj.knee] - j[sj.hip], down));
        set(Metric::KNEE_L, angle_deg(j[sj.hip] - j[sj.knee], j[sj.ankle] - j[sj.knee]));
        // A forearm parallel to the trunk has no direction around it, so the angle would be noise;
        // 90 is the neutral middle.
        V3 fore_flat = reject(fore, trunk);
        set(Metric::ROT_L, length(fore_flat) < 1e-3 ? 90.0 : angle_deg(fore_flat, outward));
        set(Metric::HAND_VS_SHOULDER_L, height(sj.wrist) - height(sj.shoulder));
        set(Metric::HAND_VS_HEAD_L, height(sj.wrist) - height(HEAD));
        set(Metric::HAND_VS_HIP_L, height(sj.wrist) - height(SPINE_BASE));
        set(Metric::HAND_VS_SPINEMID_L, height(sj.wrist) - height(SPINE_MID));
        set(Metric::HAND_VS_OPP_SHOULDER_L, height(sj.wrist) - height(oj.shoulder));
        set(Metric::HAND_VS_OPP_ELBOW_L, height(sj.wrist) - height(oj.elbow));
        set(Metric::HAND_FWD_L, dot(arm, forward));
        set(Metric::REACH_SW_L, length(reject(arm, up)) / sw);
        set(Metric::CHAMBER_SW_L, length(j[sj.wrist] - j[sj.hip]) / sw);
        set(Metric::HAND_OPEN_X_L, dot(arm, outward));
        set(Metric::HAND_CROSSED_X_L, -dot(j[sj.wrist] - j[SPINE_SHOULDER], outward));
        set(Metric::THUMB_SIDE_L, dot(j[sj.thumb] - j[sj.hand], outward));
        set(Metric::KNEE_LIFT_L, height(sj.knee) - height(sj.hip));
        // The clamp keeps rounding, such as a dot product of 1.0000001, from turning the arcsine
        // into NaN.
        V3 shoulder_line = unit_or(j[sj.shoulder] - j[SPINE_SHOULDER], outward);
        set(Metric::SHOULDER_ELEV_L, std::asin(std::clamp(dot(shoulder_line, up), -1.0, 1.0)) * RAD_TO_DEG);
        double arm_len = length(arm);
        set(Metric::ARM_PLANE_L,
            arm_len < 1e-6 ? 0.0 : std::asin(std::clamp(std::abs(dot(arm, forward)) / arm_len, 0.0, 1.0)) * RAD_TO_DEG);
        set(Metric::CIRCLE_L, std::atan2(dot(arm, forward), -dot(arm, up)) * RAD_TO_DEG);
        // Adds thigh and shin of both legs; halved after the loop, this is the mean leg length.
        // Two legs of 0.42 + 0.40 m add up to 1.64 and give 0.82.
        leg_len += length(j[sj.hip] - j[sj.knee]) + length(j[sj.knee] - j[sj.ankle]);
    }
    leg_len = std::max(0.2, leg_len * 0.5);

    m[Metric::INTER_ARM] = angle_deg(j[WRIST_L] - j[SHOULDER_L], j[WRIST_R] - j[SHOULDER_R]);
    m[Metric::HANDS_DIST] = length(j[WRIST_R] - j[WRIST_L]);
    m[Metric::WRIST_GAP_SW] = m[Metric::HANDS_DIST] / sw;
    m[Metric::TRUNK_LEAN] = angle_deg(trunk, up);
    // Turning about the vertical shows only in depth, so flat mode cannot measure these two. The
    // -1 lies below any real angle and marks them as not measured.
    if (axes.flat) {
        m[Metric::YAW] = -1.0;
        m[Metric::TWIST] = -1.0;
    } else {
        // The camera's x axis is levelled against the same vertical as the shoulder line, so a
        // tilted camera does not count as a turned body.
        V3 camera_x = unit_or(reject({ 1.0, 0.0, 0.0 }, up), lateral);
        m[Metric::YAW] = angle_deg(lateral, camera_x);
        V3 hips = reject(j[HIP_R] - j[HIP_L], up);
        m[Metric::TWIST] = length(hips) < 1e-3 ? 0.0 : angle_deg(hips, lateral);
    }
    double hip_width = dot(j[HIP_R] - j[HIP_L], lateral);
    double ankle_gap = dot(j[ANKLE_R] - j[ANKLE_L], lateral);
    // Only the ankle gap beyond the hip width counts, so legs hanging straight down read 0. Hips
    // 0.2 m and ankles 0.6 m apart with legs of 0.8 m give atan2(0.4, 0.8), about 27 degrees;
    // ankles closer together than the hips give a negative angle.
    m[Metric::LEG_SPREAD] = std::atan2(ankle_gap - hip_width, leg_len) * RAD_TO_DEG;
    double hip_h = dot(midpoint(j[HIP_L], j[HIP_R]), up);
    double ankle_h = dot(midpoint(j[ANKLE_L], j[ANKLE_R]), up);
    // Dividing by the leg length makes the ratio independent of body size: hips 0.8 m above the
    // ankles on 0.8 m legs read 1, and 0.4 m above them 0.5.
    m[Metric::HIP_RATIO] = (hip_h - ankle_h) / leg_len;
    double hip_l = angle_deg(j[SPINE_SHOULDER] - j[HIP_L], j[KNEE_L] - j[HIP_L]);
    double hip_r = angle_deg(j[SPINE_SHOULDER] - j[HIP_R], j[KNEE_R] - j[HIP_R]);
    // Reads the knee angles that the side loop stored, so it must stay after that loop.
    m[Metric::KNEE_MEAN] = (m[Metric::KNEE_L] + m[Metric::KNEE_R]) * 0.5;
    m[Metric::HIP_KNEE] = (hip_l + hip_r + m[Metric::KNEE_L] + m[Metric::KNEE_R]) * 0.25;
    V3 hands = j[WRIST_R] - j[WRIST_L];
    // Runs from the left wrist to the right: 0 with the right wrist level on its own side, 90 with
    // it straight above the left. The angle jumps from 180 to -180, so whoever follows a turn over
    // frames has to allow for the wrap.
    m[Metric::WHEEL] = std::atan2(dot(hands, up), dot(hands, lateral)) * RAD_TO_DEG;
    m[Metric::SPINE_DRIFT] = std::abs(dot(j[SPINE_BASE] - pelvis_rest, lateral));
    m.valid = true;
    return m;
}

} // namespace tlw::zysb::judges
