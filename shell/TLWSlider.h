#pragma once
// TLWSlider: the app's horizontal slider, 42 pixels high, drawn from the flat
// UI folder's loading-bar art (a track and a fill) with a drawn orange disc as
// its handle. Either continuous (a range with a step) or notched over a list
// of values, the notches spaced evenly by index along the track.
//
// `value_changed` is emitted only when the pointer or _from_x() changes the
// value (or the notch); setup, _refresh() and direct changes of the public
// fields are quiet. Callers that change the fields, or restyle the handle or
// the fill, call _refresh() afterwards.

#include "runtime/Control.h"
#include "runtime/Image.h"
#include "runtime/ImageRect.h"
#include "runtime/Signal.h"

#include <memory>
#include <vector>

namespace tlw {

class TLWSlider : public Control {
public:
    static constexpr float TRACK_H = 30.0f;
    static constexpr float HANDLE = 42.0f;
    static constexpr Color HANDLE_COLOR { 255, 140, 13, 255 }; // 1.0, 0.55, 0.05
    static constexpr Color HANDLE_RIM { 204, 102, 13, 255 }; // 0.8, 0.4, 0.05
    static constexpr const char* TRACK_ART = "LoadingProgressBG.png";
    static constexpr const char* FILL_ART = "LoadingProgressBGFill.png";

    TLWSlider();
    explicit TLWSlider(std::string name);

    // A continuous slider `width` pixels wide; the value is clamped to the range.
    void setup(double mn, double mx, double v, double st, float width);
    // A notched slider over a copy of `vals` (not empty), at the notch nearest `initial`.
    void setup_notches(const std::vector<double>& vals, double initial, float width);
    // The notch nearest `v`; of two equally near, the lower index.
    int closest_notch(double v) const;
    int notch_index() const { return m_idx; }
    // Sets the value as if the pointer were `x` pixels from the left edge.
    void _from_x(float x);
    // Places the handle and sizes the fill from the current value.
    void _refresh();

    // The handle disc: 42 x 42, orange with a darker rim, transparent outside.
    static Image handle_image();

    std::vector<double> notches;
    double min_v = 0.0;
    double max_v = 1.0;
    double step_v = 1.0;
    double value = 0.0;
    ImageRect* _handle = nullptr;
    ImageRect* _fill = nullptr;

    Signal<double> value_changed;

    float width() const { return m_w; }
    const ImageRect& track() const { return *m_track; }
    bool is_dragging() const { return m_drag; }

protected:
    bool on_gui_input(const InputEvent& event) override;

private:
    void build();
    float fraction() const;

    int m_idx = 0;
    float m_w = 0;
    bool m_drag = false;
    ImageRect* m_track = nullptr;
    std::shared_ptr<Texture> m_htex;
};

} // namespace tlw
