/*
 * Brings up SDL in one of three display modes and drives the program frame by frame, from input to
 * the presented picture. `create()` opens the display and an empty screen node; `run()` then
 * repeats `step()` until `quit()` has been called. Raw SDL events become design-canvas events in
 * `translate`, and `dispatch` routes them through the screen and layer trees by hit testing,
 * pointer capture and focus. Structural changes (frees, a new screen) are queued during a frame
 * and made in `apply_deferred`, so handlers do not pull nodes out from under a running traversal.
 * Weak references to nodes and controls let the queues, capture, hover and focus outlast what they
 * point at.
 */
#include "runtime/App.h"

#include "runtime/Log.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace tlw {

namespace {

// Exact match only: an unset variable, "true" or "01" all count as no.
bool env_is_one(const char* name)
{
    const char* v = std::getenv(name);
    return v && std::strcmp(v, "1") == 0;
}

// On desktop Linux an SDL driver set to dummy or offscreen overrules a running display server.
// Elsewhere a display is assumed, and `open_display` still falls back if no window can be made.
bool has_display()
{
#if defined(__linux__) && !defined(__ANDROID__)
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0))
        return false;
    return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
#else
    return true;
#endif
}

// An empty result means the event is of no interest and is dropped by `poll_input`.
std::optional<InputEvent> translate(const SDL_Event& e)
{
    InputEvent out;
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID)
            return std::nullopt; // the touch event itself comes too
        out.type = e.type == SDL_MOUSEBUTTONDOWN ? InputType::MOUSE_DOWN : InputType::MOUSE_UP;
        out.position = { float(e.button.x), float(e.button.y) };
        // Buttons above 3 (the extra side buttons) are folded into the value 0.
        out.button = static_cast<MouseButton>(e.button.button <= 3 ? e.button.button : 0);
        return out;
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID)
            return std::nullopt;
        out.type = InputType::MOUSE_MOVE;
        out.position = { float(e.motion.x), float(e.motion.y) };
        out.delta = { float(e.motion.xrel), float(e.motion.yrel) };
        return out;
    case SDL_MOUSEWHEEL: {
        if (e.wheel.which == SDL_TOUCH_MOUSEID)
            return std::nullopt;
        int mx = 0, my = 0;
        SDL_GetMouseState(&mx, &my);
        out.type = InputType::MOUSE_WHEEL;
        out.position = { float(mx), float(my) };
        out.delta = { e.wheel.preciseX, e.wheel.preciseY };
        return out;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION:
        // The renderer has already mapped the normalised position onto the
        // letterboxed design canvas.
        out.type = e.type == SDL_FINGERDOWN ? InputType::TOUCH_DOWN
            : e.type == SDL_FINGERUP        ? InputType::TOUCH_UP
                                            : InputType::TOUCH_MOVE;
        // SDL gives finger positions from 0 to 1, so x = 0.5 becomes 960 on the 1920-wide canvas.
        out.position = { e.tfinger.x * App::DESIGN_WIDTH, e.tfinger.y * App::DESIGN_HEIGHT };
        out.delta = { e.tfinger.dx * App::DESIGN_WIDTH, e.tfinger.dy * App::DESIGN_HEIGHT };
        out.finger = static_cast<int64_t>(e.tfinger.fingerId);
        return out;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        out.type = e.type == SDL_KEYDOWN ? InputType::KEY_DOWN : InputType::KEY_UP;
        out.key = e.key.keysym.sym;
        out.modifiers = e.key.keysym.mod;
        out.repeat = e.key.repeat != 0;
        return out;
    case SDL_TEXTINPUT:
        out.type = InputType::TEXT;
        out.text = e.text.text;
        return out;
    default:
        return std::nullopt;
    }
}

} // namespace

// Only picks the clock and copies settings. Work that can fail is left to `open_display`, since a
// constructor cannot return a `Result`.
App::App(AppConfig config)
    : m_config(std::move(config))
{
    m_clock = m_config.clock ? m_config.clock : &m_system_clock;
    m_fullscreen = m_config.fullscreen;
}

Result<std::unique_ptr<App>> App::create(AppConfig config)
{
    // The constructor is private, which `std::make_unique` cannot reach. If opening fails,
    // returning destroys the half-built app, and the destructor releases just the handles that
    // were set.
    std::unique_ptr<App> app(new App(std::move(config)));
    if (auto opened = app->open_display(); !opened)
        return make_error(opened.error());
    return app;
}

