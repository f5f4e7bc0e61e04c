#pragma once
// DialogLine: one line of a dialog flow. A text with "/" anywhere is a
// translation key (shown as its translation, or as the key when the locale
// has none); any other text is shown as written. The line is held for
// `duration` seconds after its typing ends (a negative value counts as 0)
// and, within a limit, while its speech lasts; then its callback runs once,
// unless the callback's owner is gone.

#include "runtime/Lifetime.h"

#include <functional>
#include <optional>
#include <string>

namespace tlw {

struct DialogLine {
    std::string text;
    double duration = 0; // seconds
    std::function<void()> callback; // may be empty
    std::optional<LifetimeObserver> owner; // when set, the callback is skipped once it has expired

    // A line whose callback belongs to `owner` (a node's or service's lifetime).
    static DialogLine owned(std::string text, double duration, const Lifetime& owner, std::function<void()> callback)
    {
        return DialogLine { std::move(text), duration, std::move(callback), owner.observe() };
    }
    bool has_valid_callback() const { return callback && (!owner || owner->alive()); }
};

} // namespace tlw
