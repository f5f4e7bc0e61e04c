#pragma once
// ShotSeries: the developer's screenshot series of a game. 6, 12 and 18 s
// after it enters the tree it saves the drawn frame as live_shot1.png to
// live_shot3.png in the screenshots folder, then ends the app with exit code
// 0. It keeps running under the whole-app pause, so the series also
// finishes while a game is paused or before play starts. A save that fails
// is logged as a failure, never as a shot.

#include "runtime/Node.h"
#include "runtime/Task.h"

#include <string>
#include <vector>

namespace tlw {

class ShotSeries : public Node {
public:
    static constexpr double PERIOD_SEC = 6.0;
    static constexpr int COUNT = 3;

    ShotSeries();

    // Whether the bare argument "shot" is among `arguments`.
    static bool asked(const std::vector<std::string>& arguments);
    int saved() const { return m_saved; }
    int taken() const { return m_taken; }

protected:
    void on_enter() override;

private:
    Task<void> take(int number);

    bool m_started = false;
    int m_taken = 0;
    int m_saved = 0;
};

} // namespace tlw
