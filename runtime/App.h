#pragma once
// App: the window (or off-screen surface), the global services, the screen
// tree with its overlay layers, and the frame loop. One per process in the
// product; tests make as many as they like, one after another.
//
// The frame, in this order (step()):
//   1. input: SDL events and injected events, dispatched to controls;
//   2. service polls: the main-thread queue, registered polls (HTTP, UDP,
//      sensing channels, finished loads), then every service's poll();
//   3. update: every service's update(dt), then the screen and the layers;
//   4. tasks: one-shot timers, frame hooks (tweens), task waits, wake-ups;
//   5. deferred changes: finished tasks reaped, free_later() applied, the
//      requested screen change made; then `frame_ending` is emitted and the
//      changes its listeners asked for are applied too;
//   6. draw: the screen, then the layers in ascending number;
//   7. present.
// The design canvas is 1920x1080; a window of another size shows it
// letterboxed. Headless (TLW_HEADLESS=1) skips drawing and presenting;
// off-screen draws real pixels into a surface with SDL's software renderer.

#include "runtime/Canvas.h"
#include "runtime/FrameClock.h"
#include "runtime/Control.h"
#include "runtime/Fonts.h"
#include "runtime/FrameCapture.h"
#include "runtime/InputEvent.h"
#include "runtime/MainThreadQueue.h"
#include "runtime/Node.h"
#include "runtime/Result.h"
#include "runtime/Scheduler.h"
#include "runtime/Service.h"
#include "runtime/Signal.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;
union SDL_Event;

namespace tlw {

enum class DisplayMode {
    AUTO,      // TLW_HEADLESS=1 gives HEADLESS; no display gives OFFSCREEN; else WINDOW
    WINDOW,    // a real window (falls back to OFFSCREEN when none can be made)
    OFFSCREEN, // an off-screen surface, software renderer, dummy video driver
    HEADLESS,  // no rendering at all
};

struct AppConfig {
    std::string title = "Trillowen";
    DisplayMode display = DisplayMode::AUTO;
    int width = 1920; // window or off-screen surface size, in pixels
    int height = 1080;
    bool fullscreen = false;
    double fixed_delta = 0; // seconds per frame; 0 measures real time
    FrameClock* clock = nullptr; // not owned; the system clock when null
    bool vsync = true;
    int max_fps = 60; // pacing of run() where vsync does not pace
};

class App {
public:
    static constexpr int DESIGN_WIDTH = 1920;
    static constexpr int DESIGN_HEIGHT = 1080;

    static Result<std::unique_ptr<App>> create(AppConfig config = {});
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    DisplayMode display_mode() const { return m_mode; }
    bool is_headless() const { return m_mode == DisplayMode::HEADLESS; }
    bool is_offscreen() const { return m_mode == DisplayMode::OFFSCREEN; }

    // The loop.
    int run(); // frames until quit(); returns the exit code
    void step(); // exactly one frame
    void quit(int exit_code = 0);
    bool is_quitting() const { return m_quitting; }
    int exit_code() const { return m_exit_code; }
    uint64_t frame_count() const { return m_frame_count; }
    const AppConfig& config() const { return m_config; }
    double time() const { return m_time; } // seconds of frames run so far
    double last_delta() const { return m_last_delta; }

    // The whole-app pause: nodes that do not keep running stop updating.
    void set_paused(bool paused) { m_paused = paused; }
    bool is_paused() const { return m_paused; }

    // Screens and layers.
    Node* screen() const { return m_screen.get(); }
    // Replaces the current screen at the end of this frame (at once when no frame runs).
    void change_screen(std::unique_ptr<Node> next);
    template<typename T, typename... Args>
    T& open_screen(Args&&... args)
    {
        auto next = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *next;
        change_screen(std::move(next));
        return ref;
    }
    // The root of an overlay layer, made on first use; layers draw above the
    // screen in ascending number (numbers from 1).
    Node& layer(int number);
    // A node by name anywhere: the screen first, then the layers from the top.
    Node* find(std::string_view name);
    // "screen/a/b" or "layer10/a/b".
    Node* find_path(std::string_view path);

    // Input.
    void inject(InputEvent event); // dispatched in the next frame's input phase
    void dispatch(const InputEvent& event);
    Control* focused_control() const { return m_focus.get(); }
    void set_focus(Control* control);
    // Where the mouse was last seen, in design pixels (hover, tooltips).
    Vec2 mouse_position() const { return m_mouse_position; }
    // The topmost control under the mouse that takes pointer input, as of the
    // last mouse event (null when none); it gets `mouse_entered` and
    // `mouse_exited` as this changes.
    Control* hovered_control() const { return m_hovered.get(); }
    // Events no control or node took (ESC, F11 and the like end up here).
    Signal<const InputEvent&> unhandled_input;
    // The window got the input focus back (the app came to the front again).
    Signal<> focus_gained;

