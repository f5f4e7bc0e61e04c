#pragma once
// BenchMulti: the multi-person sensing bench (screen key "benchmulti"), the
// laboratory build's first screen while a bench plan is waiting. The camera
// canvas on the left, the status panel on the right and, in manual mode, the
// setting buttons below it. BenchRunner does the work; this screen steps it
// once a frame, draws what it measures and hands it the drawn frame for its
// screenshots. In automatic mode the screen stays when all runs are done.

#include "lab/BenchRunner.h"
#include "runtime/Control.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tlw {

class BenchCanvas;
class Label;

struct BenchMultiSetup {
    std::filesystem::path root; // the bench folder (bench_root())
    Clock clock = Clock::system();
};

class BenchMulti : public Control {
public:
    static constexpr std::string_view KEY = "benchmulti";
    static constexpr std::string_view LEAVE_TO = "vazudiziv";
    static constexpr Color BACKGROUND { 18, 20, 26, 255 };
    static constexpr Color PANEL_TEXT { 220, 224, 230, 255 };
    static constexpr Rect STATUS_RECT { 1460, 16, 444, 560 };
    static constexpr Rect BUTTONS_RECT { 1456, 590, 448, 470 };
    static constexpr float ROW_HEIGHT = 52;
    static constexpr float ROW_GAP = 8;
    static constexpr float ROW_TITLE_WIDTH = 76;

    // The text after the first "bench=" argument with trailing slashes
    // removed, else "bench" in the user's documents folder.
    static std::filesystem::path bench_root();
    static std::filesystem::path bench_root_of(const std::vector<std::string>& arguments);
    // Whether <bench root>/plan.json exists. Never fails.
    static bool plan_exists();

    explicit BenchMulti(BenchMultiSetup setup);
    ~BenchMulti() override;

    BenchRunner& runner() { return *m_runner; }
    const Label& status_label() const { return *m_status; }
    BenchCanvas& camera_canvas() { return *m_canvas; }
    // "✕ 離開": the normal core back, the plan gone in manual mode, the action lab.
    void leave();

protected:
    void on_enter() override;
    void on_update(double dt) override;
    void on_draw(Canvas& canvas) override;

private:
    void build_buttons();
    void refresh_panel();
    std::optional<Image> capture_frame();

    BenchMultiSetup m_setup;
    std::unique_ptr<BenchRunner> m_runner;
    BenchCanvas* m_canvas = nullptr;
    Label* m_status = nullptr;
    Sensor* m_sensor = nullptr;
    bool m_started = false;
    int m_fps_frames = 0;
    double m_fps_seconds = 0;
    double m_app_fps = 0;
};

} // namespace tlw
