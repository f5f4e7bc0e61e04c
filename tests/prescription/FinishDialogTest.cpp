/*
 * Checks the closing dialog of the day: how its text is shrunk to fit, how it is spoken, and where
 * it lands on the screen. The fitting runs over several frames, so a test shows the dialog through
 * DialogRig and steps until is_fitting() is false before it reads the final size or captures a
 * frame. The screenshot test paints the band cream and counts dark brown pixels in rectangles
 * inside and outside the text box.
 */
#include "prescription/FinishDialog.h"

#include "runtime/Label.h"

#include "tests/prescription/DayRig.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace tlw;
using namespace tlw::test;

namespace {

constexpr Color CREAM { 250, 240, 220, 255 };
constexpr Color DARK_BROWN { 61, 43, 20, 255 }; // the dialog's text colour, (0.24, 0.17, 0.08)

// Compares each colour channel by itself and ignores alpha. With the tolerance of 24, a red of 61
// accepts 37 to 85, which takes in the darker part of smoothed glyph edges.
bool near(Color a, Color b, int tolerance = 24)
{
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// The right and bottom bounds are exclusive: x0 = 330 and x1 = 1744 cover the columns 330 to 1743.
int count_near(const FrameCapture& frame, int x0, int y0, int x1, int y1, Color colour)
{
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            n += near(frame.pixel(x, y), colour) ? 1 : 0;
    return n;
}

std::string long_text()
{
    std::string text;
    for (int i = 0; i < 60; ++i)
        text += "辛苦了！今天就到這邊，好好休息。";
    return text;
}

struct DialogRig : DayRig {
    DialogRig()
    {
        // A cream band, so that the text stands out on it.
        EXPECT_TRUE(write_ui_art(dir.path(), "zozuradi/13_misc/loading_bg.png", CREAM, 16));
    }
    // The screen owns the dialog; the reference returned holds only until the dialog is freed or
    // the rig ends.
    FinishDialog& show(const std::string& text, std::vector<std::string> keys = {})
    {
        auto& dialog = static_cast<FinishDialog&>(
            screen.add_child(std::make_unique<FinishDialog>(text, std::move(keys))));
        dialog.show();
        return dialog;
    }
    // Notes the size before each step, so the size the fitting ends on is in the list as well: 46
    // down to 26 in steps of 4 gives six entries. The limit of 20 frames keeps a fitting that
    // never ends from hanging the test; the caller then sees is_fitting() still true.
    std::vector<int> sizes_while_fitting(FinishDialog& dialog)
    {
        std::vector<int> sizes;
        for (int i = 0; i < 20 && dialog.is_fitting(); ++i) {
            sizes.push_back(dialog.text_label().theme()->font_size.value_or(0));
            h.step();
        }
        return sizes;
    }
};

} // namespace

TEST(FinishDialog, TheTextIsFittedOneStepAFrameDownTo26)
{
    struct Case {
        const char* name;
        std::string text;
        std::vector<int> tried;
        int size;
    };
    const Case cases[] = {
        { "a short text keeps 46", "辛苦了！", { 46 }, 46 },
        { "a text too long for the box ends at 26", long_text(), { 46, 42, 38, 34, 30, 26 }, 26 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DialogRig rig;
        FinishDialog& dialog = rig.show(c.text);
        EXPECT_EQ(rig.sizes_while_fitting(dialog), c.tried);
        EXPECT_FALSE(dialog.is_fitting());
        EXPECT_EQ(dialog.text_size(), c.size);
        EXPECT_EQ(dialog.text_label().theme()->font_size, c.size);
    }
}

TEST(FinishDialog, AMiddleTextStopsAtTheFirstSizeThatFits)
{
    DialogRig rig;
    std::string text;
    // Seven sentences lie between the two cases above: too long for 46, yet short enough to fit
    // before 26.
    for (int i = 0; i < 7; ++i)
        text += "辛苦了！今天就到這邊，好好休息。";
    FinishDialog& dialog = rig.show(text);
    rig.sizes_while_fitting(dialog);
    EXPECT_LT(dialog.text_size(), 46);
    EXPECT_GT(dialog.text_size(), 26);
    EXPECT_LE(dialog.text_label().layout().size.y, FinishDialog::TEXT_H);
    // 4 is the step of the fitting, so this restores the size tried just before the final one,
    // which must have been too tall.
    dialog.text_label().set_font_size(dialog.text_size() + 4);
    EXPECT_GT(dialog.text_label().layout().size.y, FinishDialog::TEXT_H) << "one step larger would not fit";
}

TEST(FinishDialog, AutofitEndsWhenTheLabelGoes)
{
    DialogRig rig;
    auto& label = rig.screen.add<Label>("long", long_text());
    label.set_rect({ 0, 0, 400, 50 });
    label.set_wrap(true);
    bool ended = false;
    // The task runs on the screen and not on the label, so it outlives the label and must notice
    // by its weak reference that the label is gone.
    rig.screen.start(FinishDialog::autofit_text(label.weak_as<Label>(), 50), [&](int) { ended = true; });
    rig.h.step(2);
    label.free_later();
    rig.h.step(2);
    EXPECT_TRUE(ended);
}

TEST(FinishDialog, SpeaksItsTextByTheVoiceKeysAndStopsWhenRemoved)
{
    DialogRig rig;
    FinishDialog& dialog = rig.show("今天先休息，明天再來。", { "cardio/finish_early" });
    rig.h.step();
    ASSERT_FALSE(rig.engine->spoken.empty());
    // Counted here because showing the dialog may already have stopped the engine; only a further
    // stop after the removal counts.
    const int stops = rig.engine->stops;
    dialog.free_later();
    rig.h.step();
    EXPECT_GT(rig.engine->stops, stops);
}

TEST(FinishDialog, ScreenshotShowsTheTextInsideItsBoxOnly)
{
    struct Case {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        { "the day's finish", "辛苦了！今天就到這邊，好好休息。" },
        { "a text too long for the box", long_text() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DialogRig rig;
        FinishDialog& dialog = rig.show(c.text);
        // Captured before the fitting ends, the long text would still be at a larger size and
        // could run out of the box.
        rig.sizes_while_fitting(dialog);
        rig.h.step();
        const FrameCapture frame = rig.h.capture();
        // The band's cream around the text.
        EXPECT_TRUE(near(frame.pixel(300, 700), CREAM)) << "band left of the name";
        EXPECT_TRUE(near(frame.pixel(1780, 1000), CREAM)) << "band right of and below the text box";
        // Dark brown text inside the box (329.6, 732.4) 1414.4 x 224 ...
        EXPECT_GT(count_near(frame, 330, 733, 1744, 956, DARK_BROWN), 400);
        // ... and none below it, nor left or right of it.
        EXPECT_EQ(count_near(frame, 250, 960, 1820, 1080, DARK_BROWN), 0);
        // Starts two pixels past the right edge at 1744, so a smoothed edge is not taken for
        // overflow.
        EXPECT_EQ(count_near(frame, 1746, 733, 1820, 956, DARK_BROWN), 0);
        // The name above the box.
        EXPECT_GT(count_near(frame, 600, 657, 800, 702, DARK_BROWN), 20);
    }
}
