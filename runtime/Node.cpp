/*
 * Keeps a tree of owned nodes and carries entering, leaving, updates, drawing, input and tasks
 * through it. m_app marks a node as in the tree; it is set parent first on the way in and cleared
 * children first on the way out. Opacity, pause mode, theme and global transform are not cached
 * but worked out by walking m_parent upwards. A task passes from start() through launch(), is
 * marked finished by its callback and is destroyed later by reap_tasks().
 */
#include "runtime/Node.h"

#include "runtime/App.h"
#include "runtime/Canvas.h"
#include "runtime/Log.h"

#include <algorithm>
#include <cassert>

namespace tlw {

Node::Node() = default;

Node::Node(std::string name)
    : m_name(std::move(name))
{
}

Node::~Node()
{
    // Observers see the node gone before anything of it is torn down.
    m_lifetime.end();
}

Node& Node::add_child(std::unique_ptr<Node> child)
{
    assert(child && "add_child(nullptr)");
    assert(!child->m_parent && "a node has one parent");
    Node& ref = *child;
    ref.m_parent = this;
    m_children.push_back(std::move(child));
    // Below a node outside the tree the child is only linked; it enters when that node does.
    if (m_app) {
        ref.enter_tree(m_app);
        if (!m_parent && this != m_app->screen())
            m_app->top_level_added.emit(ref); // a global element on a layer
    }
    return ref;
}

std::unique_ptr<Node> Node::remove_child(Node& child)
{
    auto it = std::find_if(m_children.begin(), m_children.end(), [&](auto& c) { return c.get() == &child; });
    if (it == m_children.end())
        return nullptr;
    std::unique_ptr<Node> owned = std::move(*it);
    m_children.erase(it);
    // on_exit() still sees the old parent here, although the parent's list no longer holds the
    // child.
    if (owned->m_app)
        owned->exit_tree();
    owned->m_parent = nullptr;
    return owned;
}

void Node::free_later()
{
    if (m_queued_for_free)
        return;
    // The flag prevents a second entry in the App's queue. Outside the tree only the flag is set,
    // and enter_tree() does the queueing later.
    m_queued_for_free = true;
    if (m_app)
        m_app->queue_free(*this);
}

size_t Node::index_in_parent() const
{
    if (!m_parent)
        return 0;
    auto& siblings = m_parent->m_children;
    for (size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == this)
            return i;
    return 0;
}

void Node::move_to_front()
{
    if (!m_parent)
        return;
    auto& siblings = m_parent->m_children;
    size_t i = index_in_parent();
    std::unique_ptr<Node> self = std::move(siblings[i]);
    siblings.erase(siblings.begin() + static_cast<std::ptrdiff_t>(i));
    siblings.push_back(std::move(self));
}

void Node::move_to_back()
{
    if (!m_parent)
        return;
    auto& siblings = m_parent->m_children;
    size_t i = index_in_parent();
    std::unique_ptr<Node> self = std::move(siblings[i]);
    siblings.erase(siblings.begin() + static_cast<std::ptrdiff_t>(i));
    siblings.insert(siblings.begin(), std::move(self));
}

Node* Node::find(std::string_view name)
{
    if (m_name == name)
        return this;
    for (auto& child : m_children)
        if (Node* found = child->find(name))
            return found;
    return nullptr;
}

Node* Node::find_path(std::string_view path)
{
    // Each round matches one part against direct children only, first match wins:
    // "panel/ok_button" finds "panel" here, then "ok_button" below it. A missing part gives null,
    // an empty path this node.
    Node* node = this;
    while (node && !path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        Node* next = nullptr;
        for (auto& child : node->m_children)
            if (child->m_name == part) {
                next = child.get();
                break;
            }
        node = next;
        path = slash == std::string_view::npos ? std::string_view {} : path.substr(slash + 1);
    }
    return node;
}

PauseMode Node::effective_pause_mode() const
{
    for (const Node* n = this; n; n = n->m_parent)
        if (n->m_pause_mode != PauseMode::INHERIT)
            return n->m_pause_mode;
    return PauseMode::STOP;
}

bool Node::can_process() const
{
    if (!m_app)
        return false;
    return !m_app->is_paused() || effective_pause_mode() == PauseMode::KEEP_RUNNING;
}

Transform2D Node::local_transform() const
{
    // Applied right to left, so the pivot point lands exactly on m_position. With position (100,
    // 50), pivot (10, 10), scale 2 and no rotation, local (0, 0) becomes (-10, -10), then (-20,
    // -20), then (80, 30).
    return Transform2D::translation(m_position) * Transform2D::rotation(m_rotation) * Transform2D::scaling(m_scale)
        * Transform2D::translation(Vec2 { -m_pivot.x, -m_pivot.y });
}

Transform2D Node::global_transform() const
{
    Transform2D t = local_transform();
    for (const Node* p = m_parent; p; p = p->m_parent)
        t = p->local_transform() * t;
    return t;
}

bool Node::is_visible_in_tree() const
{
    for (const Node* n = this; n; n = n->m_parent)
        if (!n->m_visible)
            return false;
    return true;
}

float Node::effective_opacity() const
{
    float o = 1;
    for (const Node* n = this; n; n = n->m_parent)
        o *= n->m_opacity;
    return o;
}

void Node::set_theme(Theme theme) { m_theme = std::make_unique<Theme>(std::move(theme)); }

ResolvedTheme Node::resolved_theme() const
{
    ResolvedTheme out;
    bool font = false, size = false, color = false;
    // Each field is settled separately, so the font may come from one ancestor and the size from
    // another. The walk ends early once all three are found.
    for (const Node* n = this; n && !(font && size && color); n = n->m_parent) {
        const Theme* t = n->m_theme.get();
        if (!t)
            continue;
        if (!font && t->font) {
            out.font = *t->font;
            font = true;
        }
        if (!size && t->font_size) {
            out.font_size = *t->font_size;
            size = true;
        }
        if (!color && t->text_color) {
            out.text_color = *t->text_color;
            color = true;
        }
    }
    return out;
}

Scheduler::TimerId Node::after(double seconds, std::function<void()> fn)
{
    assert(m_app && "after() on a node outside the tree");
    return m_app->scheduler().add_timer(m_lifetime.observe(), seconds, std::move(fn));
}

void Node::cancel_timer(Scheduler::TimerId id)
{
    if (m_app)
        m_app->scheduler().cancel_timer(id);
}

void Node::start(Task<void> task)
{
    if (!task.valid())
        return;
    // Outside the tree there is no scheduler to run on, so the task waits for enter_tree().
    if (!m_app) {
        m_waiting_tasks.push_back(std::move(task));
        return;
    }
    auto root = std::make_unique<RootTask>();
    root->task = std::move(task);
    launch(std::move(root));
}

void Node::launch(std::unique_ptr<RootTask> root)
{
    RootTask* r = root.get();
    auto handle = r->task.handle();
    auto& promise = handle.promise();
    promise.context = TaskContext { &m_app->scheduler(), weak(), r->anchor.observe() };
    Weak<Node> self = weak();
    // The callback runs from within the coroutine, so it only marks the root and notifies the App;
    // destroying the task here would free a frame still in use. r stays valid when m_tasks grows
    // because the vector holds pointers.
    promise.on_root_done = [r, self, app = m_app] {
        r->finished = true;
        if (self)
            app->note_finished_task(self);
    };
    // Stored before resuming, since the task may finish or start further tasks during this first
    // run.
    m_tasks.push_back(std::move(root));
    handle.resume();
}

size_t Node::running_tasks() const
{
    size_t n = m_waiting_tasks.size();
    for (auto& root : m_tasks)
        n += root->finished ? 0 : 1;
    return n;
}

void Node::reap_tasks()
{
    // Errors are reported after the finished tasks are gone, so that a handler
    // may start new tasks.
    std::vector<std::string> errors;
    std::erase_if(m_tasks, [&](const std::unique_ptr<RootTask>& root) {
        if (!root->finished)
            return false;
        // The exception lives in the promise, which goes with the root, so its text is copied out
        // first.
        if (auto error = root->task.handle().promise().error) {
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                errors.emplace_back(e.what());
            } catch (...) {
                errors.emplace_back("unknown error");
            }
        }
        return true;
    });
    for (auto& what : errors) {
        Log::error("[Task] a task of node '%s' failed: %s", m_name.c_str(), what.c_str());
        on_task_failed(what);
    }
}

