/*
 * Builds an App on a manual clock and drives it frame by frame for tests. The input helpers queue
 * their events through inject() and then call step(), so the app has run a frame with that input
 * by the time they return. advance() turns a span of seconds into whole frames for the same
 * step().
 */
#include "tests/support/AppHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

namespace tlw::test {

AppHarness::AppHarness(HarnessOptions options)
    : m_options(options)
{
    AppConfig config;
    config.title = "Trillowen test";
    config.display = options.display;
    config.width = options.width;
    config.height = options.height;
    config.fixed_delta = options.fixed_delta;
    // The app keeps reading this clock through the pointer. m_clock is declared before m_app, so
    // it is destroyed after it.
    config.clock = &m_clock;
    config.vsync = false;
    auto created = App::create(config);
    if (!created)
        throw std::runtime_error("the test app did not start: " + created.error());
    m_app = std::move(*created);
}

AppHarness::~AppHarness() = default;

void AppHarness::step(int frames)
{
    for (int i = 0; i < frames; ++i) {
        // The clock moves before the app steps, so the frame sees its own time already passed.
        m_clock.advance(m_options.fixed_delta);
        m_app->step();
    }
}

void AppHarness::advance(double seconds)
{
    // The small subtraction absorbs rounding in the division: a quotient of 30.000000000000004
    // gives 30 frames, not 31, while 30.5 still rounds up to 31.
    int frames = static_cast<int>(std::ceil(seconds / m_options.fixed_delta - 1e-9));
    step(frames);
}

void AppHarness::inject(InputEvent event) { m_app->inject(std::move(event)); }

void AppHarness::press(Vec2 at)
{
    inject(InputEvent::mouse(InputType::MOUSE_DOWN, at));
    step();
}

void AppHarness::release(Vec2 at)
{
    inject(InputEvent::mouse(InputType::MOUSE_UP, at));
    step();
}

void AppHarness::click(Vec2 at)
{
    // Both events are queued before the one step, so press and release arrive in the same frame;
    // press() and release() spread them over two.
    inject(InputEvent::mouse(InputType::MOUSE_DOWN, at));
    inject(InputEvent::mouse(InputType::MOUSE_UP, at));
    step();
}

void AppHarness::move_mouse(Vec2 to)
{
    inject(InputEvent::mouse(InputType::MOUSE_MOVE, to, MouseButton::NONE));
    step();
}

void AppHarness::tap(Vec2 at, int64_t finger)
{
    inject(InputEvent::touch(InputType::TOUCH_DOWN, at, finger));
    inject(InputEvent::touch(InputType::TOUCH_UP, at, finger));
    step();
}

void AppHarness::touch_down(Vec2 at, int64_t finger)
{
    inject(InputEvent::touch(InputType::TOUCH_DOWN, at, finger));
    step();
}

void AppHarness::touch_move(Vec2 to, int64_t finger)
{
    inject(InputEvent::touch(InputType::TOUCH_MOVE, to, finger));
    step();
}

void AppHarness::touch_up(Vec2 at, int64_t finger)
{
    inject(InputEvent::touch(InputType::TOUCH_UP, at, finger));
    step();
}

void AppHarness::key(int32_t keycode)
{
    inject(InputEvent::key_event(InputType::KEY_DOWN, keycode));
    inject(InputEvent::key_event(InputType::KEY_UP, keycode));
    step();
}

FrameCapture AppHarness::capture()
{
    auto frame = m_app->capture();
    if (!frame)
        throw std::runtime_error("no frame to capture (headless app)");
    return *frame;
}

std::string AppHarness::screenshot(const std::string& path)
{
    auto saved = m_app->save_screenshot(path);
    if (!saved)
        ADD_FAILURE() << "screenshot failed: " << saved.error();
    return path;
}

} // namespace tlw::test
