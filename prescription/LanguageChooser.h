#pragma once
// LanguageChooser: the prescription screen's language chooser, a full-canvas
// element named "LangChooser". A black catcher at 35 % takes every pointer
// event, and any press on it closes the chooser; above it a cream card
// (radius 28, a soft shadow 18 wide at 25 %) 520 wide and 120 + 96 n + 30
// high for n languages, centred on the canvas, with the three-language title
// at 26 from its top and one button per language of LANG_CHOICES, each
// reading the language's own name, "✓ " in front for the current locale.
//
// Pressing a language (or the catcher) removes the chooser; a language then
// emits `chosen` with its code. What a choice does is the screen's business.

#include "runtime/Control.h"
#include "runtime/Signal.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace tlw {

class Label;
class TlwButton;

class LanguageChooser : public Control {
public:
    static constexpr const char* NAME = "LangChooser";

    struct Choice {
        std::string_view code; // a locale of the translations table
        std::string_view name; // the language's own name
    };
    static constexpr std::array<Choice, 3> LANG_CHOICES { {
        { "zh_TW", "中文" },
        { "en", "English" },
        { "th", "ไทย" },
    } };
    static constexpr const char* CURRENT_MARK = "✓ ";

    static constexpr Color CREAM { 252, 245, 230, 255 }; // 0.99, 0.96, 0.9
    static constexpr Color TEXT { 64, 51, 38, 255 };
    static constexpr float CATCHER_OPACITY = 0.35f;
    static constexpr float CARD_W = 520;
    static constexpr float CARD_RADIUS = 28;
    static constexpr float SHADOW_SIZE = 18;
    static constexpr float SHADOW_ALPHA = 0.25f;
    static constexpr float TITLE_TOP = 26;
    static constexpr int TITLE_FONT_SIZE = 30;
    static constexpr Vec2 BUTTON_SIZE { 360, 76 };
    static constexpr float BUTTON_X = 80;
    static constexpr float BUTTON_TOP = 100;
    static constexpr float BUTTON_PITCH = 96;
    static constexpr int BUTTON_FONT_SIZE = 32;

    static float card_height(size_t count) { return 120 + BUTTON_PITCH * float(count) + 30; }

    // `current_locale`: the locale whose button carries the mark; `title`: the card's title.
    LanguageChooser(std::string current_locale, std::string title);

    const std::string& current_locale() const { return m_current; }
    // The card, its title and its buttons are built when the chooser enters the tree.
    Control& card() const { return *m_card; }
    const Label& title() const { return *m_title; }
    // The language buttons in the order of LANG_CHOICES.
    const std::vector<TlwButton*>& buttons() const { return m_buttons; }
    // The text a language's button reads.
    std::string button_text(const Choice& choice) const;

    // Removes the chooser (at the end of the frame).
    void close();

    // A language was pressed; the chooser is already closing.
    Signal<std::string> chosen;

protected:
    void on_enter() override;

private:
    void dress();

    std::string m_current;
    std::string m_title_text;
    bool m_dressed = false;
    Control* m_card = nullptr;
    Label* m_title = nullptr;
    std::vector<TlwButton*> m_buttons;
};

} // namespace tlw