// Settles AUTO first, then tries the window, and can still turn WINDOW into OFFSCREEN. The blocks
// are therefore consecutive tests of `mode` and not alternatives: a failed window falls through
// into the off-screen setup.
Result<void> App::open_display()
{
    DisplayMode mode = m_config.display;
    if (mode == DisplayMode::AUTO) {
        if (env_is_one("TLW_HEADLESS"))
            mode = DisplayMode::HEADLESS;
        else
            mode = has_display() ? DisplayMode::WINDOW : DisplayMode::OFFSCREEN;
    }

    if (mode == DisplayMode::WINDOW) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) == 0) {
            m_sdl_video = true;
            Uint32 flags = SDL_WINDOW_RESIZABLE | (m_fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
            m_window = SDL_CreateWindow(m_config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                m_config.width, m_config.height, flags);
            if (m_window) {
                Uint32 rflags = m_config.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
                // A hardware renderer is preferred; the software one is the second try before the
                // window is given up.
                m_renderer = SDL_CreateRenderer(m_window, -1, rflags | SDL_RENDERER_ACCELERATED);
                if (!m_renderer)
                    m_renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_SOFTWARE);
            }
        }
        // A missing renderer covers all three failures: SDL did not start, no window, or no
        // renderer for it. The window and the subsystems are undone here so that the next block
        // can start video again with another driver.
        if (!m_renderer) {
            Log::warn("[App] no window could be opened (%s); drawing off-screen", SDL_GetError());
            if (m_window)
                SDL_DestroyWindow(m_window);
            m_window = nullptr;
            if (m_sdl_video)
                SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER);
            m_sdl_video = false;
            mode = DisplayMode::OFFSCREEN;
        }
    }

    if (mode == DisplayMode::OFFSCREEN || mode == DisplayMode::HEADLESS) {
        // SDL chooses its video driver when the subsystem starts, so the hint has to come before
        // the init call. HEADLESS starts SDL too, because the event queue and timers are still
        // used.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0)
            return make_error(strf("SDL could not start: %s", SDL_GetError()));
        m_sdl_video = true;
    }

    if (mode == DisplayMode::OFFSCREEN) {
        m_surface = SDL_CreateRGBSurfaceWithFormat(0, m_config.width, m_config.height, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!m_surface)
            return make_error(strf("no off-screen surface: %s", SDL_GetError()));
        m_renderer = SDL_CreateSoftwareRenderer(m_surface);
        if (!m_renderer)
            return make_error(strf("no software renderer: %s", SDL_GetError()));
    }

    m_mode = mode;
    // Canvas and renderer exist together or not at all, which is why callers of `render()` test
    // `m_renderer` alone.
    if (m_renderer) {
        // The logical size lets everything draw in 1920x1080 units; SDL scales and letterboxes to
        // the real output.
        SDL_RenderSetLogicalSize(m_renderer, DESIGN_WIDTH, DESIGN_HEIGHT);
        SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
        m_canvas = std::make_unique<Canvas>(m_renderer, m_fonts.get());
        IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    }
    // Keeps SDL from also reporting touches as mouse events, which would make one tap act twice.
    // `translate` drops such events as well.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    m_screen = std::make_unique<Node>("screen");
    m_screen->enter_tree(this);
    // Indexed by the order of `DisplayMode`, so a new enumerator needs an entry here. The first
    // slot stands for AUTO, which has been resolved by now.
    const char* names[] = { "window", "window", "off-screen", "headless" };
    Log::info("[App] display: %s, %dx%d, renderer %s", names[static_cast<int>(m_mode)], m_config.width,
        m_config.height, video_adapter_name().c_str());
    return {};
}

App::~App()
{
    // The tree goes first (its nodes may use services), then the services in
    // reverse order of creation, then the display.
    m_next_screen.reset();
    // The layer roots leave the tree from the top down, and all of them leave before the first is
    // destroyed.
    for (auto it = m_layers.rbegin(); it != m_layers.rend(); ++it)
        it->second->exit_tree();
    m_layers.clear();
    if (m_screen) {
        m_screen->exit_tree();
        m_screen.reset();
    }
    // Popped one at a time because a vector does not promise the order in which `clear()` destroys
    // its elements.
    while (!m_services.empty())
        m_services.pop_back();
    m_service_index.clear();
    m_lifetime.end();
    // The canvas was built on the renderer, and an off-screen renderer draws into the surface,
    // hence canvas, renderer, surface, window.
    m_canvas.reset();
    if (m_renderer)
        SDL_DestroyRenderer(m_renderer);
    if (m_surface)
        SDL_FreeSurface(m_surface);
    if (m_window)
        SDL_DestroyWindow(m_window);
    if (m_sdl_video)
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER);
}

