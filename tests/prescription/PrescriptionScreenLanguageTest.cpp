// The prescription screen's language chooser: opened by the login box's
// language button and by the options item, the current language marked, the
// current one only closing it, another one stored, applied and the screen
// opened afresh in it.

#include "runtime/Image.h"

#include "tests/prescription/OptionsRig.h"

#include <gtest/gtest.h>

using namespace tlw;
using namespace tlw::test;
using State = PrescriptionScreen::State;
using Option = PrescriptionScreen::Option;

namespace {

// The texts keep the order of the buttons: 0 is Chinese, 1 English and 2 Thai. The tests below
// press by these indexes, so a new order of languages has to be followed there.
std::vector<std::string> button_texts(const LanguageChooser& chooser)
{
    std::vector<std::string> texts;
    for (const TlwButton* button : chooser.buttons())
        texts.push_back(button->label()->text());
    return texts;
}

} // namespace

TEST(PrescriptionScreenLanguage, TheLoginBoxsLanguageButtonOpensTheChooserWithTheCurrentLanguageMarked)
{
    OptionsRig rig;
    auto& screen = rig.open();
    ASSERT_TRUE(rig.reach(State::LOGIN));
    rig.press(*screen.language_button);
    rig.h.step();
    LanguageChooser* chooser = screen.language_chooser();
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->name(), "LangChooser");
    // The card leaves 700 on both sides of its 520 width and 321 above and below its 438 height,
    // on a 1920 x 1080 screen. By the same sum a fourth language would make it 534 high and move
    // its top to 273.
    EXPECT_EQ(chooser->card().rect(), (Rect { 700, 321, 520, 438 })) << "centred, 120 + 96 x 3 + 30 high";
    EXPECT_EQ(chooser->title().text(), "語言 · Language · ภาษา");
    EXPECT_EQ(button_texts(*chooser), (std::vector<std::string> { "✓ 中文", "English", "ไทย" }));
    // The rectangles are relative to the card: 80 + 360 + 80 fills its width of 520. The tops are
    // 100, 196 and 292, which leaves a gap of 20 between buttons 76 high.
    for (size_t i = 0; i < chooser->buttons().size(); ++i)
        EXPECT_EQ(chooser->buttons()[i]->rect(), (Rect { 80, 100 + 96.0f * float(i), 360, 76 })) << i;

    // Opening it again keeps one chooser.
    screen._open_language_chooser();
    rig.h.step();
    // The children are counted by name because language_chooser() hands back a single pointer and
    // could not reveal a second chooser.
    int choosers = 0;
    for (const auto& child : screen.children())
        choosers += child->name() == "LangChooser" ? 1 : 0;
    EXPECT_EQ(choosers, 1);

    // The point lies left of the card, which begins at x = 700, so the press lands outside it.
    rig.h.click({ 200, 540 });
    rig.h.step();
    EXPECT_EQ(screen.language_chooser(), nullptr) << "a press on the catcher closes it";
    EXPECT_EQ(rig.h.find("LangChooser"), nullptr);
}

TEST(PrescriptionScreenLanguage, ChoosingTheCurrentLanguageOnlyClosesTheChooser)
{
    OptionsRig rig;
    auto& screen = rig.open();
    ASSERT_TRUE(rig.reach(State::LOGIN));
    screen._open_language_chooser();
    rig.h.step();
    rig.press(*screen.language_chooser()->buttons()[0]);
    rig.h.step();
    EXPECT_EQ(screen.language_chooser(), nullptr);
    // No reload and the same screen pointer together show that the screen was not replaced.
    EXPECT_EQ(rig.reloads, 0);
    EXPECT_EQ(rig.screen, &screen);
    // The stored language is empty although the locale is zh_TW: the language in force was never
    // chosen. Pressing its button must not turn it into a stored choice.
    EXPECT_EQ(rig.tuning.lang(), "") << "nothing stored";
    EXPECT_EQ(rig.h.app().service<I18n>()->locale(), "zh_TW");
}

