/*
 * Provides three small nodes that let tests see what the runtime does to them: one counts updates
 * and notes entering and leaving the tree, one paints a plain rectangle, and one records the input
 * that reaches it. Two of them can write their names into a journal owned by the test; sharing one
 * journal between nodes shows the order across them.
 */
#pragma once
// Small nodes the runtime tests share.

#include "runtime/Canvas.h"
#include "runtime/Control.h"

#include <functional>
#include <string>
#include <vector>

namespace tlw::test {

// Counts its updates and records its enter and exit notifications.
class CountingNode : public Node {
public:
    explicit CountingNode(std::string name = "counting", std::vector<std::string>* journal = nullptr)
        : Node(std::move(name))
        , m_journal(journal)
    {
    }
    int updates = 0;
    double seconds = 0;

protected:
    void on_enter() override
    {
        if (m_journal)
            m_journal->push_back("enter " + name());
    }
    void on_exit() override
    {
        if (m_journal)
            m_journal->push_back("exit " + name());
    }
    void on_update(double dt) override
    {
        ++updates;
        seconds += dt;
    }

private:
    // Not owned and may be null, which turns the recording off. The vector must outlive the node,
    // since on_exit can still write to it.
    std::vector<std::string>* m_journal;
};

// A filled rectangle of one colour.
class RectNode : public Control {
public:
    RectNode(std::string name, Rect rect, Color color)
        : Control(std::move(name))
        , color(color)
    {
        set_rect(rect);
    }
    Color color;

protected:
    // Drawing is in the control's own coordinates, so the fill starts at 0, 0 and not at the
    // position of the rectangle.
    void on_draw(Canvas& canvas) override { canvas.fill_rect({ 0, 0, size().x, size().y }, color); }
};

// A control that records what reached it and answers with `handles`.
class ProbeControl : public Control {
public:
    ProbeControl(std::string name, Rect rect, std::vector<std::string>* journal, bool handles = true)
        : Control(std::move(name))
        , handles(handles)
        , m_journal(journal)
    {
        set_rect(rect);
    }
    // The answer given for each event, counted or not. It is public, so a test can change it
    // between events.
    bool handles;
    int presses = 0;
    int releases = 0;

protected:
    bool on_gui_input(const InputEvent& event) override
    {
        if (event.is_press())
            ++presses;
        if (event.is_release())
            ++releases;
        // Releases are counted but not written down, so the journal lists presses alone.
        if (event.is_press() && m_journal)
            m_journal->push_back(name());
        return handles;
    }

private:
    std::vector<std::string>* m_journal;
};

} // namespace tlw::test
