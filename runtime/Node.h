#pragma once
// Node: one element of the screen tree. A parent owns its children; add<T>()
// creates one in place. Removal is deferred: free_later() marks the node and
// the App frees it at the end of the frame, after update and before draw.
// Other code keeps Weak<Node> handles (weak()), which read null once the node
// is gone.
//
// Per frame, for every node in the tree that runs (see pause below): update()
// calls on_update(dt) parent first, then the children in order. Drawing goes
// parent first, children in order, so later siblings draw on top; a hidden
// node hides its subtree, and opacity multiplies down the tree.
//
// Pause: PauseMode::INHERIT takes the parent's mode (the root stops), STOP is
// held by the whole-app pause, KEEP_RUNNING goes on while paused. Tasks
// started here and their waits belong to the node and die with it; one-shot
// timers (after()) belong to it too but are never held by the pause.

#include "runtime/Geometry.h"
#include "runtime/InputEvent.h"
#include "runtime/Lifetime.h"
#include "runtime/Scheduler.h"
#include "runtime/Task.h"
#include "runtime/Theme.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tlw {

class App;
class Canvas;

enum class PauseMode { INHERIT, STOP, KEEP_RUNNING };

class Node {
public:
    Node();
    explicit Node(std::string name);
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // Tree.
    template<typename T, typename... Args>
    T& add(Args&&... args)
    {
        auto child = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *child;
        add_child(std::move(child));
        return ref;
    }
    Node& add_child(std::unique_ptr<Node> child);
    // Takes a child out of the tree at once (for moving it elsewhere).
    std::unique_ptr<Node> remove_child(Node& child);
    void free_later();
    bool is_queued_for_free() const { return m_queued_for_free; }

    Node* parent() const { return m_parent; }
    const std::vector<std::unique_ptr<Node>>& children() const { return m_children; }
    size_t index_in_parent() const;
    void move_to_front(); // last among its siblings: drawn on top
    void move_to_back(); // first among its siblings: drawn below them
    const std::string& name() const { return m_name; }
    void set_name(std::string name) { m_name = std::move(name); }
    // The first node of the subtree (this one included) with the name, depth first.
    Node* find(std::string_view name);
    // A path of names from this node's children down, "panel/ok_button".
    Node* find_path(std::string_view path);
    template<typename T>
    T* find_as(std::string_view name)
    {
        return dynamic_cast<T*>(find(name));
    }

    Weak<Node> weak() { return Weak<Node>(this, m_lifetime.observe()); }
    template<typename T>
    Weak<T> weak_as()
    {
        return Weak<T>(dynamic_cast<T*>(this), m_lifetime.observe());
    }
    const Lifetime& lifetime() const { return m_lifetime; }

    App* app() const { return m_app; }
    bool is_in_tree() const { return m_app != nullptr; }

    // Pause.
    void set_pause_mode(PauseMode mode) { m_pause_mode = mode; }
    PauseMode pause_mode() const { return m_pause_mode; }
    // The mode after inheritance: STOP or KEEP_RUNNING.
    PauseMode effective_pause_mode() const;
    // Whether the node's update, waits and tweens run this frame.
    bool can_process() const;

    // Transform: position, then rotation (radians) and scale about the pivot.
    Vec2 position() const { return m_position; }
    void set_position(Vec2 p) { m_position = p; }
    Vec2 scale() const { return m_scale; }
    void set_scale(Vec2 s) { m_scale = s; }
    float rotation() const { return m_rotation; }
    void set_rotation(float radians) { m_rotation = radians; }
    Vec2 pivot() const { return m_pivot; }
    void set_pivot(Vec2 p) { m_pivot = p; }
    Transform2D local_transform() const;
    Transform2D global_transform() const;
    Vec2 to_local(Vec2 global_point) const { return global_transform().inverse().apply(global_point); }

    // Visibility and opacity, inherited by the subtree.
    bool is_visible() const { return m_visible; }
    void set_visible(bool visible) { m_visible = visible; }
    void show() { m_visible = true; }
    void hide() { m_visible = false; }
    bool is_visible_in_tree() const;
    float opacity() const { return m_opacity; }
    void set_opacity(float opacity) { m_opacity = opacity < 0 ? 0 : (opacity > 1 ? 1 : opacity); }
    float effective_opacity() const;

    // Children drawn clipped to the rectangle (0, 0, clip size) of this node.
    void set_clip_children(bool clip) { m_clip_children = clip; }
    bool clips_children() const { return m_clip_children; }
    virtual Vec2 clip_size() const { return {}; }

    // Theme (font, size, text colour) for the controls of the subtree; a
    // field this node leaves unset comes from the nearest ancestor setting it.
    void set_theme(Theme theme);
    const Theme* theme() const { return m_theme.get(); }
    ResolvedTheme resolved_theme() const;

    // Timers and tasks.
    Scheduler::TimerId after(double seconds, std::function<void()> fn);
    void cancel_timer(Scheduler::TimerId id);
    // Starts a task owned by this node; it runs to its first wait at once when
    // the node is in the tree, else when the node enters it.
    void start(Task<void> task);
    template<typename T, typename F>
    void start(Task<T> task, F on_done)
    {
        start(deliver(std::move(task), std::move(on_done)));
    }
    size_t running_tasks() const;

    // Frame entry points, called by the App (and by parents down the tree).
    void update(double dt);
    void draw(Canvas& canvas);
    // Offers an event that no control under the pointer took (keys, unclaimed
    // pointer events) to the subtree, last child first; true when handled.
    bool unhandled_input(const InputEvent& event);

protected:
    virtual void on_enter() { }
    virtual void on_exit() { }
    virtual void on_update(double dt) { (void)dt; }
    virtual void on_draw(Canvas& canvas) { (void)canvas; }
    virtual bool on_unhandled_input(const InputEvent& event)
    {
        (void)event;
        return false;
    }
    // A root task of this node ended with an error (already logged).
    virtual void on_task_failed(const std::string& what) { (void)what; }

private:
    friend class App;

    struct RootTask {
        Task<void> task;
        Lifetime anchor;
        bool finished = false;
    };

    template<typename T, typename F>
    static Task<void> deliver(Task<T> task, F on_done)
    {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            on_done();
        } else {
            on_done(co_await std::move(task));
        }
    }

    void enter_tree(App* app);
    void exit_tree();
    void launch(std::unique_ptr<RootTask> root);
    void reap_tasks();
    void draw_subtree(Canvas& canvas, const Transform2D& parent_transform, float parent_opacity);

    Lifetime m_lifetime;
    std::string m_name;
    Node* m_parent = nullptr;
    App* m_app = nullptr;
    std::vector<std::unique_ptr<Node>> m_children;
    bool m_queued_for_free = false;
    PauseMode m_pause_mode = PauseMode::INHERIT;
    Vec2 m_position;
    Vec2 m_scale { 1, 1 };
    float m_rotation = 0;
    Vec2 m_pivot;
    bool m_visible = true;
    float m_opacity = 1;
    bool m_clip_children = false;
    std::unique_ptr<Theme> m_theme;
    std::vector<Task<void>> m_waiting_tasks;
    std::vector<std::unique_ptr<RootTask>> m_tasks;
};

} // namespace tlw
