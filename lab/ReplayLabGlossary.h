/*
 * Keeps the explanatory texts as compile-time tables of key and text, searched by one shared
 * lookup. A caller picks the table, passes it to find with a key, and supplies its own fallback
 * when nothing comes back. State names and units are computed from numbers instead, in the source
 * file. There is no mutable state and no set-up call, so the functions can be used in any order.
 */
#pragma once
// ReplayLabGlossary: what the replay lab says about our judges, in the
// developer's words: each judge's rule (what starts a repetition, what
// completes it), what each probe value measures, the short label of each
// tunable parameter, the probe states and the unit rule. The keys are the
// sensing library's own names (docs/judges.md); a key missing here gets the
// fallback text of the place that shows it. Texts are Traditional Chinese
// with full-width punctuation; "起式" is a repetition's entry, "完成" its
// completion, and for v3 judges E is `enter`, Δ `difficulty` and P the
// extreme reached so far. Pure and static.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace tlw {

// The array sizes are written by hand and must change with the rows. Too many rows fail to
// compile; too few leave blank rows at the end, which an empty key would then match. Neighbouring
// string literals join without a break, so a new line appears only where "\n" is written. Some
// texts quote labels from the parameter table, as stepping_v3 does with 另一腿抬起上限, and the
// raise_right rows refer to the raise_left rows by name; renaming one side means editing the
// other.
class ReplayLabGlossary {
public:
    using Row = std::pair<std::string_view, std::string_view>;

    // Fallbacks where a table has no row.
    static constexpr std::string_view NO_SEMANTICS = "（這個判定器還沒寫自述）";
    // find does not return this by itself: it reports a missing key as nothing, and the caller
    // puts this text in its place. That keeps a missing row distinguishable from a row with text.
    // The parameter table has no such constant here, so its callers need a fallback of their own.
    static constexpr std::string_view NO_PROBE_DESC = "（這個變數還沒寫說明）";