void Node::enter_tree(App* app)
{
    m_app = app;
    // Catches a free_later() made while the node was outside the tree.
    if (m_queued_for_free)
        app->queue_free(*this);
    on_enter();
    // Moved out before the loop because start() appends to m_waiting_tasks again if the node has
    // left the tree meanwhile.
    auto waiting = std::move(m_waiting_tasks);
    m_waiting_tasks.clear();
    for (auto& task : waiting)
        start(std::move(task));
    // Children added by on_enter() or by a task have already entered through add_child(); the
    // m_app test keeps them from entering twice.
    for (size_t i = 0; i < m_children.size(); ++i)
        if (!m_children[i]->m_app)
            m_children[i]->enter_tree(app);
}

void Node::exit_tree()
{
    for (auto& child : m_children)
        if (child->m_app)
            child->exit_tree();
    // Runs while m_app is still set, so on_exit() can reach the App.
    on_exit();
    m_app = nullptr;
}

void Node::update(double dt)
{
    // A node waiting to be freed holds back its whole subtree, whereas a paused one skips only its
    // own on_update(), as a child may be KEEP_RUNNING.
    if (m_queued_for_free)
        return;
    if (can_process())
        on_update(dt);
    // Children added during the loop are updated this frame too; indices stay
    // valid because removal is deferred.
    for (size_t i = 0; i < m_children.size(); ++i)
        m_children[i]->update(dt);
}