// Sleeps off the rest of the frame only when real time is measured and vsync does not already
// wait. At 60 fps the budget is 16.7 ms, so a frame that took 5 ms is followed by an 11 ms delay
// (the fraction is cut off). With a fixed delta the frames run back to back.
int App::run()
{
    while (!m_quitting) {
        double started = m_clock->now_seconds();
        step();
        bool paced_by_vsync = m_window && m_config.vsync;
        if (m_config.fixed_delta <= 0 && !paced_by_vsync && m_config.max_fps > 0 && !m_quitting) {
            double spent = m_clock->now_seconds() - started;
            double budget = 1.0 / m_config.max_fps;
            if (spent < budget)
                SDL_Delay(static_cast<Uint32>((budget - spent) * 1000.0));
        }
    }
    return m_exit_code;
}

void App::step()
{
    double dt;
    if (m_config.fixed_delta > 0) {
        dt = m_config.fixed_delta;
    } else {
        double now = m_clock->now_seconds();
        // The first frame has no predecessor and gets 0. Later ones are held between 0 and 0.25 s,
        // so a 3 s stall advances timers and animations by a quarter second and a clock that steps
        // back gives 0.
        dt = m_last_clock < 0 ? 0.0 : std::clamp(now - m_last_clock, 0.0, 0.25);
        m_last_clock = now;
    }
    m_last_delta = dt;
    // While this is set, `change_screen` only records its request; it is cleared once the second
    // round of deferred changes is done.
    m_in_frame = true;

    poll_input();
    run_polls();
    update_tree(dt);
    m_scheduler.run_frame(dt);
    apply_deferred();
    // Listeners may free nodes or ask for another screen, and the second `apply_deferred` makes
    // those changes before anything is drawn.
    frame_ending.emit();
    apply_deferred();
    m_in_frame = false;
    if (m_renderer) {
        render();
        SDL_RenderPresent(m_renderer);
    }
    // Time advances after the frame, so `time()` reads 0 throughout the first one.
    m_time += dt;
    ++m_frame_count;
}

// Does not interrupt the current frame; `run()` notices the flag afterwards. Repeated calls log
// once, but the last exit code wins.
void App::quit(int exit_code)
{
    if (!m_quitting)
        Log::info("[App] quit with exit code %d", exit_code);
    m_quitting = true;
    m_exit_code = exit_code;
}

void App::poll_input()
{
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) {
            quit(0);
            continue;
        }
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
            focus_gained.emit();
            continue;
        }
        if (auto event = translate(e))
            dispatch(*event);
    }
    // The list is taken out before dispatching. An event injected by a handler thus waits for the
    // next frame and does not grow the list being walked.
    auto injected = std::move(m_injected);
    m_injected.clear();
    for (auto& event : injected)
        dispatch(event);
}

void App::run_polls()
{
    m_main_thread.drain();
    std::erase_if(m_polls, [](const Poll& p) { return p.owner.expired(); });
    for (size_t i = 0; i < m_polls.size(); ++i)
        if (m_polls[i].owner.alive())
            m_polls[i].fn();
    for (auto& service : m_services)
        service->poll();
}

// Services update ahead of the nodes, so a node sees this frame's service state. A map keeps its
// iterators valid on insertion, so an update may create a layer through `layer()`.
void App::update_tree(double dt)
{
    for (auto& service : m_services)
        service->update(dt);
    if (m_screen)
        m_screen->update(dt);
    for (auto& [number, root] : m_layers)
        root->update(dt);
}