    // Judge name -> its rule, one to four lines.
    static constexpr std::array<Row, 35> SEMANTICS { {
        { "arm_curl",
            "高度規則。起式：手腕落在對側手肘下方的一條窄帶裡（elbow_band_lo ~ elbow_band_hi），"
            "而且不高過對側肩＋difficulty。\n"
            "完成：確認窗 window_sec 之內，手腕升到對側肩＋difficulty 之上；窗內沒升上去就取消。\n"
            "注意：高度規則會放大個人左右差，固定的高度門檻可能有一邊永遠到不了。" },
        { "arm_curl_v2",
            "用角度判彎舉一個循環，跟身材大小無關。\n"
            "起式要兩件事都成立：手肘伸直超過 enter 角，而且上臂垂著（arm_hang 不超過 arm_hang_deg）。\n"
            "完成：同一隻手的手肘彎到 difficulty 角以下。哪隻手先起式都行，鎖定後只算那隻手。" },
        { "arm_curl_v3",
            "起式：肘角至少 E（伸直那一側；E 設低只是擋雜訊），上臂垂著。\n"
            "之後追蹤實際到過的極值 P，往彎的方向離開 P 達 Δ 度就完成。\n"
            "完成後手肘要先回到 E 以上，下一次才會算。" },
        { "flying", "起式：兩手都在髖部以下。\n完成：兩手都舉過肩線（拍一下翅膀）。" },
        { "flying_v2",
            "拍翅循環，哪隻手都算。起式：上臂抬過 enter 角（上臂對軀幹的角度）。\n"
            "完成：同一隻手放到 difficulty 角以下。\n"
            "鎖定後只算那隻手，所以另一隻手就算到了門檻也會顯示紅色。" },
        { "flying_v3", "起式：上臂抬到至少 E。\n之後追蹤最高點 P，往下放 Δ 度就完成。哪隻手都行。" },
        { "raise_left_v2", "左手上舉循環。\n起式：上臂垂著（不超過 enter）。\n完成：舉過 difficulty 角。" },
        { "raise_left_v3",
            "起式：左上臂垂著，不超過 E。\n之後追蹤最低點 P，往上舉 Δ 度就完成。\n守門條件：另一隻手維持垂著。" },
        { "raise_right_v2", "跟 raise_left_v2 一樣，換成右手。" },
        { "raise_right_v3", "跟 raise_left_v3 一樣，換成右手；守門條件看的是左手。" },
        { "overhead_alt_v2", "左右交替過頭上舉。\n起式：手放下。\n完成：舉過頭，超過 difficulty 角。" },
        { "overhead_alt_v3",
            "跟 v3 上舉一樣，哪隻手先起式就算哪隻。\n守門條件：另一隻手垂著，鼓勵一次只舉一隻手。" },
        { "push_out_v2", "推出循環。\n起式：手肘彎著，手收在胸前。\n完成：手肘伸直超過 difficulty 角。" },
        { "push_out_v3",
            "起式：手肘彎著，不超過 E（手在胸口）。\n之後追蹤最彎的點 P，伸直 Δ 度就完成。\n"
            "守門條件：上臂往前抬，不能垂著。" },
        { "pull_in_v2", "拉回循環。\n起式：手肘伸直，手在前方。\n完成：手肘彎回 difficulty 角以下。" },
        { "pull_in_v3",
            "起式：手肘伸直，至少 E。\n之後追蹤最直的點 P，往回彎 Δ 度就完成。\n守門條件：上臂往前抬。" },
        { "swimming_v2",
            "蛙式循環：兩手往前伸、向兩側撥開、再收回。\n全部用肩寬正規化，不用絕對距離。" },
        { "swimming_v3",
            "主角度是兩臂之間的夾角。起式：兩臂併攏，不超過 E。\n之後追蹤最合的點 P，張開 Δ 度就完成。\n"
            "守門條件：兩臂都在身體前方的帶子裡。" },
        { "stepping_v2", "踏步循環，左右腳輪流。\n起式：大腿放下。\n完成：大腿抬過 difficulty 角。" },
        { "stepping_v3",
            "主角度是大腿對軀幹的角度，每條腿各自算。起式：腿放下，不超過 E。\n"
            "之後追蹤最低點 P，抬起 Δ 度就完成。\n守門條件：另一條腿踩在地上（不超過另一腿抬起上限）。" },
        { "squat_up_v2", "站起循環。\n起式：膝蓋彎著（蹲著）。\n完成：膝蓋伸直超過 difficulty 角。" },
        { "wheel", "連續動作：兩手握著一個圈，轉動角度累積，每滿一格算一次。" },
        { "wheel_v2", "轉輪：轉動角度一直累積，每轉滿一格算一次。" },
        { "heart_hands_v2", "比愛心循環。\n起式：兩手分開。\n完成：兩手在頭上合起來，距離在 difficulty 之內。" },
        { "punch_alt_v2",
            "左右交替出拳。起式：拳頭收在腰際。\n完成：伸出的距離到 difficulty（用肩寬正規化）。\n"
            "交替鎖 4 秒後會自己消失，只能用一邊的人照樣得分。" },
        { "punch_alt_v3",
            "起式：手肘彎著，不超過 E，而且手在腰際（收拳距離之內）。\n"
            "之後追蹤最彎的點 P，伸出 Δ 度就完成。哪隻手都行。" },
        { "arm_swing_v2", "擺臂節奏：兩臂輪流前後擺，每一次擺幅到門檻就算一次。" },
        { "clam", "起式：兩手在胸前合起來。\n完成：兩臂往外打開，超過肩距門檻。" },
        { "clam_v2", "開合循環。\n起式：兩臂張開到 enter。\n完成：合回 difficulty 之內。" },
        { "clam_v3",
            "主角度改成兩臂之間的夾角。起式：張開，至少 E。\n之後追蹤最開的點 P，合攏 Δ 度就完成。\n"
            "守門條件：兩邊手肘都伸直（至少手臂伸直下限）。" },
        { "archer", "起式：一手往前伸直握弓，另一手靠近肩線。\n完成：拉弓的手往後拉，超過肩後門檻。" },
        { "archer_v2",
            "拉弓循環（重新設計過）：瞄準的手臂一直往前伸直，後手從直到彎算一次。\n左右各自計算。" },
        { "archer_v3",
            "拉弓手是從伸直（至少 E）往回彎 Δ 度的那一隻。\n"
            "守門條件：另一隻手（弓臂）的肘角維持在弓臂肘角下限以上；靠這條分辨拉弓跟拉回，拉回是兩手一起彎。\n"
            "備註：早先的設計要兩手先併攏搭箭，在一段兩手一直隔 1.1 ~ 1.6 倍肩寬的錄製裡只認到一次，所以改掉了。" },
        { "forearm_roll_left_v3",
            "左肩旋轉（取代翻掌）：上臂貼著身體、手肘彎著，前臂像雨刷一樣往外掃。\n"
            "主角度是前臂對往外那條肩線的角度：90 是正前方，越小越往外。\n"
            "起式：前臂在正前方或往內（至少 E）；之後追蹤最內的點 P，往外掃 Δ 度就完成。\n"
            "守門條件：肘角在上下限之間，上臂垂著。" },
        { "forearm_roll_right_v3",
            "右邊同一個動作，主角度一樣。\n起式：至少 E；往外掃 Δ 度就完成。" },
    } };

