// The replay lab screen's seen marks: marking, clearing and confirming a
// recording and what its menu row shows.
#include "lab/ReplayLabScreen.h"

#include "platform/Files.h"
#include "runtime/Label.h"
#include "runtime/OptionMenu.h"
#include "tests/lab/ReplayLabRig.h"

#include <SDL.h>
#include <gtest/gtest.h>

using namespace tlw;
using namespace tlw::test;

namespace {

// The names carry the date and time, and the menu puts the newer recording first: FIRST, of 5
// September, is row 0 and loads on opening, while SECOND is row 1.
constexpr const char* FIRST = "rec_20260905T101530_arm_curl_p0.csv";
constexpr const char* SECOND = "rec_20260904T101530_arm_curl_p1.csv";

// The mark that the menu row of a path begins with.
std::string row_mark(ReplayLabScreen& screen, const std::string& path)
{
    // Three bytes are enough for the mark, since U+3000, ✓ and ★ each take three in UTF-8. The
    // menu item is compared with the row's label on the way, so a mark that reaches only one of
    // the two fails here. A path without a row gives "none", which equals no mark.
    for (std::size_t i = 0; i < screen.rows().size(); ++i)
        if (screen.rows()[i].path == path) {
            EXPECT_EQ(screen.menu().items()[i], screen.rows()[i].label);
            return screen.rows()[i].label.substr(0, 3);
        }
    return "none";
}

} // namespace

TEST(ReplayLabScreen, SeenMarksGoFromBlankToTickToStar)
{
    ReplayLabRig rig;
    rig.record(FIRST, 40);
    rig.record(SECOND, 40);
    auto& screen = rig.open();
    const std::string first = rig.path_of(FIRST);
    ASSERT_EQ(screen.session().file(), first);
    EXPECT_EQ(row_mark(screen, first), "\u3000");
    EXPECT_FALSE(Files::exists(rig.private_data() / "replaylab_seen.json")) << "loading alone writes nothing";

    // The seek comes first because the M key marks the current frame, here 12.
    screen.seek(12);
    rig.h.key(SDLK_m);
    EXPECT_EQ(row_mark(screen, first), "✓");
    EXPECT_EQ(screen.session().truth(), (std::vector<int> { 12 }));
    EXPECT_NE(screen.stat_label().text().find("我標了 1 次"), std::string::npos) << screen.stat_label().text();

    screen.note_seen(true);
    EXPECT_EQ(row_mark(screen, first), "★");
    // Clearing empties the marks in both the session and the seen store, but the confirmation made
    // by note_seen(true) outlives it.
    screen.clear_marks();
    EXPECT_EQ(row_mark(screen, first), "★") << "clearing keeps the star";
    EXPECT_TRUE(screen.session().truth().empty());
    EXPECT_EQ(screen.seen().marks(first), std::vector<int> {});
}

TEST(ReplayLabScreen, ClearingAnUnconfirmedRecordingKeepsAnEmptyRecord)
{
    ReplayLabRig rig;
    rig.record(FIRST, 40);
    auto& screen = rig.open();
    const std::string first = rig.path_of(FIRST);
    screen.seek(5);
    screen.mark_frame();
    screen.mark_frame();
    EXPECT_EQ(screen.session().truth(), (std::vector<int> { 5, 5 })) << "one frame marked twice counts twice";
    EXPECT_NE(screen.stat_label().text().find("我標了 2 次"), std::string::npos);
    screen.clear_marks();
    EXPECT_EQ(row_mark(screen, first), "\u3000");
    // A missing file reads as empty text, so the search below fails and prints it instead of
    // throwing. Clearing must leave the record with an empty list, not remove it.
    const std::string text = Files::read_text(rig.private_data() / "replaylab_seen.json").value_or("");
    EXPECT_NE(text.find("\"marks\":[]"), std::string::npos) << text;
}

TEST(ReplayLabScreen, MarksStayAcrossSwitchingRecordingsAndRestarts)
{
    ReplayLabRig rig;
    rig.record(FIRST, 40);
    rig.record(SECOND, 40);
    auto& screen = rig.open();
    screen.seek(3);
    screen.mark_frame();
    screen.seek(30);
    // x adds up to 20 + 460 + 40 + 40 + 190 = 750 and y to 770.
    rig.h.click({ 20 + 5 * 92 + 4 * 10 + 40 + 190, 748 + 22 }); // the mark button
    EXPECT_EQ(screen.session().truth(), (std::vector<int> { 3, 30 }));
    screen.choose_row(1);
    ASSERT_EQ(screen.session().file(), rig.path_of(SECOND));
    EXPECT_TRUE(screen.session().truth().empty());
    EXPECT_EQ(row_mark(screen, rig.path_of(FIRST)), "✓");
    screen.choose_row(0);
    EXPECT_EQ(screen.session().truth(), (std::vector<int> { 3, 30 }));

    // A second screen from the same rig starts from what the first one saved, so the tick must be
    // there before the recording is chosen.
    auto& again = rig.open();
    EXPECT_EQ(row_mark(again, rig.path_of(FIRST)), "✓") << "read from the seen file at start-up";
    again.choose_row(0);
    EXPECT_EQ(again.session().truth(), (std::vector<int> { 3, 30 }));
}

TEST(ReplayLabScreen, WithoutALoadedRecordingNothingIsNoted)
{
    ReplayLabRig rig;
    // No recording was written, so the three calls below run with an empty session.
    auto& screen = rig.open();
    screen.note_seen(true);
    screen.mark_frame();
    screen.clear_marks();
    EXPECT_FALSE(Files::exists(rig.private_data() / "replaylab_seen.json"));
}
