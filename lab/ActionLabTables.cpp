/*
 * Turns the string keys of actions, lanes and probe metrics into display text and icon names,
 * using tables of string literals. The key lookups share one linear search and differ only in what
 * they give for a key without a row: the key itself for names and metric labels, an empty string
 * for badges and hints. The tables are not checked against each other, so a key may have a row in
 * one and none in another. Nothing changes once a table is built, so calls can come in any order.
 */
#include "lab/ActionLabTables.h"

#include <algorithm>

namespace tlw {

namespace {

// Scans from the top and returns the text of the first row whose key matches exactly, so a later
// row with the same key is never reached. An empty view means no row; a row with empty text would
// look the same to the callers. The view points at the table's literal, not at `key`, and so
// outlives the argument.
std::string_view find_row(const std::vector<ActionLabTables::Row>& rows, std::string_view key)
{
    auto it = std::find_if(rows.begin(), rows.end(), [&](const auto& row) { return row.first == key; });
    return it == rows.end() ? std::string_view {} : it->second;
}

} // namespace

// The order of the groups, and of the keys inside them, is the order action_keys() returns. Every
// key here has a row in CNAME(). The _v2 lanes have names and hints but stand in no group, so
// action_keys() leaves them out.
const std::vector<ActionGroup>& ActionLabTables::GROUPS()
{
    // Built once, on the first call; C++ guarantees a single build even when several threads
    // arrive together. The views point at literals, so text assembled at run time must not be
    // added unless it outlives the table.
    static const std::vector<ActionGroup> groups {
        { "上肢（平板可判）", { "flying", "arm_curl", "clam", "wheel", "raise_left", "raise_right" } },
        { "深度動作（原版＋v2 對照）", { "push_out", "pull_in", "archer", "swimming" } },
        { "2D 代理（單獨測）", { "push_out_2d", "pull_in_2d", "archer_2d", "swimming_2d" } },
        { "新增：關節／心肺",
            { "forearm_roll_left", "forearm_roll_right", "heart_hands", "punch_alt", "overhead_alt", "arm_swing" } },
        { "下肢（桌上取景照不到膝蓋）", { "squat", "squat_up", "stepping" } },
        { "新增：有氧批（先收證）",
            { "knee_raise_v3", "squat_up_hk_v3", "side_step_v3", "lateral_raise_v3", "arm_circle_v3", "answer_raise" } },
    };
    return groups;
}

// The lookup never strips a suffix, so each version of an action needs its own row: clam, clam_v2
// and clam_v3 are three separate entries.
const std::vector<ActionLabTables::Row>& ActionLabTables::CNAME()
{
    static const std::vector<Row> rows {
        { "flying", "飛翔（拍翅）" },
        { "arm_curl", "抬手彎舉" },
        { "clam", "★開合" },
        { "wheel", "轉輪" },
        { "raise_left", "左手高舉" },
        { "raise_right", "右手高舉" },
        { "push_out", "前推 原版" },
        { "pull_in", "後拉 原版" },
        { "archer", "★拉弓 原版" },
        { "swimming", "游泳 原版" },
        { "push_out_2d", "前推 2D" },
        { "pull_in_2d", "後拉 2D" },
        { "archer_2d", "拉弓 2D" },
        { "swimming_2d", "游泳 2D" },
        { "forearm_roll_left", "左前臂旋轉（舊：拇指法）" },
        { "forearm_roll_right", "右前臂旋轉（舊：拇指法）" },
        { "heart_hands", "愛心（頭頂）" },
        { "punch_alt", "★交替出拳" },
        { "overhead_alt", "交替高舉" },
        { "arm_swing", "擺臂律動" },
        { "squat", "深蹲" },
        { "squat_up", "起立" },
        { "stepping", "踏步" },
        { "flying_v2", "飛翔 v2" },
        { "raise_left_v2", "左高舉 v2" },
        { "raise_right_v2", "右高舉 v2" },
        { "arm_curl_v2", "彎舉 v2" },
        { "clam_v2", "★開合 v2" },
        { "wheel_v2", "轉輪 v2" },
        { "push_out_v2", "前推 v2" },
        { "pull_in_v2", "後拉 v2" },
        { "archer_v2", "★拉弓 v2" },
        { "swimming_v2", "游泳 v2" },
        { "stepping_v2", "踏步 v2" },
        { "squat_up_v2", "起立 v2" },
        { "heart_hands_v2", "愛心 v2" },
        { "punch_alt_v2", "★出拳 v2" },
        { "overhead_alt_v2", "高舉交替 v2" },
        { "arm_swing_v2", "擺臂 v2" },
        { "flying_v3", "飛翔 v3" },
        { "arm_curl_v3", "彎舉 v3" },
        { "raise_left_v3", "左高舉 v3" },
        { "raise_right_v3", "右高舉 v3" },
        { "overhead_alt_v3", "高舉交替 v3" },
        { "clam_v3", "開合 v3" },
        { "swimming_v3", "蛙式 v3" },
        { "push_out_v3", "前推 v3" },
        { "pull_in_v3", "後拉 v3" },
        { "archer_v3", "拉弓 v3" },
        { "punch_alt_v3", "出拳 v3" },
        { "stepping_v3", "踏步 v3" },
        { "forearm_roll_left_v3", "左肩內外轉 v3" },
        { "forearm_roll_right_v3", "右肩內外轉 v3" },
        { "knee_raise_v3", "抬膝 v3" },
        { "squat_up_hk_v3", "坐站（髖膝）v3" },
        { "side_step_v3", "側踏步 v3" },
        { "lateral_raise_v3", "側平舉 v3" },
        { "arm_circle_v3", "手臂繞圈 v3" },
        { "answer_raise", "舉手回答" }
    };
    return rows;
}

// Keys may share an icon: push_out and push_out_2d both give act_pushout. Some grouped actions,
// such as wheel and raise_left, have no row here. The key over has an icon but no row in CNAME(),
// so display_name() gives it back unchanged.
const std::vector<ActionLabTables::Row>& ActionLabTables::BADGE()
{
    static const std::vector<Row> rows {
        { "flying", "act_flying" },
        { "arm_curl", "act_armcurl" },
        { "clam", "act_clam" },
        { "push_out", "act_pushout" },
        { "pull_in", "act_pullin" },
        { "archer", "act_archer" },
        { "swimming", "act_swimming" },
        { "squat", "act_squat" },
        { "squat_up", "act_squatup" },
        { "stepping", "act_stepping" },
        { "over", "act_over" },
        { "push_out_2d", "act_pushout" },
        { "pull_in_2d", "act_pullin" },
        { "archer_2d", "act_archer" },
        { "swimming_2d", "act_swimming" }
    };
    return rows;
}

// A lane does not inherit the line of its base action: push_out has one, push_out_2d has none. The
// E and Δ in the _v3 lines are ordinary characters, which hint() returns as they stand with no
// numbers filled in.
const std::vector<ActionLabTables::Row>& ActionLabTables::HINT()
{
    static const std::vector<Row> rows {
        { "flying", "單手舉過「對側」肩，再落到對側手肘下的窄帶（原版語意）" },
        { "flying_v2", "手臂側舉超過門檻角，再放回身側——左右皆可，每循環一下" },
        { "arm_curl", "手在低處跨身，舉過對側肩（原版語意）" },
        { "arm_curl_v2", "手臂垂放伸直，向上彎舉前臂到底再伸回" },
        { "raise_left", "左手從髖部高度舉過頭頂" },
        { "raise_right", "右手從髖部高度舉過頭頂" },
        { "raise_left_v2", "左手垂放 → 高舉過頭，一循環一下" },
        { "raise_right_v2", "右手垂放 → 高舉過頭，一循環一下" },
        { "clam", "雙手向兩側張開，再合攏到胸前互越" },
        { "clam_v2", "雙臂同時側平舉張開，再同時放回身側" },
        { "wheel", "雙手像握方向盤，維持握距連續轉動（每 60° 一格）" },
        { "wheel_v2", "雙手像握方向盤（約一至三個肩寬），連續轉動，每格一響" },
        { "push_out", "手收在胸前彎肘，向前推直（原版吃深度）" },
        { "push_out_v2", "胸前彎肘 → 向前/斜前推直手臂（手要有明顯移動）" },
        { "pull_in", "手臂前伸直，彎肘拉回（原版吃深度）" },
        { "pull_in_v2", "手臂伸遠 → 彎肘拉回胸前" },
        { "archer", "雙手前伸如持弓，單手後拉（原版吃深度）" },
        { "archer_v2", "雙臂平舉伸直如持弓 → 後手用力彎肘拉弓、前手保持伸直" },
        { "swimming", "手前伸過對側肩再收回（原版吃深度）" },
        { "swimming_v2", "單臂大圓划水：高舉過門檻再划回身側，左右輪流" },
        { "forearm_roll_left", "（舊判定：看拇指）左肘彎 90°，手掌翻轉" },
        { "forearm_roll_right", "（舊判定：看拇指）右肘彎 90°，手掌翻轉" },
        { "forearm_roll_left_v3", "左肘彎 90° 上臂貼身，前臂像雨刷向外掃再掃回" },
        { "forearm_roll_right_v3", "右肘彎 90° 上臂貼身，前臂像雨刷向外掃再掃回" },
        { "arm_curl_v3", "手臂伸直（≥E）再彎 Δ 度——從你實際伸到的角度算" },
        { "flying_v3", "側舉過 E，再放下 Δ 度" },
        { "clam_v3", "雙臂張開過 E，再合攏 Δ 度" },
        { "swimming_v3", "蛙式：雙手併攏（≤E）再划開 Δ 度" },
        { "push_out_v3", "肘彎（≤E）再推直 Δ 度" },
        { "pull_in_v3", "肘伸直（≥E）再拉回 Δ 度" },
        { "archer_v3", "一手持弓伸直不動，另一手從伸直拉回 Δ 度" },
        { "punch_alt_v3", "肘彎（≤E）再出拳伸直 Δ 度，左右皆可" },
        { "raise_left_v3", "左手垂放（≤E）再舉起 Δ 度" },
        { "raise_right_v3", "右手垂放（≤E）再舉起 Δ 度" },
        { "overhead_alt_v3", "手垂放再舉起 Δ 度，左右皆可" },
        { "stepping_v3", "腿放下（≤E）再抬起 Δ 度" },
        { "heart_hands", "雙手高舉過肩，再到頭頂合攏比愛心，停半秒" },
        { "heart_hands_v2", "雙臂高舉 → 頭頂合攏比愛心（手肘外張），停半秒" },
        { "punch_alt", "收拳於肩前，向前出拳打直——左右輪流" },
        { "punch_alt_v2", "收拳 → 出拳打直（伸夠遠），左右必須輪流" },
        { "overhead_alt", "手從髖部舉過頭，左右輪流" },
        { "overhead_alt_v2", "手垂放 → 高舉過頭，左右必須輪流" },
        { "arm_swing", "雙手垂放，單手前擺到脊中高再放回，左右輪流" },
        { "arm_swing_v2", "雙臂垂放 → 單臂前擺過門檻角再放回，左右輪流" },
        { "squat", "站姿屈膝下蹲" },
        { "squat_up", "由蹲到站" },
        { "squat_up_v2", "由蹲到站（防側移）" },
        { "stepping", "原地踏步抬膝" },
        { "stepping_v2", "原地踏步：大腿抬過門檻角再放下，左右輪流" }
    };
    return rows;
}

// Labels cannot be mapped back to keys, since hands_gap and hands_dist carry the same text. The
// (×肩寬) in a label marks a value counted in shoulder widths, which is why rhand_chamber and
// rhand_chamber_sw have separate rows.
const std::vector<ActionLabTables::Row>& ActionLabTables::MLABEL()
{
    static const std::vector<Row> rows {
        { "hand_vs_hip", "手-髖 高度差" },
        { "hand_vs_head", "手-頭 高度差" },
        { "rhand_vs_lshoulder", "右手-左肩 高度差" },
        { "lhand_vs_rshoulder", "左手-右肩 高度差" },
        { "hand_vs_opp_elbow", "手-對側肘 高度差" },
        { "hand_vs_opp_shoulder", "手-對側肩 高度差" },
        { "rhand_vs_lelbow", "右手-左肘 高度差" },
        { "lhand_vs_relbow", "左手-右肘 高度差" },
        { "knee_angle_r", "右膝角" },
        { "knee_angle_l", "左膝角" },
        { "spine_drift", "軀幹左右位移" },
        { "knee_diff_rl", "右膝-左膝 高度差" },
        { "knee_lift", "抬膝高度" },
        { "rhand_height_band", "右手-胸口 高度差" },
        { "lhand_height_band", "左手-胸口 高度差" },
        { "hand_height_band", "手-胸口 高度差" },
        { "rhand_fwd_z", "右手前伸深度" },
        { "lhand_fwd_z", "左手前伸深度" },
        { "rhand_draw_z", "右手回拉深度" },
        { "lhand_draw_z", "左手回拉深度" },
        { "rhand_side_x", "右手外開" },
        { "lhand_side_x", "左手外開" },
        { "rhand_open_x", "右手張開" },
        { "lhand_open_x", "左手張開" },
        { "rhand_crossed_x", "右手內收" },
        { "lhand_crossed_x", "左手內收" },
        { "hands_gap", "雙手距離" },
        { "hands_dist", "雙手距離" },
        { "elbow_angle", "上臂-下臂夾角" },
        { "elbow_angle_r", "右肘夾角" },
        { "elbow_angle_l", "左肘夾角" },
        { "shoulder_lift", "上臂抬起角" },
        { "hand_travel", "手部移動量" },
        { "rhand_reach", "右手伸距" },
        { "lhand_reach", "左手伸距" },
        { "hand_pull_back_z", "手回拉深度" },
        { "turn_angle", "轉動角" },
        { "grip_change", "握距變化" },
        { "rhand_vs_shoulder", "右手-肩 高度差" },
        { "lhand_vs_shoulder", "左手-肩 高度差" },
        { "hand_vs_spinemid", "手-脊中 高度差" },
        { "thumb_side", "拇指側向指標" },
        { "lhand_vs_head", "左手-頭 高度差" },
        { "rhand_vs_head", "右手-頭 高度差" },
        { "hold_progress", "保持進度" },
        { "rhand_chamber", "右手收拳距" },
        { "lhand_chamber", "左手收拳距" },
        { "punch_reach", "出拳伸距" },
        { "rhand_vs_hip", "右手-髖 距離" },
        { "lhand_vs_hip", "左手-髖 距離" },
        { "rhand_low", "右手低位" },
        { "lhand_low", "左手低位" },
        { "other_hand_low", "另一手低位" },
        { "hand_return_low", "手回低位" },
        { "arm_angle", "上臂角⊥軀幹" },
        { "arm_angle_r", "右上臂角⊥軀幹" },
        { "arm_angle_l", "左上臂角⊥軀幹" },
        { "arm_band", "上臂高度帶角" },
        { "reach_sw", "伸距(×肩寬)" },
        { "reach_sw_r", "右伸距(×肩寬)" },
        { "reach_sw_l", "左伸距(×肩寬)" },
        { "wrist_gap_sw", "雙腕距(×肩寬)" },
        { "travel_sw", "移動量(×肩寬)" },
        { "thigh_angle_r", "右大腿角⊥軀幹" },
        { "thigh_angle_l", "左大腿角⊥軀幹" },
        { "grip_sw", "握距(×肩寬)" },
        { "trunk_lean", "軀幹傾角" },
        { "peak_deg", "極值 P" },
        { "travel_deg", "已走位移" },
        { "inter_arm", "兩臂夾角" },
        { "arm_hang_r", "右上臂垂放角" },
        { "arm_hang_l", "左上臂垂放角" },
        { "shoulder_comp", "這下抬肩最大角" },
        { "bow_arm_comp", "這下弓臂最大彎曲" },
        { "elbow_comp", "這下手肘最大彎曲" },
        { "shrug_comp", "這下聳肩最大角" },
        { "body_yaw", "身體朝向偏轉" },
        { "rhand_chamber_sw", "右手收拳距(×肩寬)" },
        { "lhand_chamber_sw", "左手收拳距(×肩寬)" },
        { "bow_arm_deg", "弓臂肘角" },
        { "other_leg_deg", "另一腿大腿角" },
        { "rot_r", "右前臂轉向角(90=正前)" },
        { "rot_l", "左前臂轉向角(90=正前)" }
    };
    return rows;
}

// An action added without a name row still shows up under its raw key. The result is a copy, so it
// does not depend on the storage behind `key`.
std::string ActionLabTables::display_name(std::string_view key)
{
    std::string_view name = find_row(CNAME(), key);
    return std::string(name.empty() ? key : name);
}

// The key is no fallback here because it is not an icon name; callers must expect an empty result,
// as for wheel.
std::string ActionLabTables::badge(std::string_view key) { return std::string(find_row(BADGE(), key)); }

// Being in an action group does not guarantee a line: knee_raise_v3 is listed in GROUPS() and
// still gives an empty string.
std::string ActionLabTables::hint(std::string_view lane) { return std::string(find_row(HINT(), lane)); }

std::string ActionLabTables::metric_label(std::string_view key)
{
    std::string_view label = find_row(MLABEL(), key);
    return std::string(label.empty() ? key : label);
}

std::string ActionLabTables::stage_name(int state)
{
    // The clamp must come before the cast: -1 becomes 0 and picks the first name, whereas cast
    // directly to size_t it would index far past the three entries. A state of 7 becomes 2 and
    // picks the last.
    return std::string(STAGE_NAME[static_cast<size_t>(std::clamp(state, 0, 2))]);
}

// Flattens the groups and drops their titles: 6 + 4 + 4 + 6 + 3 + 6 gives 29 keys, from flying to
// answer_raise. Nothing removes duplicates, so a key placed in two groups would come out twice.
std::vector<std::string> ActionLabTables::action_keys()
{
    std::vector<std::string> keys;
    for (const ActionGroup& group : GROUPS())
        for (std::string_view key : group.keys)
            keys.emplace_back(key);
    return keys;
}

} // namespace tlw