void Node::draw(Canvas& canvas)
{
    // The ancestors are walked once here; draw_subtree() then hands the combined values down.
    Transform2D parent_transform = m_parent ? m_parent->global_transform() : Transform2D {};
    float parent_opacity = m_parent ? m_parent->effective_opacity() : 1.f;
    draw_subtree(canvas, parent_transform, parent_opacity);
}

void Node::draw_subtree(Canvas& canvas, const Transform2D& parent_transform, float parent_opacity)
{
    if (!m_visible)
        return;
    Transform2D transform = parent_transform * local_transform();
    float opacity = parent_opacity * m_opacity;
    // Opacity multiplies downwards, so no descendant could show either.
    if (opacity <= 0)
        return;
    canvas.set_state(transform, opacity);
    on_draw(canvas);
    // Read once so that push and pop stay paired even if a child's drawing changes the flag. The
    // node's own on_draw() has already run and is not clipped by it.
    bool clip = m_clip_children;
    if (clip)
        canvas.push_clip(transform, Rect { 0, 0, clip_size().x, clip_size().y });
    for (size_t i = 0; i < m_children.size(); ++i)
        m_children[i]->draw_subtree(canvas, transform, opacity);
    if (clip)
        canvas.pop_clip();
}

bool Node::unhandled_input(const InputEvent& event)
{
    if (!m_visible || m_queued_for_free)
        return false;
    // Last child first, the reverse of the draw order, so the topmost node gets the event first.
    for (size_t i = m_children.size(); i-- > 0;)
        if (m_children[i]->unhandled_input(event))
            return true;
    // Pause is tested only for this node's own handler; the children were asked regardless.
    return can_process() && on_unhandled_input(event);
}

} // namespace tlw
