#pragma once
// LoadingBar: a percentage from 0 to 100 shown either over bar art (a frame
// picture with a fill picture revealed from the left through a clipping
// window, never squeezed) or, when either picture is missing, as a plain
// rounded bar. The start screen's download screen and the scene loader's
// panel use it with their own sizes.

#include "runtime/Control.h"
#include "runtime/ImageRect.h"
#include "runtime/Texture.h"
#include "shell/RoundedPanel.h"

#include <memory>

namespace tlw {

struct LoadingBarLook {
    Vec2 frame_size; // the art frame
    Vec2 fill_size; // the fill art inside it, centred
    Vec2 plain_size; // the plain bar
};

class LoadingBar : public Control {
public:
    static constexpr double MAX_VALUE = 100.0;

    LoadingBar(std::string name, std::shared_ptr<Texture> frame, std::shared_ptr<Texture> fill, LoadingBarLook look);

    // Clamped to 0..100.
    void set_value(double value);
    double value() const { return m_value; }
    double max_value() const { return MAX_VALUE; }
    bool is_art() const { return m_clip != nullptr; }
    // The width the fill shows now (art: the clipping window; plain: the fill).
    float fill_width() const;

private:
    double m_value = 0;
    LoadingBarLook m_look;
    Control* m_clip = nullptr;
    RoundedPanel* m_plain_fill = nullptr;
};

} // namespace tlw
