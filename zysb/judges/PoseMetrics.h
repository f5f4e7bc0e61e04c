#pragma once
// PoseMetrics: every measure the judges read from one body in one frame,
// computed once per person and frame (in 3D, and flattened to x and y for
// the judges that judge in the image plane). Angles are degrees, heights and
// distances metres along the person's own estimated vertical and lateral
// axes, "_sw" values ratios to the shoulder width.
//
// Per-side measures come in pairs, left first: metric(base, side) with side
// 0 left and 1 right.

#include "zysb/judges/JudgeMath.h"

#include <array>
#include <cstdint>

namespace tlw::zysb::judges {

enum class Metric : uint8_t {
    // Per side (left, right).
    ARM_L, ARM_R,                   // upper arm to the trunk axis, 0 hanging
    ELBOW_L, ELBOW_R,               // 180 straight
    THIGH_L, THIGH_R,               // thigh to the trunk axis, 0 standing
    KNEE_L, KNEE_R,                 // 180 straight
    ROT_L, ROT_R,                   // forearm to the outward shoulder line, 90 ahead
    HAND_VS_SHOULDER_L, HAND_VS_SHOULDER_R,
    HAND_VS_HEAD_L, HAND_VS_HEAD_R,
    HAND_VS_HIP_L, HAND_VS_HIP_R,
    HAND_VS_SPINEMID_L, HAND_VS_SPINEMID_R,
    HAND_VS_OPP_SHOULDER_L, HAND_VS_OPP_SHOULDER_R,
    HAND_VS_OPP_ELBOW_L, HAND_VS_OPP_ELBOW_R,
    HAND_FWD_L, HAND_FWD_R,         // wrist in front of its shoulder (m)
    REACH_SW_L, REACH_SW_R,         // horizontal shoulder-to-wrist reach / sw
    CHAMBER_SW_L, CHAMBER_SW_R,     // wrist to the same hip / sw
    HAND_OPEN_X_L, HAND_OPEN_X_R,   // wrist outside its shoulder, sideways (m)
    HAND_CROSSED_X_L, HAND_CROSSED_X_R, // wrist across the midline (m)
    THUMB_SIDE_L, THUMB_SIDE_R,     // thumb outward of the hand (m)
    KNEE_LIFT_L, KNEE_LIFT_R,       // knee height minus hip height (m)
    SHOULDER_ELEV_L, SHOULDER_ELEV_R, // shoulder above the shoulder line's horizontal (deg)
    ARM_PLANE_L, ARM_PLANE_R,       // arm out of the frontal plane (deg)
    CIRCLE_L, CIRCLE_R,             // wrist's polar angle around the shoulder, sagittal (deg)
    // Whole body.
    INTER_ARM,                      // angle between the two shoulder-to-wrist lines
    HANDS_DIST,                     // wrist to wrist (m)
    WRIST_GAP_SW,                   // wrist to wrist / sw
    TRUNK_LEAN,                     // trunk axis to the estimated vertical
    YAW,                            // shoulder line turned away from the camera
    TWIST,                          // shoulder line against the hip line
    LEG_SPREAD,                     // legs opened sideways (deg)
    HIP_RATIO,                      // hip height above the ankles / leg length
    HIP_KNEE,                       // mean of the hip and knee angles
    KNEE_MEAN,                      // mean knee angle
    WHEEL,                          // wrist-to-wrist line in the frontal plane (deg)
    SPINE_DRIFT,                    // sideways shift of the pelvis (m)
    COUNT
};

constexpr int METRIC_COUNT = static_cast<int>(Metric::COUNT);
constexpr int FIRST_GLOBAL_METRIC = static_cast<int>(Metric::INTER_ARM);

inline bool is_sided(Metric m) { return static_cast<int>(m) < FIRST_GLOBAL_METRIC; }

// The metric of that side (0 left, 1 right) for a per-side base given by its
// left member; a whole-body metric is its own for every side.
inline Metric metric_of_side(Metric left_base, int side)
{
    if (!is_sided(left_base) || side < 0)
        return left_base;
    return static_cast<Metric>((static_cast<int>(left_base) & ~1) + (side & 1));
}

// The probe key of a metric (its left or right name for per-side metrics).
const char* metric_key(Metric m);
// The display range of a metric for probe bars.
void metric_range(Metric m, double& lo, double& hi);

struct PoseMetrics {
    std::array<double, METRIC_COUNT> value {};
    double shoulder_width = 0.35;
    bool valid = false;
    // A joint of the arms or of the legs jumped a moment ago: a completion
    // that needs those limbs waits (see BodyTracker).
    bool arms_unsteady = false;
    bool legs_unsteady = false;

    double operator[](Metric m) const { return value[static_cast<size_t>(m)]; }
    double& operator[](Metric m) { return value[static_cast<size_t>(m)]; }
};

// The joints and axes one analysis starts from.
struct BodyAxes {
    V3 up { 0.0, 1.0, 0.0 }; // estimated vertical
    V3 pelvis_rest;          // slow average of the spine base, for drift
    bool flat = false;       // judged in the image plane: z is ignored
};

// Fills every metric from 25 joints (metres, skeleton order).
PoseMetrics compute_pose_metrics(const std::array<V3, 25>& joints, const BodyAxes& axes);

} // namespace tlw::zysb::judges
