#pragma once
// AppHarness: an App for tests. Off-screen (real pixels, no window), a fixed
// frame delta with a manual clock, and helpers to step frames, inject input,
// find nodes and take screenshots. Every step is deterministic.

#include "runtime/App.h"

#include <memory>
#include <string>

namespace tlw::test {

struct HarnessOptions {
    DisplayMode display = DisplayMode::OFFSCREEN;
    double fixed_delta = 1.0 / 60.0;
    int width = App::DESIGN_WIDTH;
    int height = App::DESIGN_HEIGHT;
};

class AppHarness {
public:
    explicit AppHarness(HarnessOptions options = {});
    ~AppHarness();

    App& app() { return *m_app; }
    Node& screen() { return *m_app->screen(); }
    ManualClock& clock() { return m_clock; }
    double delta() const { return m_options.fixed_delta; }

    // Frames.
    void step(int frames = 1);
    // Steps whole frames until at least `seconds` of frame time have passed.
    void advance(double seconds);
    // Steps until `done()` holds or `max_frames` ran; true when it held.
    template<typename F>
    bool step_until(F done, int max_frames = 600)
    {
        for (int i = 0; i < max_frames; ++i) {
            if (done())
                return true;
            step();
        }
        return done();
    }

    // Input, delivered in the next frame's input phase (each helper steps one frame).
    void click(Vec2 at);
    void press(Vec2 at);
    void release(Vec2 at);
    void move_mouse(Vec2 to);
    void tap(Vec2 at, int64_t finger = 0);
    void touch_down(Vec2 at, int64_t finger = 0);
    void touch_move(Vec2 to, int64_t finger = 0);
    void touch_up(Vec2 at, int64_t finger = 0);
    void key(int32_t keycode); // a key down and up
    void inject(InputEvent event); // queued without stepping

    // Nodes.
    Node* find(std::string_view name) { return m_app->find(name); }
    template<typename T>
    T* find_as(std::string_view name)
    {
        return dynamic_cast<T*>(m_app->find(name));
    }
    Node* find_path(std::string_view path) { return m_app->find_path(path); }

    // Screenshots.
    FrameCapture capture();
    // Saves the frame as PNG; the path is returned for messages.
    std::string screenshot(const std::string& path);

private:
    HarnessOptions m_options;
    ManualClock m_clock;
    std::unique_ptr<App> m_app;
};

} // namespace tlw::test