    // Services: created in order by the composition root, destroyed in reverse.
    template<typename T, typename... Args>
    T& add_service(Args&&... args)
    {
        auto service = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *service;
        m_service_index.emplace(std::type_index(typeid(T)), service.get()); // the first of a type is found
        m_services.push_back(std::move(service));
        return ref;
    }
    // A service found under the interface it implements (a lower layer's
    // interface that app/ fills with a higher layer's class), and its own type.
    template<typename Interface, typename T, typename... Args>
    T& add_service_as(Args&&... args)
    {
        static_assert(std::is_base_of_v<Interface, T> && std::is_base_of_v<Service, Interface>);
        T& ref = add_service<T>(std::forward<Args>(args)...);
        m_service_index.emplace(std::type_index(typeid(Interface)), static_cast<Service*>(static_cast<Interface*>(&ref)));
        return ref;
    }
    template<typename T>
    T* service() const
    {
        auto it = m_service_index.find(std::type_index(typeid(T)));
        return it == m_service_index.end() ? nullptr : static_cast<T*>(it->second);
    }
    // A function run in every service-poll phase until its owner is gone.
    void add_poll(LifetimeObserver owner, std::function<void()> poll);

    Scheduler& scheduler() { return m_scheduler; }
    MainThreadQueue& main_thread() { return m_main_thread; }
    const Lifetime& lifetime() const { return m_lifetime; }

    // A screen became current, or a node was added directly under a layer's
    // root (a global element); the node is given.
    Signal<Node&> top_level_added;
    // Once per frame after the deferred changes, before drawing; the frees
    // and the screen change its listeners request are applied in that frame.
    Signal<> frame_ending;

    // Window.
    void set_fullscreen(bool fullscreen);
    bool is_fullscreen() const { return m_fullscreen; }
    std::string video_adapter_name() const;
    SDL_Renderer* renderer() const { return m_renderer; }
    Canvas* canvas() const { return m_canvas.get(); }
    // The fonts, for measuring and drawing text in every display mode.
    Fonts& fonts() { return *m_fonts; }

    // The frame as drawn now (the tree is drawn afresh). Nothing when headless.
    std::optional<FrameCapture> capture();
    Result<void> save_screenshot(const std::string& path);

private:
    friend class Node;

    explicit App(AppConfig config);
    Result<void> open_display();
    void queue_free(Node& node);
    void note_finished_task(Weak<Node> node);

    void poll_input();
    void run_polls();
    void update_tree(double dt);
    void apply_deferred();
    void render();
    std::vector<Node*> roots_top_first();
    void dispatch_pointer(const InputEvent& event);
    void update_hover(Vec2 mouse);
    Control* ancestor_taking_over(Control& target, const InputEvent& event);
    void collect_hits(Node& node, Vec2 point, std::vector<Control*>& hits);
    bool offer_unhandled(const InputEvent& event);

    struct Poll {
        LifetimeObserver owner;
        std::function<void()> fn;
    };

    Lifetime m_lifetime;
    AppConfig m_config;
    SystemClock m_system_clock;
    FrameClock* m_clock = nullptr;
    DisplayMode m_mode = DisplayMode::AUTO;
    bool m_sdl_video = false;
    SDL_Window* m_window = nullptr;
    SDL_Surface* m_surface = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    std::unique_ptr<Fonts> m_fonts = std::make_unique<Fonts>();
    std::unique_ptr<Canvas> m_canvas;
    bool m_fullscreen = false;

    bool m_quitting = false;
    int m_exit_code = 0;
    bool m_paused = false;
    bool m_in_frame = false;
    uint64_t m_frame_count = 0;
    double m_time = 0;
    double m_last_delta = 0;
    double m_last_clock = -1;

    Scheduler m_scheduler;
    MainThreadQueue m_main_thread;
    std::vector<Poll> m_polls;
    std::vector<InputEvent> m_injected;
    Weak<Control> m_focus;
    std::map<int64_t, Weak<Control>> m_pointer_capture; // -1 the mouse, else a finger
    Vec2 m_mouse_position;
    Weak<Control> m_hovered;
    std::vector<Weak<Node>> m_free_queue;
    std::vector<Weak<Node>> m_finished_tasks;
    std::unique_ptr<Node> m_next_screen;
    bool m_has_next_screen = false;

    // Declared last: destroyed first, services after the tree, in reverse order.
    std::vector<std::unique_ptr<Service>> m_services;
    std::unordered_map<std::type_index, Service*> m_service_index;
    std::unique_ptr<Node> m_screen;
    std::map<int, std::unique_ptr<Node>> m_layers;
};

} // namespace tlw
