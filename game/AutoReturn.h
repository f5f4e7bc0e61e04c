#pragma once
// AutoReturn: the result screen's countdown text. It counts frame time while
// the app is not paused, shows the seconds left in its template, and emits
// `timesup` once when the count passes `gap_time`.

#include "runtime/Label.h"
#include "runtime/Signal.h"

#include <string>

namespace tlw {

class AutoReturn : public Label {
public:
    static constexpr double GAP_TIME_RESULT = 60.0;
    static constexpr double GAP_TIME_PRESCRIPTION = 5.0;

    AutoReturn();

    Signal<> timesup;
    double gap_time = GAP_TIME_RESULT;
    double cum_time = 0.0;
    std::string key = "general/sbacktomain";
    std::string fallback = "{0}秒後回到主頁";

    int seconds_left() const;
    bool fired() const { return m_fired; }
    // Sets the text from the template and the seconds left.
    void refresh();

protected:
    void on_enter() override;
    void on_update(double dt) override;

private:
    bool m_fired = false;
};

} // namespace tlw
