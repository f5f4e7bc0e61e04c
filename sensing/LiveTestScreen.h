#pragma once
// LiveTestScreen: the developer screen (key "livetest") that shows what the
// UDP sidecar sends. It starts a LiveSource on its port (9009) and every
// frame samples it, projects the world joints around the pelvis (not
// mirrored), hands those points to its skeleton view and writes the packet
// count, the tracked flag and the head and hand coordinates on its status
// line; a bound port that fails keeps "UDP bind FAILED on <port>" there and
// the view draws nothing. The hint line names the sidecar's command. In test
// mode it saves the screenshot "livetest" after 2 s and ends the app.

#include "common/Joints.h"
#include "runtime/Control.h"
#include "runtime/Task.h"

#include <functional>
#include <memory>
#include <string>

namespace tlw {

class Label;
class LiveSource;
class SkeletonView;

class LiveTestScreen : public Control {
public:
    static constexpr const char* KEY = "livetest";
    static constexpr const char* SHOT = "livetest";
    static constexpr double TEST_MODE_SECONDS = 2.0;
    static constexpr Color BACKGROUND { 20, 26, 36, 255 }; // 0.08, 0.1, 0.14
    static constexpr const char* SIDECAR_COMMAND = "./tlw-udp-sidecar demo_exercise";

    LiveTestScreen();
    ~LiveTestScreen() override;

    // The UDP port it binds; set before the screen enters the tree.
    int port = 9009;

    const Label& status() const { return *m_status; }
    const Label& hint() const { return *m_hint; }
    const SkeletonView& skeleton() const { return *m_view; }
    LiveSource* source() const { return m_source.get(); }
    bool is_bound() const { return m_bound; }
    // The projected points of the last frame (what the skeleton view is given).
    const ScreenPoints& projected_points() const { return m_points; }

protected:
    void on_enter() override;
    void on_update(double dt) override;
    void on_draw(Canvas& canvas) override;

private:
    Task<void> end_test_run();

    bool m_started = false;
    bool m_bound = false;
    std::unique_ptr<LiveSource> m_source;
    SkeletonView* m_view = nullptr;
    Label* m_status = nullptr;
    Label* m_hint = nullptr;
    ScreenPoints m_points {};
};

} // namespace tlw
