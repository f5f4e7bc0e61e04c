#pragma once
// BoxContainer: lays its visible child controls out in a row (HBox) or a
// column (VBox), in child order, `separation` apart, keeping each child's own
// size. Across the row they line up at the start, centre or end. The box
// takes the size of what it holds unless told to keep its own. Layout runs
// every update and before drawing, so children added or resized show at
// their place in the same frame; arrange() runs it at once.
// Other nodes among the children (players, particles) are left where they are.

#include "runtime/Control.h"

namespace tlw {

enum class BoxAlign { START, CENTER, END };

class BoxContainer : public Control {
public:
    void set_separation(float pixels) { m_separation = pixels; }
    float separation() const { return m_separation; }
    void set_align(BoxAlign align) { m_align = align; }
    // Keep the size set on the box instead of fitting the children.
    void set_fit_content(bool fit) { m_fit = fit; }

    void arrange();

protected:
    BoxContainer(std::string name, bool horizontal);
    void on_update(double dt) override;
    void on_draw(Canvas& canvas) override;

private:
    bool m_horizontal;
    float m_separation = 12;
    BoxAlign m_align = BoxAlign::START;
    bool m_fit = true;
};

} // namespace tlw
