#pragma once
// ReplayLabThresholds: the replay lab's threshold editor, the scrolling
// column in the panel "門檻（拖動＝整段立刻重判）" at (1128, 838), 760 x 216.
// One column per visible lane that has parameters (368 wide side by side,
// 740 when one lane shows): the lane's name, then per parameter its label,
// a slider and a number box with the unit. Under the columns, the rule text
// of those lanes. A change of either control sets the other quietly, hands
// the value to the offline judges and asks for one re-judge pass
// (`on_changed`); the editor is not rebuilt then, so a dragged slider keeps
// its place. It is rebuilt when the lanes are set up or toggled.

#include "runtime/Control.h"
#include "zysb/zysb.h"

#include <functional>
#include <string>
#include <vector>

namespace tlw {

class Label;
class ScrollContainer;
class Slider;
class SpinBox;

// One row of params() of the offline judges.
struct JudgeParam {
    std::string name;
    double value = 0;
    double def = 0;
    double lo = 0;
    double hi = 1;

    static JudgeParam from(const zysb::Record& record);
};

class ReplayLabThresholds : public Control {
public:
    static constexpr Rect RECT { 1128, 838, 760, 216 };
    static constexpr float COLUMN_GAP = 18;
    static constexpr float COLUMN_NARROW = 368;
    static constexpr float COLUMN_WIDE = 740;
    static constexpr float PART_GAP = 10;
    static constexpr float LABEL_W = 126;
    static constexpr float SLIDER_W = 170;
    static constexpr float BOX_W = 118;
    static constexpr float ROW_H = 30;
    static constexpr Color AMBER { 255, 196, 80, 255 };
    static constexpr std::string_view NO_SEMANTICS_TEXT
        = "（這個判定器還沒寫自述——要討論「方法對不對」時我補上）";

    ReplayLabThresholds();

    // Called after a parameter was handed to the judges: run the re-judge
    // pass and refresh the frame.
    std::function<void()> on_changed;

    // Rebuilds the columns and the rule text for the visible lanes. Without
    // judges the columns go and the rule text stays as it was.
    void rebuild(zysb::ZytReplay* replay, const std::vector<std::string>& visible_lanes);
    // Adds the row of one parameter to a column.
    Control& add_param_row(Control& column, const std::string& lane, const JudgeParam& param, float width);

    // Changes a shown parameter as the developer would: both controls, the
    // judges, one re-judge pass. False when no row shows it.
    bool change(const std::string& lane, const std::string& name, double value);

    std::vector<Control*> columns() const;
    // The controls of a shown parameter, or null.
    Slider* slider_of(const std::string& lane, const std::string& name) const;
    SpinBox* box_of(const std::string& lane, const std::string& name) const;
    const Label& semantics() const { return *m_semantics; }
    ScrollContainer& scroll() { return *m_scroll; }

    // The slider's step for a range: 1 above 20, 0.01 above 1, else 0.005.
    static double step_of(double lo, double hi);
    // The row's label: the v3 names of difficulty and enter, else the
    // parameter's label, else its name.
    static std::string label_of(const std::string& lane, const std::string& name);
    // The label's hover text, five lines.
    static std::string tooltip_of(const JudgeParam& param);
    // The rule text of the lanes shown with parameters.
    static std::string semantics_text(const std::vector<std::string>& lanes);

private:
    struct Shown {
        std::string lane;
        std::string name;
        Slider* slider = nullptr;
        SpinBox* box = nullptr;
    };

    void changed(const std::string& lane, const std::string& name, double value);
    const Shown* shown(const std::string& lane, const std::string& name) const;

    zysb::ZytReplay* m_replay = nullptr;
    ScrollContainer* m_scroll = nullptr;
    Control* m_columns = nullptr;
    Label* m_semantics = nullptr;
    std::vector<Shown> m_shown; // the rows of the current columns
    bool m_guard = false; // raised while a slider and its box update each other
};

} // namespace tlw
