#pragma once
// PlaceholderScreen: a plain screen that names itself (its screen key) and
// stands in for a screen that does not exist yet. ESC leaves the app (the
// assets service's key). In test mode it saves the screenshot "<key>" and
// ends the app with exit code 0 after TEST_MODE_SECONDS.

#include "runtime/Control.h"
#include "runtime/Task.h"

#include <string>

namespace tlw {

class PlaceholderScreen : public Control {
public:
    static constexpr double TEST_MODE_SECONDS = 8.0;

    PlaceholderScreen(std::string key, bool test_mode);

    const std::string& key() const { return m_key; }

protected:
    void on_enter() override;
    void on_draw(Canvas& canvas) override;

private:
    Task<void> end_test_run();

    std::string m_key;
    bool m_test_mode = false;
    bool m_started = false;
};

} // namespace tlw