// Runs twice per frame, and directly from `change_screen` between frames. The order is finished
// tasks, then frees, then the screen change.
void App::apply_deferred()
{
    auto finished = std::move(m_finished_tasks);
    m_finished_tasks.clear();
    for (auto& node : finished)
        if (node)
            node->reap_tasks();

    // Freeing can queue more frees (a node's exit handler frees another).
    while (!m_free_queue.empty()) {
        auto queue = std::move(m_free_queue);
        m_free_queue.clear();
        for (auto& weak : queue) {
            // The reference is empty when the node is already gone, for example when it was queued
            // twice or when its parent was queued ahead of it and took it along.
            Node* node = weak.get();
            if (!node)
                continue;
            Node* parent = node->parent();
            if (!parent) {
                // The screen root has no parent to be removed from. It is replaced by an empty
                // node, so that `m_screen` is not left null, and the replacement is announced like
                // any new screen.
                if (node == m_screen.get()) {
                    m_screen->exit_tree();
                    m_screen = std::make_unique<Node>("screen");
                    m_screen->enter_tree(this);
                    top_level_added.emit(*m_screen);
                } else {
                    Log::warn("[App] free_later() on a layer root is ignored");
                    // Clearing the mark matters: `collect_hits` skips queued nodes, so the whole
                    // layer would otherwise stop receiving pointer input.
                    node->m_queued_for_free = false;
                }
                continue;
            }
            // `remove_child` hands over ownership, and the node is destroyed here, with its parent
            // already without it.
            std::unique_ptr<Node> owned = parent->remove_child(*node);
            owned.reset();
        }
    }

    if (m_has_next_screen) {
        m_has_next_screen = false;
        // Captures are dropped for all pointers, those held by layer controls included. The
        // release of a button still held is then routed by hit testing.
        m_pointer_capture.clear();
        m_hovered = {}; // the old screen's controls go without a notice
        if (m_screen)
            m_screen->exit_tree();
        m_screen.reset();
        m_screen = std::move(m_next_screen);
        // `change_screen(nullptr)` is a valid request and yields an empty screen.
        if (!m_screen)
            m_screen = std::make_unique<Node>("screen");
        // The node enters the tree before the signal, so listeners receive one that is already
        // attached.
        m_screen->enter_tree(this);
        top_level_added.emit(*m_screen);
    }
}

// Needs a canvas, so it must not be called headless. The canvas state is reset before clearing and
// again after the last layer.
void App::render()
{
    m_canvas->set_state({}, 1);
    m_canvas->clear({ 0, 0, 0, 255 });
    if (m_screen)
        m_screen->draw(*m_canvas);
    for (auto& [number, root] : m_layers)
        root->draw(*m_canvas);
    m_canvas->set_state({}, 1);
}

void App::change_screen(std::unique_ptr<Node> next)
{
    // A second request before the change is applied destroys the first node, which has then never
    // entered the tree. A reference kept from `open_screen` dies with it.
    m_next_screen = std::move(next);
    // A flag of its own, because a null `m_next_screen` can be a request too.
    m_has_next_screen = true;
    if (!m_in_frame)
        apply_deferred();
}

Node& App::layer(int number)
{
    auto it = m_layers.find(number);
    if (it != m_layers.end())
        return *it->second;
    auto root = std::make_unique<Node>(strf("layer%d", number));
    Node& ref = *root;
    // Stored before `enter_tree`, so code that asks for the same layer while the root enters finds
    // it and does not make a second one.
    m_layers.emplace(number, std::move(root));
    ref.enter_tree(this);
    return ref;
}

// The input order, opposite to drawing: with layers 1 and 10 it gives layer10, layer1, screen.
std::vector<Node*> App::roots_top_first()
{
    std::vector<Node*> roots;
    for (auto it = m_layers.rbegin(); it != m_layers.rend(); ++it)
        roots.push_back(it->second.get());
    if (m_screen)
        roots.push_back(m_screen.get());
    return roots;
}

Node* App::find(std::string_view name)
{
    if (m_screen)
        if (Node* n = m_screen->find(name))
            return n;
    for (auto it = m_layers.rbegin(); it != m_layers.rend(); ++it)
        if (Node* n = it->second->find(name))
            return n;
    return nullptr;
}

Node* App::find_path(std::string_view path)
{
    size_t slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    // Without a slash, `npos + 1` would wrap to 0 and repeat the whole path as the rest, so that
    // case is handled apart. "layer10/a/b" splits into "layer10" and "a/b".
    std::string_view rest = slash == std::string_view::npos ? std::string_view {} : path.substr(slash + 1);
    Node* root = nullptr;
    if (head == "screen") {
        root = m_screen.get();
    } else {
        for (auto& [number, node] : m_layers)
            if (node->name() == head)
                root = node.get();
    }
    return root ? root->find_path(rest) : nullptr;
}

void App::inject(InputEvent event) { m_injected.push_back(std::move(event)); }

void App::set_focus(Control* control)
{
    Control* old = m_focus.get();
    if (old == control)
        return;
    // Set before either notification, so `focused_control()` already gives the new control inside
    // both handlers.
    m_focus = control ? control->weak_as<Control>() : Weak<Control> {};
    if (old)
        old->on_focus_changed(false);
    if (control)
        control->on_focus_changed(true);
}