    // Probe metric key -> what it measures, with its unit, one to four lines.
    static constexpr std::array<Row, 87> PROBE_DESC { {
        { "hand_vs_opp_shoulder",
            "手的高度減對側肩的高度（公尺），正的就是手在肩上面。\n"
            "第一版彎舉的完成量，範圍比一般彎舉大很多。" },
        { "hand_vs_opp_elbow",
            "手的高度減對側手肘的高度（公尺）。\n起式要它落在 elbow_band_lo 跟 elbow_band_hi 之間，手還垂著。" },
        { "rhand_vs_lshoulder", "右手減左肩的高度（公尺）：右手彎舉的完成量。" },
        { "lhand_vs_rshoulder", "左手減右肩的高度（公尺）：左手彎舉的完成量。" },
        { "rhand_vs_lelbow", "右手減左手肘的高度（公尺）：右手的起式帶。" },
        { "lhand_vs_relbow", "左手減右手肘的高度（公尺）：左手的起式帶。" },
        { "hand_vs_hip", "手（哪隻都行）減髖部中點的高度（公尺）。\n手在髖部以下就是起式。" },
        { "lhand_vs_hip", "左手減髖部中點的高度（公尺）。\n手在髖部以下就是起式。" },
        { "rhand_vs_hip", "右手減髖部中點的高度（公尺）。\n手在髖部以下就是起式。" },
        { "hand_vs_head", "手減頭的高度（公尺），正的就是手在頭上面。" },
        { "lhand_vs_head", "左手減頭的高度（公尺），正的就是手在頭上面。" },
        { "rhand_vs_head", "右手減頭的高度（公尺），正的就是手在頭上面。" },
        { "hand_vs_spinemid", "手減脊椎中點的高度（公尺）。" },
        { "lhand_vs_shoulder", "左手減左肩的高度（公尺）。" },
        { "rhand_vs_shoulder", "右手減右肩的高度（公尺）。" },
        { "arm_hang_r",
            "右上臂對軀幹的角度（度），0＝貼著身體垂下。\n"
            "起式的第二個條件：不超過 arm_hang_deg；少了它，整隻手往前抬也會被當成彎舉。" },
        { "arm_hang_l",
            "左上臂對軀幹的角度（度），0＝貼著身體垂下。\n"
            "起式的第二個條件：不超過 arm_hang_deg；少了它，整隻手往前抬也會被當成彎舉。" },
        { "shoulder_comp",
            "這一下到過的最大上臂角度（度）。起式時不超過 hang_max_deg（手要垂著才開始）。\n"
            "拉的時候聳肩只算代償，不再讓這一下作廢（線是 hang_hold_deg）。\n"
            "琥珀色＝這一下有代償：照算、不扣，統計列會數有幾下。" },
        { "arm_angle",
            "上臂對軀幹軸的角度（度），0＝垂下，90＝側平舉。\n"
            "看的是肢體方向，不是絕對高度，所以身高、坐著、相機高低都沒影響。" },
        { "arm_angle_l",
            "左上臂對軀幹軸的角度（度），0＝垂下，90＝側平舉。\n"
            "看的是肢體方向，不是絕對高度，所以身高、坐著、相機高低都沒影響。" },
        { "arm_angle_r",
            "右上臂對軀幹軸的角度（度），0＝垂下，90＝側平舉。\n"
            "看的是肢體方向，不是絕對高度，所以身高、坐著、相機高低都沒影響。" },
        { "elbow_angle", "肘角：上臂向量跟前臂向量的夾角（度）。\n180＝伸直，90＝直角，越小彎得越深。" },
        { "elbow_angle_l", "左肘角：上臂向量跟前臂向量的夾角（度）。\n180＝伸直，90＝直角，越小彎得越深。" },
        { "elbow_angle_r", "右肘角：上臂向量跟前臂向量的夾角（度）。\n180＝伸直，90＝直角，越小彎得越深。" },
        { "elbow_l", "左肘角：上臂向量跟前臂向量的夾角（度）。\n180＝伸直，90＝直角，越小彎得越深。" },
        { "elbow_r", "右肘角：上臂向量跟前臂向量的夾角（度）。\n180＝伸直，90＝直角，越小彎得越深。" },
        { "trunk_lean", "軀幹軸對垂直線的角度（度）。\n超過它的門檻這一下就不算，擋掉整個身體歪過去。" },
        { "knee_angle_l", "左膝角（度），180＝腿伸直，越小蹲得越深。" },
        { "knee_angle_r", "右膝角（度），180＝腿伸直，越小蹲得越深。" },
        { "knee_diff_rl", "左右膝角的差（度），用來分辨單腳動作。" },
        { "knee_lift", "膝蓋比髖部高多少（公尺），踏步用。" },
        { "thigh_angle_l", "左大腿對軀幹軸的角度（度）：抬腿的量。" },
        { "thigh_angle_r", "右大腿對軀幹軸的角度（度）：抬腿的量。" },
        { "hands_dist", "兩手之間的距離（公尺）。" },
        { "hands_gap", "兩手之間的距離（公尺）。\n比愛心時低於門檻＝兩手合起來了。" },
        { "hand_travel", "手從起式位置移動了多遠（公尺）。" },
        { "travel_sw", "手的移動距離 ÷ 肩寬，跟身高無關。" },
        { "reach_sw", "手伸出去的距離 ÷ 肩寬：出拳跟推出的幅度。" },
        { "reach_sw_l", "左手伸出去的距離 ÷ 肩寬：出拳跟推出的幅度。" },
        { "reach_sw_r", "右手伸出去的距離 ÷ 肩寬：出拳跟推出的幅度。" },
        { "punch_reach", "拳頭伸出的距離（公尺）。" },
        { "wrist_gap_sw", "兩手腕的距離 ÷ 肩寬。" },
        { "grip_sw", "握距 ÷ 肩寬。" },
        { "grip_change", "握持值的變化；從張開到握住算一次。" },
        { "hand_pull_back_z",
            "手從起式位置往後拉的深度（公尺）。\n深度雜訊大約 2 ~ 5 公分，門檻設太小不可靠。" },
        { "lhand_fwd_z", "左手的深度減右肩的深度（公尺），負的＝手在身體前面。" },
        { "rhand_fwd_z", "右手的深度減左肩的深度（公尺），負的＝手在身體前面。" },
        { "lhand_draw_z", "左手拉弓的深度（公尺）。" },
        { "rhand_draw_z", "右手拉弓的深度（公尺）。" },
        { "lhand_open_x", "左手往側邊打開的量（公尺）。" },
        { "rhand_open_x", "右手往側邊打開的量（公尺）。" },
        { "lhand_side_x", "左手離身體中線的側向距離（公尺）。" },
        { "rhand_side_x", "右手離身體中線的側向距離（公尺）。" },
        { "lhand_crossed_x", "左手有沒有越過身體中線（公尺）。" },
        { "rhand_crossed_x", "右手有沒有越過身體中線（公尺）。" },
        { "lhand_reach", "左手伸出的距離（公尺）。" },
        { "rhand_reach", "右手伸出的距離（公尺）。" },
        { "lhand_low", "左手是不是在低處（公尺）。" },
        { "rhand_low", "右手是不是在低處（公尺）。" },
        { "other_hand_low", "另一隻手是不是待在低處（公尺），免得兩手一起動。" },
        { "lhand_chamber", "左拳是不是收在腰際（公尺）。" },
        { "rhand_chamber", "右拳是不是收在腰際（公尺）。" },
        { "lhand_height_band", "左手的高度在不在允許的帶子裡（公尺）。" },
        { "rhand_height_band", "右手的高度在不在允許的帶子裡（公尺）。" },
        { "hand_height_band", "手的高度在不在允許的帶子裡（公尺）。" },
        { "hand_return_low", "手有沒有回到低處（公尺）：一個循環的結尾。" },
        { "aim_band_l", "左臂的瞄準角在不在允許的帶子裡（度）。" },
        { "aim_band_r", "右臂的瞄準角在不在允許的帶子裡（度）。" },
        { "arm_band", "手臂角度在不在允許的帶子裡（度）。" },
        { "shoulder_lift", "肩膀抬起的高度（公尺），聳肩用。" },
        { "spine_drift", "軀幹往側邊的位移（公尺），擋掉身體晃動造成的誤判。" },
        { "thumb_side", "拇指的相對位置（公尺），用來看手掌朝哪邊。" },
        { "turn_angle", "累積的轉動角度（度）；轉輪每轉滿一格算一次。" },
        { "hold_progress", "維持姿勢的進度，0 ~ 1，給要停住的動作用。" },
        { "rot_r",
            "右前臂對往外肩線（左肩→右肩）的角度（度）。\n"
            "90＝正前方，越小越往外（外旋），越大越往內；肩旋轉的主角度。" },
        { "rot_l",
            "左前臂對往外肩線（右肩→左肩）的角度（度）。\n"
            "90＝正前方，越小越往外（外旋），越大越往內；肩旋轉的主角度。" },
        { "other_leg_deg", "另一條腿的大腿對軀幹角度（度）。\n踏步時它要踩在地上，不超過另一腿抬起上限。" },
        { "bow_arm_deg",
            "弓臂（另一隻手）的肘角（度）。\n不能跟著彎（至少弓臂肘角下限），這就是拉弓跟拉回的差別。" },
        { "inter_arm",
            "左肩→左手腕 跟 右肩→右手腕 兩個向量的夾角（度）。\n"
            "0＝兩臂平行併攏，180＝完全打開；開合跟蛙式的主角度。" },
        { "peak_deg",
            "這一下到目前為止到過的極值 P（度）。\n"
            "v3 的完成點在 P 往動作方向再過去 Δ，門檻線畫的就是那一點。" },
        { "travel_deg", "從 P 往動作方向走了幾度；走到 Δ 就完成。\n這才是 v3 真正在比的量。" },
        { "bow_elbow_r", "右邊弓臂的肘角（度）。\n要維持伸直（至少弓臂肘伸直下限）。" },
        { "bow_elbow_l", "左邊弓臂的肘角（度）。\n要維持伸直（至少弓臂肘伸直下限）。" },
        { "bow_arm_r", "右邊弓臂的上臂對軀幹角度（度）。\n要往前抬，落在弓臂高度上下限之間。" },
        { "bow_arm_l", "左邊弓臂的上臂對軀幹角度（度）。\n要往前抬，落在弓臂高度上下限之間。" },
        { "rhand_chamber_sw",
            "右手到同側髖部的距離 ÷ 肩寬。\n出拳的起式要手在腰際，不超過收拳距離。" },
        { "lhand_chamber_sw",
            "左手到同側髖部的距離 ÷ 肩寬。\n出拳的起式要手在腰際，不超過收拳距離。" },
    } };

