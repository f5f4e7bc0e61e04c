/*
 * Feeds text and editing keys to a LineEdit through the harness and checks its text, caret, focus
 * and signals. EditStage records each changed and submitted value, so a test can compare the whole
 * sequence of edits. Typed text is taken only while the edit has the focus, so tests click it or
 * call grab_focus first.
 */
#include "runtime/App.h"
#include "runtime/LineEdit.h"
#include "tests/support/AppHarness.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace tlw::test {

namespace {

// The whole string travels in one event and so raises a single text_changed, however many
// characters it holds.
void type(AppHarness& h, const std::string& text)
{
    InputEvent e;
    e.type = InputType::TEXT;
    e.text = text;
    h.inject(e);
    h.step();
}

// The harness has to stay the first member: members are built in declaration order, and edit is
// created from it.
struct EditStage {
    AppHarness h;
    LineEdit& edit = h.screen().add<LineEdit>("password", "Password");
    std::vector<std::string> changes, submits;
    EditStage()
    {
        edit.set_rect({ 200, 200, 480, 64 });
        edit.text_changed.connect([this](const std::string& t) { changes.push_back(t); });
        edit.submitted.connect([this](const std::string& t) { submits.push_back(t); });
    }
};

} // namespace

TEST(LineEdit, AMaskedEditShowsDotsButGivesTheTypedText)
{
    EditStage s;
    s.edit.set_masked(true);
    s.h.click({ 300, 230 });
    ASSERT_TRUE(s.edit.has_focus());
    EXPECT_TRUE(SDL_IsTextInputActive()) << "text input is on while focused";
    type(s.h, "s3cr");
    type(s.h, "ét");
    EXPECT_EQ(s.edit.text(), "s3cr\xc3\xa9t");
    // The text is 7 bytes long but has 6 characters, as é takes two bytes; the mask shows one dot
    // per character.
    EXPECT_EQ(s.edit.displayed_text(), "\u2022\u2022\u2022\u2022\u2022\u2022");
    s.h.key(SDLK_RETURN);
    EXPECT_EQ(s.submits, (std::vector<std::string> { "s3cr\xc3\xa9t" }));

    // The dots, not the text, are what is drawn: an unmasked copy draws differently.
    auto masked_frame = s.h.capture();
    s.edit.set_masked(false);
    auto plain_frame = s.h.capture();
    int differing = 0;
    for (int y = 200; y < 264; ++y)
        for (int x = 200; x < 680; ++x)
            differing += !(masked_frame.pixel(x, y) == plain_frame.pixel(x, y));
    EXPECT_GT(differing, 50);

    s.edit.release_focus();
    EXPECT_FALSE(SDL_IsTextInputActive());
}

TEST(LineEdit, EditingKeysWorkOnWholeCharacters)
{
    EditStage s;
    s.edit.grab_focus();
    type(s.h, "日本語");
    // Typing leaves the caret at the end, so this puts it between 本 and 語. Caret moves raise no
    // text_changed.
    s.h.key(SDLK_LEFT);
    s.h.key(SDLK_BACKSPACE); // removes 本
    s.h.key(SDLK_HOME);
    s.h.key(SDLK_DELETE); // removes 日
    type(s.h, "A");
    s.h.key(SDLK_END);
    type(s.h, "!");
    EXPECT_EQ(s.edit.text(), "A語!");
    EXPECT_EQ(s.changes, (std::vector<std::string> { "日本語", "日語", "語", "A語", "A語!" }));
}

TEST(LineEdit, TextIsOneLineWithinItsLimitAndOnlyTypedWhileFocused)
{
    EditStage s;
    type(s.h, "ignored");
    EXPECT_EQ(s.edit.text(), "");
    s.edit.grab_focus();
    s.edit.set_max_length(5);
    // Control characters are dropped before the limit is applied; cutting to 5 first would leave
    // only "abcd".
    type(s.h, "ab\ncd\tef");
    EXPECT_EQ(s.edit.text(), "abcde");
    s.edit.set_text("x\r\ny");
    EXPECT_EQ(s.edit.text(), "xy");
    EXPECT_EQ(s.edit.caret(), 2u);
}

TEST(LineEdit, TabMovesTheFocusOn)
{
    EditStage s;
    auto& second = s.h.screen().add<LineEdit>("user");
    second.set_rect({ 200, 300, 480, 64 });
    s.edit.grab_focus();
    s.h.key(SDLK_TAB);
    EXPECT_TRUE(second.has_focus());
    s.h.key(SDLK_TAB);
    EXPECT_TRUE(s.edit.has_focus()) << "the chain wraps around";
}

} // namespace tlw::test