TEST(PrescriptionScreenLanguage, AnotherLanguageIsStoredAppliedAndTheScreenOpensAfreshInIt)
{
    struct Case {
        size_t button;
        const char* code;
        const char* title;
        const char* marked;
    };
    // The cases start at button 1 because button 0 is the language already in force, which would
    // only close the chooser.
    for (const Case c : { Case { 1, "en", "Rehabilitation training", "✓ English" },
             Case { 2, "th", "การฝึกฟื้นฟู", "✓ ไทย" } }) {
        SCOPED_TRACE(c.code);
        OptionsRig rig;
        // A pointer is kept because the reload puts another screen in place. After the press it is
        // only compared with the new one, not followed.
        PrescriptionScreen* first = &rig.open();
        ASSERT_TRUE(rig.reach(State::LOGIN));
        EXPECT_EQ(rig.title(), "復健訓練");
        // The picture is taken before the chooser opens, so the card cannot account for the
        // differences counted below.
        auto before = rig.h.capture();
        first->_open_language_chooser();
        rig.h.step();
        rig.press(*first->language_chooser()->buttons()[c.button]);
        // Both conditions are needed: the reload must have been counted, and the new screen must
        // have become the app's current one before it is used.
        ASSERT_TRUE(pump_until(rig.h, [&] { return rig.reloads == 1 && rig.h.app().screen() == rig.screen; }, 5));
        EXPECT_EQ(rig.tuning.lang(), c.code);
        EXPECT_EQ(rig.h.app().service<I18n>()->locale(), c.code);
        ASSERT_NE(rig.screen, first);
        ASSERT_TRUE(rig.reach(State::LOGIN));
        EXPECT_EQ(rig.title(), c.title);

        // The title's pixels differ from the Traditional Chinese screen's.
        auto after = rig.h.capture();
        // Every second pixel in both directions of an 800 x 80 area gives 400 x 40 = 16000
        // samples. More than 50 must differ, which shows that the new title was really drawn and
        // not just set as text.
        int differing = 0;
        for (int y = 150; y < 230; y += 2)
            for (int x = 560; x < 1360; x += 2)
                differing += before.pixel(x, y) != after.pixel(x, y) ? 1 : 0;
        EXPECT_GT(differing, 50);

        rig.screen->_open_language_chooser();
        rig.h.step();
        const auto texts = button_texts(*rig.screen->language_chooser());
        EXPECT_EQ(texts[c.button], c.marked);
        // The tick has to move: the language in force before must now stand without it.
        EXPECT_EQ(texts[0], "中文");
    }
}

TEST(PrescriptionScreenLanguage, TheOptionsItemOpensTheChooserAndTheDayComesBackInTheNewLanguage)
{
    OptionsRig rig;
    // This test starts from a finished login, unlike the others, so the reload has a day to return
    // to.
    ASSERT_TRUE(rig.rest_as(patient_cred("p001", "pw1", "UK1")));
    rig.open_panel();
    rig.press_item(Option::LANGUAGE);
    EXPECT_FALSE(rig.panel().is_open());
    LanguageChooser* chooser = rig.screen->language_chooser();
    ASSERT_NE(chooser, nullptr);
    rig.h.step();
    rig.press(*chooser->buttons()[1]);
    ASSERT_TRUE(pump_until(rig.h, [&] { return rig.reloads == 1 && rig.h.app().screen() == rig.screen; }, 5));
    ASSERT_TRUE(rig.reach(State::RESTING, 5)) << "the run's login enters the day again";
    // These texts come from the new screen's options, so they show that the items were built in
    // English and not only the title.
    EXPECT_EQ(rig.item_text(Option::SWITCH_USER), "Switch user");
    EXPECT_EQ(rig.item_text(Option::VOICE), "Voice: On");
    EXPECT_EQ(rig.item_text(Option::REST), "Rest between exercises: 30 s");
    EXPECT_EQ(rig.screen->options_button->label()->text(), "Options");
}
