/*
 * Supplies short interface texts in four languages and joins them into a description line. text()
 * asks the registry first through i2(), where an empty string means no translation, then the
 * built-in table in the column lang_index() picks, and last the caller's fallback. lang_index()
 * also decides the punctuation, so words and separators follow the same locale.
 */
#include "shell/LocalText.h"

#include "runtime/AsciiCase.h"

namespace tlw {

const std::map<std::string_view, LocalText::Row>& LocalText::table()
{
    // Built once, on the first call. The cells of a row must stand in the order lang_index()
    // selects by: Chinese, English, Japanese, Thai. The _full rows differ from their short forms
    // only in some English and Thai cells.
    static const std::map<std::string_view, Row> rows = {
        { "dialog/no_user_selected", { "(尚未選擇個案)", "(No case selected)", "(未選択)", "(ยังไม่ได้เลือกเคส)" } },
        { "setting/advanced", { "進階設定", "Advanced", "詳細設定", "ตั้งค่าขั้นสูง" } },
        { "setting/intensity_freq", { "生成頻率", "Freq.", "出現頻度", "ความถี่" } },
        { "setting/intensity_count", { "目標數量", "Count", "目標数", "จำนวน" } },
        { "setting/intensity_size", { "目標大小", "Size", "目標サイズ", "ขนาด" } },
        { "traintag/strength", { "肌力", "Strength", "筋力", "แข็งแรง" } },
        { "traintag/mobility", { "活動度", "ROM", "可動域", "เคลื่อนไหว" } },
        { "traintag/coordination", { "協調", "Coord.", "協調性", "ประสานงาน" } },
        { "traintag/balance", { "平衡", "Balance", "バランス", "ทรงตัว" } },
        { "traintag/cognition", { "認知", "Cognit.", "認知", "การรับรู้" } },
        { "traintag/strength_full", { "肌力", "Strength", "筋力", "ความแข็งแรง" } },
        { "traintag/mobility_full", { "活動度", "Mobility", "可動域", "พิสัยการเคลื่อนไหว" } },
        { "traintag/coordination_full", { "協調", "Coordination", "協調性", "การประสานงาน" } },
        { "traintag/balance_full", { "平衡", "Balance", "バランス", "การทรงตัว" } },
        { "traintag/cognition_full", { "認知", "Cognition", "認知", "การรับรู้" } },
        { "traintag/purpose", { "訓練目的", "Goal", "目的", "เป้าหมาย" } },
        { "region/upper", { "上肢", "Upper", "上肢", "แขน" } },
        { "region/lower", { "下肢", "Lower", "下肢", "ขา" } },
        { "region/finger", { "手指", "Hand", "手指", "มือ" } },
        { "region/whole", { "全身", "Whole", "全身", "ทั้งตัว" } },
        { "action/touch", { "碰觸", "Touch", "タッチ", "แตะ" } },
        { "action/over", { "碰觸停留", "Dwell", "停留タッチ", "แตะค้าง" } },
        { "action/armcurl", { "抬手彎舉", "Arm Curl", "アームカール", "งอแขน" } },
        { "action/flying", { "飛翔舉手", "Fly", "フライ", "กางแขน" } },
        { "action/pushout", { "前推", "Push", "前方押し", "ดันออก" } },
        { "action/pullin", { "後拉", "Pull", "引き寄せ", "ดึงเข้า" } },
        { "action/swimming", { "游泳", "Swim", "スイム", "ว่ายน้ำ" } },
        { "action/clam", { "開合", "Open-Close", "開閉", "เปิด-ปิด" } },
        { "action/archer", { "拉弓", "Archery", "弓引き", "ยิงธนู" } },
        { "action/stepping", { "踏步", "Step", "足踏み", "ย่ำเท้า" } },
        { "action/squat", { "蹲下", "Squat", "スクワット", "ย่อตัว" } },
        { "action/squatup", { "蹲站", "Sit-to-Stand", "立ち座り", "ลุกยืน" } },
        { "action/grab", { "抓握", "Grip", "握る", "กำมือ" } },
    };
    return rows;
}

std::string LocalText::locale(const TranslationRegistry& registry)
{
    return registry.locale();
}

int LocalText::lang_index(const TranslationRegistry& registry)
{
    // Lower-cased first, so "ZH-TW" and "zh" match alike. Only the start is compared, and a code
    // that matches nothing, such as "fr" or an empty one, gets English.
    const std::string code = AsciiCase::lower(locale(registry));
    if (code.starts_with("zh") || code.starts_with("tw") || code.starts_with("cn"))
        return TW;
    if (code.starts_with("ja") || code.starts_with("jp"))
        return JA;
    if (code.starts_with("th"))
        return TH;
    return EN;
}

bool LocalText::is_cjk(const TranslationRegistry& registry)
{
    int index = lang_index(registry);
    return index == TW || index == JA;
}

std::string LocalText::i2(const TranslationRegistry& registry, std::string_view key)
{
    // A locale with a table of its own is settled here: a missing, empty or echoed key gives ""
    // without trying translate(), so text() moves on to the built-in row.
    if (const auto* own = registry.table(locale(registry))) {
        auto it = own->find(key);
        if (it == own->end() || it->second.empty() || it->second == key)
            return "";
        return it->second;
    }
    // No table for the locale at all: the registry's general lookup.
    std::string found = registry.translate(key);
    bool blank = found.find_first_not_of(" \t\r\n") == std::string::npos;
    return (found == key || blank) ? "" : found;
}

std::string LocalText::text(const TranslationRegistry& registry, std::string_view key, std::string_view fallback)
{
    if (std::string translated = i2(registry, key); !translated.empty())
        return translated;
    auto it = table().find(key);
    if (it != table().end()) {
        std::string_view cell = it->second[static_cast<size_t>(lang_index(registry))];
        if (!cell.empty())
            return std::string(cell);
        // An empty cell falls back to the Chinese one before the caller's text is used.
        if (!it->second[TW].empty())
            return std::string(it->second[TW]);
    }
    return std::string(fallback);
}

// Reads the built-in table alone, whatever the locale and the registry say. An unknown key or a
// column outside 0 to 3 gives an empty string, just as an empty cell would.
std::string LocalText::table_value(std::string_view key, int column)
{
    auto it = table().find(key);
    if (it == table().end() || column < 0 || column > 3)
        return "";
    return std::string(it->second[static_cast<size_t>(column)]);
}

Punctuation LocalText::punctuation(const TranslationRegistry& registry)
{
    // The last separator is the ideographic space U+3000 here and three plain spaces below; Thai
    // shares the second set with English.
    if (is_cjk(registry))
        return { "・", "：", "、", "\u3000" };
    return { " · ", ": ", ", ", "   " };
}

// In English, "Upper", "Touch", "Goal" and the parts "Strength" and "Balance" give "Upper · Touch
// Goal: Strength, Balance". Without parts the goal label is left out too.
std::string LocalText::format_description(const TranslationRegistry& registry, const std::string& region_name,
    const std::string& action_name, const std::string& goal_label, const std::vector<std::string>& goal_parts)
{
    Punctuation p = punctuation(registry);
    std::string head;
    // A region name alone makes no head; it appears only in front of an action.
    if (!action_name.empty())
        head = region_name.empty() ? action_name : region_name + p.mid + action_name;
    if (goal_parts.empty())
        return head;
    std::string body = goal_label + p.colon;
    for (size_t i = 0; i < goal_parts.size(); ++i)
        body += (i ? p.comma : std::string()) + goal_parts[i];
    return head.empty() ? body : head + p.gap + body;
}

} // namespace tlw
