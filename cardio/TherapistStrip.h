#pragma once
// TherapistStrip: the therapist strip "therapist_strip", a rounded bar 70 px
// high at the top right (right edge at x 1810, top at y 24) with a label and
// a row of chips with which a therapist standing by answers for the patient.
// It grows to the left from its fixed right edge. At most one chip is on.
// The layout needs the fonts, so a strip set up before it enters the tree is
// laid out when it enters.

#include "runtime/Control.h"
#include "runtime/Signal.h"

#include <string>
#include <vector>

namespace tlw {

class Label;
class RoundedPanel;
class TherapistChip;

struct ChipSpec {
    std::string id;
    std::string label; // the id when empty
};

class TherapistStrip : public Control {
public:
    static constexpr float RIGHT_EDGE = 1810;
    static constexpr float TOP = 24;
    static constexpr float HEIGHT = 70;
    static constexpr int LABEL_SIZE = 26;

    TherapistStrip();

    // Replaces everything built before with the panel, the label and the chips.
    void setup(const std::vector<ChipSpec>& chips, const std::string& label = "");
    // That chip on, every other off; an unknown id turns all off.
    void set_on(const std::string& id);
    const std::string& on_id() const { return m_on; }

    const std::vector<TherapistChip*>& chips() const { return m_chips; }
    Label* label() const { return m_label; }

    Signal<const std::string&> pressed;

protected:
    void on_enter() override;

private:
    void lay_out();

    RoundedPanel* m_panel = nullptr;
    Label* m_label = nullptr;
    std::vector<TherapistChip*> m_chips;
    std::string m_on;
};

} // namespace tlw
