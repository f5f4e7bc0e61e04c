/*
 * Moves the keyboard focus by walking the whole tree from its root on each key press, so no list
 * has to be kept up to date as nodes come and go.
 */
#include "runtime/FocusChain.h"

#include "runtime/Control.h"

#include <SDL.h>

#include <algorithm>
#include <vector>

namespace tlw {

namespace {

void collect_focusable(Node& node, std::vector<Control*>& out)
{
    // This skips the whole subtree, whereas a control that merely cannot take focus still has its
    // children visited.
    if (!node.is_visible() || node.is_queued_for_free())
        return;
    if (auto* control = dynamic_cast<Control*>(&node); control && control->is_focusable() && control->can_process())
        out.push_back(control);
    for (auto& child : node.children())
        collect_focusable(*child, out);
}

} // namespace

bool move_focus(Control& from, bool backwards)
{
    Node* root = &from;
    while (root->parent())
        root = root->parent();
    std::vector<Control*> chain;
    collect_focusable(*root, chain);
    if (chain.empty())
        return false;
    auto it = std::find(chain.begin(), chain.end(), &from);
    size_t at = it == chain.end() ? 0 : size_t(it - chain.begin());
    size_t count = chain.size();
    // Adding count before subtracting keeps the unsigned value from wrapping: from 0 of 3,
    // backwards gives 2. If `from` is not in the chain, the move starts at its first or last
    // control.
    size_t next = it == chain.end() ? (backwards ? count - 1 : 0) : (backwards ? (at + count - 1) % count : (at + 1) % count);
    if (chain[next] == &from)
        return false;
    chain[next]->grab_focus();
    return true;
}

bool handle_focus_keys(Control& focused, const InputEvent& event)
{
    if (event.type != InputType::KEY_DOWN || event.key != SDLK_TAB)
        return false;
    move_focus(focused, (event.modifiers & KMOD_SHIFT) != 0);
    return true;
}

} // namespace tlw