void App::dispatch(const InputEvent& event)
{
    // Pointer events, the wheel among them, go to the controls under the pointer.
    if (event.is_pointer()) {
        dispatch_pointer(event);
        // After the event has had its effect (a scroll, a panel opened by a click).
        if (!event.is_touch())
            update_hover(event.position);
        return;
    }
    // A focused control that is hidden or cannot process keeps the focus but is passed over, and
    // the event goes on to the unhandled route.
    if (Control* focus = m_focus.get())
        if (focus->is_visible_in_tree() && focus->can_process() && focus->gui_input(event))
            return;
    offer_unhandled(event);
}

// Adds a control before its children, so the list is in drawing order and `hits.back()` is the
// topmost. Children are visited even when the parent was missed or ignores the pointer, since they
// may lie outside it; only clipping, hiding or a pending free cuts off a subtree.
void App::collect_hits(Node& node, Vec2 point, std::vector<Control*>& hits)
{
    if (!node.is_visible() || node.is_queued_for_free())
        return;
    auto* control = dynamic_cast<Control*>(&node);
    bool inside = control && control->has_point(point);
    if (control && inside && control->pointer_policy() != PointerPolicy::IGNORE && control->can_process())
        hits.push_back(control);
    // A node that clips its children hides them outside its rectangle.
    if (node.clips_children()) {
        Vec2 local = node.to_local(point);
        Vec2 size = node.clip_size();
        // The right and bottom edges are outside: a width of 200 accepts x from 0 up to but not
        // including 200.
        if (local.x < 0 || local.y < 0 || local.x >= size.x || local.y >= size.y)
            return;
    }
    for (auto& child : node.children())
        collect_hits(*child, point, hits);
}

// Asks from the nearest ancestor outwards and stops at the first that accepts. Those that decline
// have seen the event as well, which lets them follow a gesture before claiming it.
Control* App::ancestor_taking_over(Control& target, const InputEvent& event)
{
    for (Node* n = target.parent(); n; n = n->parent()) {
        auto* control = dynamic_cast<Control*>(n);
        if (control && control->can_process() && control->on_descendant_pointer(event))
            return control;
    }
    return nullptr;
}

void App::dispatch_pointer(const InputEvent& event)
{
    int64_t pointer = event.is_touch() ? event.finger : -1;
    if (!event.is_touch())
        m_mouse_position = event.position;
    auto captured = m_pointer_capture.find(pointer);
    // The control that took the press gets the moves and the release wherever the pointer has
    // gone. If it no longer exists, the event falls through to ordinary hit testing.
    if (captured != m_pointer_capture.end() && (event.is_move() || event.is_release())) {
        Control* owner = captured->second.get();
        // Erased before any handler runs; on a release, a taker is not given the capture either.
        if (event.is_release())
            m_pointer_capture.erase(captured);
        if (owner) {
            Weak<Control> weak_owner = owner->weak_as<Control>();
            if (Control* taker = ancestor_taking_over(*owner, event)) {
                // The inner control lets go as if released far outside it.
                if (!event.is_release())
                    m_pointer_capture[pointer] = taker->weak_as<Control>();
                // The ancestor's handler may have destroyed the inner control, so it is looked up
                // again through the weak reference.
                if (Control* held = weak_owner.get()) {
                    InputEvent let_go = event;
                    let_go.type = event.is_touch() ? InputType::TOUCH_UP : InputType::MOUSE_UP;
                    let_go.position = { -1e9f, -1e9f };
                    held->gui_input(let_go);
                }
                return;
            }
            owner->gui_input(event);
            return;
        }
    }

    for (Node* root : roots_top_first()) {
        std::vector<Control*> hits;
        collect_hits(*root, event.position, hits);
        // Ancestors of the topmost hit are asked before the hit itself, so one of them can claim
        // even a press; it then holds the capture.
        if (!hits.empty())
            if (Control* taker = ancestor_taking_over(*hits.back(), event)) {
                if (event.is_press())
                    m_pointer_capture[pointer] = taker->weak_as<Control>();
                return;
            }
        // Last drawn is on top: offer in reverse drawing order.
        for (auto it = hits.rbegin(); it != hits.rend(); ++it) {
            Control* control = *it;
            Weak<Control> weak = control->weak_as<Control>();
            bool handled = control->gui_input(event);
            // The handler destroyed its own control. Other raw pointers in `hits` may be dead as
            // well, so the walk ends here.
            if (!weak)
                return;
            // A STOP control ends the search even if it did nothing with the event. Otherwise an
            // unhandled event goes on to the control below and, after the last one, to the next
            // root.
            bool stops = handled || control->pointer_policy() == PointerPolicy::STOP;
            if (stops) {
                if (event.is_press())
                    m_pointer_capture[pointer] = weak;
                return;
            }
        }
    }
    offer_unhandled(event);
}