    // Parameter name -> its short label.
    static constexpr std::array<Row, 23> PARAM_NAME { {
        { "difficulty", "完成門檻" },
        { "enter", "起式門檻" },
        { "rearm_hyst_deg", "冷卻遲滯" },
        { "hang_max_deg", "上臂垂放上限" },
        { "elbow_min_deg", "手臂伸直下限" },
        { "other_max_deg", "另一手垂放上限" },
        { "other_leg_max_deg", "另一腿抬起上限" },
        { "elbow_lo_deg", "肘角 下限" },
        { "elbow_hi_deg", "肘角 上限" },
        { "bow_arm_min_deg", "弓臂肘角下限" },
        { "chamber_sw", "收拳距離 ×肩寬" },
        { "arm_fwd_lo_deg", "上臂前舉 下限" },
        { "arm_fwd_hi_deg", "上臂前舉 上限" },
        { "arm_front_lo_deg", "手臂前方帶 下限" },
        { "arm_front_hi_deg", "手臂前方帶 上限" },
        { "bow_elbow_min_deg", "弓臂肘伸直下限" },
        { "bow_arm_lo_deg", "弓臂高度 下限" },
        { "bow_arm_hi_deg", "弓臂高度 上限" },
        { "window_sec", "確認窗" },
        { "arm_hang_deg", "上臂垂放上限" },
        { "arm_band_deg", "手臂允許帶" },
        { "elbow_band_lo", "起式帶 下限" },
        { "elbow_band_hi", "起式帶 上限" },
    } };

    // The row's text for a key, or nothing.
    template <std::size_t N>
    static constexpr std::optional<std::string_view> find(const std::array<Row, N>& table, std::string_view key)
    {
        // A linear search in table order; the rows need no sorting, and if a key appeared twice
        // the first row would win. N is deduced from the argument, so the same code serves the
        // tables of 35, 87 and 23 rows. Keys must match in full and in case: "window_sec" gives
        // 確認窗, while "arm_hang" finds nothing in the parameter table although "arm_hang_deg" is
        // there. The returned view points at a string literal, so it stays valid for the whole run
        // and needs no copy.
        for (const Row& row : table)
            if (row.first == key)
                return row.second;
        // Reached when no row matched. Callers have to test the result before reading it, since a
        // newly added judge, probe or parameter ends up here until its row is written.
        return std::nullopt;
    }

    // A probe state: 0 waiting for the entry, 1 entered, 2 completed; any
    // other number n reads "第 n 段".
    static std::string state_text(int state);
    // A parameter's unit from its name and range: "秒" for window_sec, else
    // "度" when the range reaches beyond ±5.0, else "公尺".
    static std::string unit_of(std::string_view name, double lo, double hi);
};

} // namespace tlw
