/*
 * Looks up translated messages and puts values into their numbered places; the time helpers pick a
 * message key and number format, then use the same lookup.
 */
#include "cardio/CardioText.h"

#include "runtime/Log.h"
#include "shell/I18n.h"

#include <cmath>

namespace tlw {

std::string CardioText::tr(App* app, std::string_view key, const std::vector<std::string>& values)
{
    // Without an app the key itself serves as the text.
    std::string text = app ? I18n::tr(*app, key) : std::string(key);
    return fill(std::move(text), values);
}

std::string CardioText::fill(std::string text, const std::vector<std::string>& values)
{
    for (size_t i = 0; i < values.size(); ++i) {
        const std::string mark = "{" + std::to_string(i) + "}";
        // The search resumes behind the inserted value, so a value containing its own mark cannot
        // loop forever.
        for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + values[i].size()))
            text.replace(at, mark.size(), values[i]);
    }
    return text;
}

std::string CardioText::minutes(App* app, double minutes)
{
    const double nearest = std::round(minutes);
    // 4.96 shows as "5", 7.5 as "7.5".
    const std::string value = std::fabs(minutes - nearest) <= 0.05 ? strf("%d", int(nearest)) : strf("%.1f", minutes);
    return tr(app, "cardio/minutes", { value });
}

std::string CardioText::seconds(App* app, int seconds)
{
    if (seconds >= 60)
        return tr(app, "cardio/min_sec", { std::to_string(seconds / 60), std::to_string(seconds % 60) });
    return tr(app, "cardio/sec", { std::to_string(seconds) });
}

} // namespace tlw