// Takes the topmost hit of the first root that has one. The tree is searched afresh, so hover
// follows controls that moved or appeared because of the event.
void App::update_hover(Vec2 mouse)
{
    Control* top = nullptr;
    for (Node* root : roots_top_first()) {
        std::vector<Control*> hits;
        collect_hits(*root, mouse, hits);
        if (!hits.empty()) {
            top = hits.back();
            break;
        }
    }
    Control* old = m_hovered.get();
    if (top == old)
        return;
    m_hovered = top ? top->weak_as<Control>() : Weak<Control> {};
    if (old)
        old->mouse_exited.emit();
    // Read back from the weak reference, because a `mouse_exited` listener may have destroyed the
    // new control or changed the hover.
    if (Control* now = m_hovered.get())
        now->mouse_entered.emit();
}

// The signal comes last and its listeners cannot claim the event, so the result is true only when
// a node took it.
bool App::offer_unhandled(const InputEvent& event)
{
    for (Node* root : roots_top_first())
        if (root->unhandled_input(event))
            return true;
    unhandled_input.emit(event);
    return false;
}

void App::add_poll(LifetimeObserver owner, std::function<void()> poll)
{
    m_polls.push_back({ std::move(owner), std::move(poll) });
}

// Holds a weak reference, so a node destroyed in another way before the queue is worked through
// does no harm.
void App::queue_free(Node& node) { m_free_queue.push_back(node.weak()); }

void App::note_finished_task(Weak<Node> node) { m_finished_tasks.push_back(std::move(node)); }

void App::set_fullscreen(bool fullscreen)
{
    // Remembered without a window too, so `is_fullscreen()` reports the wish in the other modes.
    m_fullscreen = fullscreen;
    if (m_window)
        SDL_SetWindowFullscreen(m_window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

std::string App::video_adapter_name() const
{
    if (!m_renderer)
        return "none";
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(m_renderer, &info) != 0)
        return "unknown";
    return info.name ? info.name : "unknown";
}

std::optional<FrameCapture> App::capture()
{
    if (!m_renderer)
        return std::nullopt;
    // Drawn again because a renderer's back buffer is not dependable after presenting.
    render();
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(m_renderer, &w, &h);
    SDL_Rect viewport;
    SDL_RenderGetViewport(m_renderer, &viewport);
    float sx = 1, sy = 1;
    SDL_RenderGetScale(m_renderer, &sx, &sy);
    // The letterboxed canvas area, in output pixels.
    int cw = static_cast<int>(viewport.w * sx + 0.5f), ch = static_cast<int>(viewport.h * sy + 0.5f);
    // SDL reports the viewport in logical units, so it is scaled back: in a 1280x800 window
    // 1920x1080 at 2/3 gives 1280x720. If that comes out empty, the full output size is used.
    if (cw <= 0 || ch <= 0) {
        cw = w;
        ch = h;
    }
    FrameCapture frame;
    frame.width = cw;
    frame.height = ch;
    frame.argb.resize(static_cast<size_t>(cw) * static_cast<size_t>(ch));
    // Four bytes per ARGB8888 pixel with no padding between rows, matching the size of `argb`.
    if (SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, frame.argb.data(), cw * 4) != 0) {
        Log::warn("[App] reading the frame failed: %s", SDL_GetError());
        return std::nullopt;
    }
    return frame;
}

Result<void> App::save_screenshot(const std::string& path)
{
    auto frame = capture();
    if (!frame)
        return make_error("nothing is drawn (headless)");
    // The surface borrows the pixels of `frame` and does not copy them, so `frame` has to live
    // until the surface is freed.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(frame->argb.data(), frame->width, frame->height, 32,
        frame->width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!surface)
        return make_error(strf("no surface for the screenshot: %s", SDL_GetError()));
    int rc = IMG_SavePNG(surface, path.c_str());
    SDL_FreeSurface(surface);
    if (rc != 0)
        return make_error(strf("saving %s failed: %s", path.c_str(), IMG_GetError()));
    return {};
}

} // namespace tlw
