/*
 * Checks how a RudBand lays out its text and answer buttons, speaks its lines, shrinks long text
 * and waits for the voice. The tests run on a CardioRig whose voice engine records what is spoken,
 * and TABLE supplies the translated lines. Layout and text size settle over frames, so the tests
 * step the harness between a call and the checks that depend on it. The waiting tests hand the
 * band's task to a separate runner node and measure it in app time.
 */
#include "cardio/RudBand.h"

#include "cardio/RudButton.h"
#include "runtime/Label.h"
#include "tests/cardio/CardioRig.h"

#include <gtest/gtest.h>

using namespace tlw;
using namespace tlw::test;

namespace {

const char* TABLE = "keys,zh_TW,en,ja,th\n"
                    "cardio/line,一句話,One line,一言,หนึ่งประโยค\n"
                    "cardio/count,{0} 秒,{0} seconds left,{0} 秒,{0} วินาที\n";

// The id doubles as the second field, so a test names a button once and finds it again as "Btn_"
// plus that id.
RudButtonSpec spec(const std::string& id, float w) { return { id, id, w }; }

// A missing control gives a rect of -1 values, so the position checks fail with readable numbers
// instead of dereferencing null.
Rect rect_of(AppHarness& h, const std::string& name)
{
    auto* control = h.find_as<Control>(name);
    return control ? control->rect() : Rect { -1, -1, -1, -1 };
}

// Frame time until `task` ends, run by a node of the screen.
double time_to_finish(AppHarness& h, Task<void> task, double limit = 30)
{
    bool done = false;
    Node& runner = h.screen().add<Node>("runner");
    const double start = h.app().time();
    runner.start(std::move(task), [&] { done = true; });
    h.step_until([&] { return done; }, int(limit * 60));
    return done ? h.app().time() - start : -1;
}

} // namespace

TEST(RudBand, AnswerButtonsStandRightToLeftAndNarrowTheText)
{
    CardioRig rig(TABLE);
    auto& band = rig.h.screen().add<RudBand>();
    rig.h.step();
    std::vector<std::string> presses;
    band.pressed.connect([&](const std::string& id) { presses.push_back(id); });
    band.say("Are you ready?", {}, { spec("no", 210), spec("yes", 210) }, "Question 1 of 4");
    rig.h.step();
    const Rect yes = rect_of(rig.h, "Btn_yes");
    const Rect no = rect_of(rig.h, "Btn_no");
    // The last button in the list stands rightmost. "yes" covers 1680 to 1890, and "no" ends at
    // 1660, which leaves a gap of 20 between them.
    EXPECT_FLOAT_EQ(yes.x, 1680);
    EXPECT_FLOAT_EQ(yes.x + yes.w, 1890);
    EXPECT_FLOAT_EQ(no.x, 1450);
    EXPECT_FLOAT_EQ(no.x + no.w, 1660);
    EXPECT_FLOAT_EQ(yes.y, 851);
    EXPECT_FLOAT_EQ(yes.h, 140);
    EXPECT_FLOAT_EQ(band.text_label().size().x, 1096);
    EXPECT_EQ(band.last_text, "Are you ready?");
    EXPECT_TRUE(band.tag_label().is_visible());
    // Inside "yes": halfway across at 1680 + 105, and within its height from 851 to 991.
    rig.h.click({ 1785, 920 });
    EXPECT_EQ(presses, (std::vector<std::string> { "yes" }));
    ASSERT_EQ(rig.engine->spoken.size(), 1u);
    EXPECT_EQ(rig.engine->spoken[0].text, "Are you ready?");

    band.say("Next line");
    rig.h.step();
    EXPECT_EQ(rig.h.find("Btn_yes"), nullptr);
    EXPECT_EQ(rig.h.find("Btn_no"), nullptr);
    // Without buttons the text gets its full 1548 back. The two buttons had taken 452 of it: 2 *
    // 210 for themselves, 20 for the gap and 12 more.
    EXPECT_FLOAT_EQ(band.text_label().size().x, 1548);
    EXPECT_FALSE(band.tag_label().is_visible());

    // Many wide buttons leave the text its floor of 600.
    band.say("Pick one", {}, { spec("a", 230), spec("b", 230), spec("c", 230), spec("d", 230), spec("e", 230) });
    EXPECT_FLOAT_EQ(band.text_label().size().x, 600);
}

TEST(RudBand, AKeyIsShownAndSpokenInTheCurrentLanguageWithItsValues)
{
    CardioRig rig(TABLE);
    auto& band = rig.h.screen().add<RudBand>();
    rig.h.step();
    band.say_key("cardio/line");
    EXPECT_EQ(band.last_text, "One line");
    band.say_key("cardio/count", {}, "", { "12" });
    EXPECT_EQ(band.last_text, "12 seconds left");
    // A key that the table lacks is shown as the key itself, and it still counts as a spoken line,
    // hence three entries below.
    band.say_key("cardio/missing");
    EXPECT_EQ(band.last_text, "cardio/missing");
    ASSERT_EQ(rig.engine->spoken.size(), 3u);
    EXPECT_EQ(rig.engine->spoken[1].text, "12 seconds left");
}

