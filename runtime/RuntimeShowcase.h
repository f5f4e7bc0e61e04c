#pragma once
// RuntimeShowcase: one screen with every control and medium of the runtime
// at a fixed place, for looking at them together and for the screenshot
// tests: labels, buttons, toggle, image button and rectangle, nine-patch,
// solid rectangle, progress bar, panel, sliders, spin box, option menu,
// line edits (one masked), a scroll container with a column of buttons,
// grid and row layout, tooltips, toon and shine shading, the 3D view,
// particle bursts (a new one each second), a video background and music
// when given, and a button that speaks when a Speech service is there.
// Every item is a node named as in slots(), placed at its slot's rectangle.

#include "runtime/AudioStream.h"
#include "runtime/Node.h"

#include <memory>
#include <string>
#include <vector>

namespace tlw {

struct ShowcaseOptions {
    std::string video_path; // an Ogg Theora background; a plain colour without
    std::shared_ptr<const AudioStream> music; // looped when there is an Audio service
};

struct ShowcaseSlot {
    const char* name;
    Rect rect; // in design pixels
    bool is_control = true; // false for media drawn around a point (particles)
};

class RuntimeShowcase : public Node {
public:
    explicit RuntimeShowcase(ShowcaseOptions options = {});

    static const std::vector<ShowcaseSlot>& slots();
    static constexpr Color BACKGROUND { 24, 28, 40, 255 };

protected:
    void on_enter() override;

private:
    void build();
    void make_textures();
    void spawn_burst();

    ShowcaseOptions m_options;
    uint64_t m_bursts = 0;
};

} // namespace tlw
