#pragma once
// CardioText: the texts of the cardio steps and widgets. Every lookup is a
// translation key without a fallback of ours, so a key with no message shows
// as the key itself. Placeholders {0}, {1}, ... are filled by position.

#include <string>
#include <string_view>
#include <vector>

namespace tlw {

class App;

class CardioText {
public:
    // The current translation of `key`, its placeholders filled with `values`.
    static std::string tr(App* app, std::string_view key, const std::vector<std::string>& values = {});
    static std::string fill(std::string text, const std::vector<std::string>& values);
    // "cardio/minutes" with the whole number when within 0.05 of one, else one decimal.
    static std::string minutes(App* app, double minutes);
    // "cardio/min_sec" (minutes, seconds) from 60 s on, else "cardio/sec".
    static std::string seconds(App* app, int seconds);
};

} // namespace tlw