TEST(RudBand, ALongTextShrinksInStepsOfFourDownToFortyOne)
{
    CardioRig rig(TABLE);
    auto& band = rig.h.screen().add<RudBand>();
    rig.h.step();
    struct Case {
        const char* name;
        std::string text;
        std::vector<int> sizes; // the sizes seen frame by frame
    };
    // Words added until the text takes three lines at size 65.
    std::string three_lines = "stretch";
    // Lays the text out with the label's own theme and fonts at a chosen size, so the sample text
    // is built by the same measure the band is judged by.
    auto lines_at = [&](const std::string& text, int size) {
        TextStyle style = band.text_label().resolved_theme().text_style();
        style.size = size;
        return layout_text(rig.h.app().fonts(), text, style, RudBand::TEXT_W).lines.size();
    };
    // Adding one short word at a time stops just as the third line begins, so a modest shrink is
    // enough to bring the text back to two lines.
    while (lines_at(three_lines, 65) < 3)
        three_lines += " arms";
    std::string endless;
    for (int i = 0; i < 60; ++i)
        endless += "stretch your arms ";
    const Case cases[] = {
        { "a short line stays at 65", "Well done", { 65 } },
        { "a text that never fits ends at 41", endless, { 65, 61, 57, 53, 49, 45, 41 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        band.set_text(c.text);
        // Records a size when it differs from the last one seen. The list starts with the size
        // right after set_text, before a frame has run. Going from 65 to 41 takes six steps of 4,
        // so the cap of 12 frames leaves room and still ends the loop if fitting does not finish.
        std::vector<int> seen { band.text_size() };
        for (int i = 0; i < 12 && band.is_fitting(); ++i) {
            rig.h.step();
            if (band.text_size() != seen.back())
                seen.push_back(band.text_size());
        }
        EXPECT_FALSE(band.is_fitting());
        EXPECT_EQ(seen, c.sizes);
    }
    // Three lines at 65 come down to two lines somewhere between 61 and 41.
    band.set_text(three_lines);
    rig.h.step(10);
    EXPECT_LT(band.text_size(), 65);
    EXPECT_GE(band.text_size(), 41);
    EXPECT_EQ((65 - band.text_size()) % 4, 0);
    EXPECT_LE(band.text_label().layout().lines.size(), 2u);
}

// The two arguments of wait_voice are the minimum and the extra time allowed for a voice still
// speaking. With 1.5 and 12, silence ends the wait at 1.5 s, endless speech at 1.5 + 12 = 13.5 s,
// and a voice of 3 s at about 3 s. A fresh rig per block keeps one voice from reaching into the
// next.
TEST(RudBand, WaitVoiceLastsItsMinimumAndAtMostTwelveSecondsMore)
{
    {
        SCOPED_TRACE("no voice service");
        CardioRig rig(TABLE, false);
        auto& band = rig.h.screen().add<RudBand>();
        rig.h.step();
        band.say("Hello");
        EXPECT_NEAR(time_to_finish(rig.h, band.wait_voice(1.5, 12)), 1.5, 2.5 / 60);
    }
    {
        SCOPED_TRACE("a voice that never falls silent");
        CardioRig rig(TABLE);
        rig.speak_forever();
        auto& band = rig.h.screen().add<RudBand>();
        rig.h.step();
        EXPECT_NE(band.say("Hello"), 0);
        EXPECT_TRUE(band.is_speaking());
        EXPECT_NEAR(time_to_finish(rig.h, band.wait_voice(1.5, 12)), 13.5, 2.5 / 60);
    }
    {
        SCOPED_TRACE("a voice that ends after 3 s");
        CardioRig rig(TABLE);
        // The engine reads the app's clock, so the 3 s of speech pass in the same simulated time
        // that the wait is measured in.
        rig.engine->clock = [&] { return rig.h.app().time(); };
        rig.engine->length = 3;
        auto& band = rig.h.screen().add<RudBand>();
        rig.h.step();
        band.say("Hello");
        EXPECT_NEAR(time_to_finish(rig.h, band.wait_voice(1.5, 12)), 3.0, 3.5 / 60);
    }
}

TEST(RudBand, LeavingTheTreeEndsTheWaitAndStopsTheSpeech)
{
    CardioRig rig(TABLE);
    rig.speak_forever();
    auto& band = rig.h.screen().add<RudBand>();
    rig.h.step();
    band.say("Hello");
    bool done = false;
    Node& runner = rig.h.screen().add<Node>("runner");
    runner.start(band.wait_voice(1.5, 12), [&] { done = true; });
    rig.h.step(10);
    EXPECT_FALSE(done);
    // Taken just before the band is removed, so stops made earlier do not satisfy the check below.
    const int stops = rig.engine->stops;
    // The wait runs on the runner, which stays in the tree. The task must therefore notice by
    // itself that the band has left, or `done` would not be set within the three frames.
    band.free_later();
    rig.h.step(3);
    EXPECT_TRUE(done);
    EXPECT_GT(rig.engine->stops, stops);
    EXPECT_FALSE(rig.voice->is_speaking());
}
