#pragma once
// PlaceholderScreen: a plain screen that names itself (its screen key) and
// stands in for a screen that does not exist yet. It shows how many players
// the live sensor channel tracks and draws their joints as dots (game space,
// as the channel gives them), so a first run shows the sensing working. ESC
// leaves the app (the assets service's key). In test mode it saves the
// screenshot "<key>" and ends the app with exit code 0 after TEST_MODE_SECONDS.

#include "runtime/Control.h"
#include "runtime/Label.h"
#include "runtime/Task.h"

#include <string>

namespace tlw {

class PlaceholderScreen : public Control {
public:
    static constexpr double TEST_MODE_SECONDS = 8.0;
    static constexpr float JOINT_DOT_RADIUS = 7.0f;
    static constexpr Color JOINT_DOT_COLOR { 230, 57, 70, 255 };

    PlaceholderScreen(std::string key, bool test_mode);

    const std::string& key() const { return m_key; }

protected:
    void on_enter() override;
    void on_update(double dt) override;
    void on_draw(Canvas& canvas) override;

private:
    Task<void> end_test_run();

    std::string m_key;
    Label* m_players = nullptr;
    int m_player_count = -1;
    bool m_test_mode = false;
    bool m_started = false;
};

} // namespace tlw
