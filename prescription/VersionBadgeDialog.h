#pragma once
// VersionBadgeDialog: the laboratory build's update dialog, opened by the
// version badge on overlay layer 95. A full-screen black dim at 72 % takes
// every pointer event; on it a centred dark card (at least 840 wide) stacks,
// 16 apart, the title "VazudiZiv 更新", the info line, the steps line and a
// centred row of "前往下載" (hidden until a newer build is found) and
// "關閉". The card grows with its wrapped lines but never beyond the canvas:
// long lines are cut at the card's edge.
//
// The dialog only shows what it is told; the badge runs the check and says
// what to show. "關閉" removes the dialog; "前往下載" calls on_download.

#include "runtime/Control.h"

#include <functional>
#include <string>

namespace tlw {

class Button;
class Label;
class RoundedPanel;
class SolidRect;

class VersionBadgeDialog : public Control {
public:
    static constexpr int LAYER = 95;
    static constexpr float DIM_OPACITY = 0.72f;
    static constexpr float MIN_CARD_WIDTH = 840;
    static constexpr float MARGIN_X = 40; // left and right inside the card
    static constexpr float MARGIN_Y = 26; // top and bottom inside the card
    static constexpr float SPACING = 16; // between the card's rows
    static constexpr float BUTTON_GAP = 20;
    static constexpr float SCREEN_MARGIN = 20; // the card stays this far inside the canvas
    static constexpr Color CARD { 26, 28, 36, 247 }; // 0.1, 0.11, 0.14 at 0.97
    static constexpr Color TITLE { 255, 153, 51, 255 };
    static constexpr Color STEPS { 170, 170, 170, 255 };
    static constexpr const char* CHECKING = "檢查中…";

    VersionBadgeDialog();

    void set_info(std::string text);
    void set_steps(std::string text);
    void show_download();
    void close();

    const Label& title() const { return *m_title; }
    const Label& info() const { return *m_info; }
    const Label& steps() const { return *m_steps; }
    Button& download_button() { return *m_download; }
    Button& close_button() { return *m_close; }
    const RoundedPanel& card() const { return *m_card; }

    std::function<void()> on_download;

protected:
    void on_enter() override;

private:
    void relayout();

    SolidRect* m_dim = nullptr;
    RoundedPanel* m_card = nullptr;
    Label* m_title = nullptr;
    Label* m_info = nullptr;
    Label* m_steps = nullptr;
    Button* m_download = nullptr;
    Button* m_close = nullptr;
};

} // namespace tlw
