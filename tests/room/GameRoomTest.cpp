/*
 * Opens the game room on scratch content and checks what its cards, category buttons, scroll bar,
 * toast, settings panel and badges do. A RoomFixture holds the temporary content, the app harness
 * and the shared services; a test writes its manifest, extracted folders, icons and recordings
 * index first, because open_room builds the topic list and cards from them. After that it steps
 * frames, advances time or sends clicks and touches, then reads the state of the room. Screenshot
 * tests compare pixels of a captured frame, and the test mode runs go on until the app quits. The
 * rules for the best recording and the grabber are also checked as plain functions, without a
 * screen.
 */
#include "room/GameRoom.h"

#include "room/BadgeTooltip.h"
#include "room/GameBadges.h"

#include "room/GamesManifest.h"
#include "room/RoomCard.h"
#include "room/RoomCategories.h"
#include "room/RoomChrome.h"
#include "room/RoomScrollBar.h"
#include "room/SettingsPanel.h"
#include "runtime/ImageRect.h"
#include "runtime/Label.h"
#include "runtime/Log.h"
#include "runtime/NinePatch.h"
#include "runtime/ScrollContainer.h"
#include "shell/SwitchButton.h"
#include "shell/UiSkin.h"
#include "tests/room/RoomFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <cstdlib>

namespace tlw::test {

namespace {

using nlohmann::json;

// Takes the middle in the control's own coordinates and maps it through the global transform, so a
// click lands on the card wherever its parents have placed it.
Vec2 centre_of(const Control& control)
{
    return control.global_transform().apply({ control.size().x / 2, control.size().y / 2 });
}

// Reads the labels and not the topics, so the replacement of an empty title by the id becomes
// visible.
std::vector<std::string> card_titles(const GameRoom& room)
{
    std::vector<std::string> titles;
    for (RoomCard* card : room.cards())
        titles.push_back(card->title().text());
    return titles;
}

// Keeps the order of room.topics(), which is the sorted order and not that of the manifest.
std::vector<std::string> topic_ids(const GameRoom& room)
{
    std::vector<std::string> ids;
    for (const TopicRecord& t : room.topics())
        ids.push_back(t.id);
    return ids;
}

// Eight games over every category but "抓握", the first and the third
// extracted, the second and the fifth with recordings.
void eight_games(RoomFixture& f)
{
    // Actions come as names and once as the number 11, so both spellings pass through the manifest
    // reader in the tests that use this set.
    f.manifest(json::array({ RoomFixture::topic("a", "Touch", "甲"), RoomFixture::topic("b", "Flying", "乙"),
        RoomFixture::topic("c", "Squat", "丙"), RoomFixture::topic("d", "Stepping", "丁"),
        RoomFixture::topic("e", 11, "戊"), RoomFixture::topic("f", "Over", "己"),
        RoomFixture::topic("g", "ShoulderShrug", "庚"), RoomFixture::topic("h", "ArmCurl", "辛") }));
    f.extracted("a");
    f.extracted("c");
    // The value under e is text and no list. Its key alone makes the game count as recorded, so e
    // sorts with b although it has no recording to play.
    f.index({ { "b", json::array({ { { "base", "b_rec" }, { "frames", 5 } } }) }, { "e", "not a list" } });
}

} // namespace

TEST(GameRoom, TheManifestRulesGiveACardPerAcceptedEntry)
{
    RoomFixture f;
    // Eight entries, of which three are dropped: the one that is no object, the one with an empty
    // Id and the one without an Id. A broken title or action drops nothing.
    f.manifest_text(R"({"Topics": [
        {"Id": "steps", "Action": "STEPPING", "Title": {"tw": "踏", "en": "Steps"}},
        "not an object",
        {"Id": "", "Action": 1},
        {"Action": 1},
        {"Id": "nine", "Action": "9", "Title": {"en": "Nine"}},
        {"Id": "odd", "Action": "nonsense", "Title": {"tw": "", "en": "Filled"}},
        {"Id": "twice", "Title": "not an object"},
        {"Id": "twice", "Action": 2.9, "Title": {"tw": 7}}]})");
    auto& room = f.open_room();
    // An ASSERT, because the loop below indexes five topics and must not run on a shorter list.
    ASSERT_EQ(room.topics().size(), 5u);
    struct Expected {
        std::string id;
        std::string title;
        int act;
        int idx;
    };
    // The idx counts accepted entries: "nine" is at position 4 of the array but gets 1, as three
    // entries before it were dropped. A "tw" title wins even when it is empty, so "odd" ignores
    // "Filled"; the "en" title serves only where "tw" is absent. An action of 2.9 is cut to 2, and
    // a missing or unknown one becomes -1.
    const Expected expected[] = { { "steps", "踏", 9, 0 }, { "nine", "Nine", 9, 1 }, { "odd", "", -1, 2 },
        { "twice", "", -1, 3 }, { "twice", "", 2, 4 } };
    for (size_t i = 0; i < 5; ++i) {
        const TopicRecord& t = room.topics()[i];
        EXPECT_EQ(t.id, expected[i].id);
        EXPECT_EQ(t.title, expected[i].title) << t.id;
        EXPECT_EQ(t.act, expected[i].act) << t.id;
        EXPECT_EQ(t.idx, expected[i].idx) << t.id;
    }
    EXPECT_EQ(card_titles(room), std::vector<std::string>({ "踏", "Nine", "odd", "twice", "twice" }))
        << "an empty title shows the id, and a repeated id gives its own card";
}

TEST(GameRoom, AnIdThatIsNotOnePlainFileNameIsListedButNeverPlayable)
{
    RoomFixture f;
    f.manifest(json::array({ RoomFixture::topic("../escape", 0, "外"), RoomFixture::topic("safe", 0, "內") }));
    // With this folder present, merely looking for the textures would succeed, so a dimmed card
    // shows that the id itself is refused.
    make_dir(f.dir / "content" / "escape" / "textures"); // what ../escape would name from extracted/
    f.extracted("safe");
    f.icon("safe", Color { 1, 2, 3, 255 });
    auto& room = f.open_room();
    ASSERT_EQ(room.cards().size(), 2u);
    for (RoomCard* card : room.cards())
        EXPECT_EQ(card->is_playable(), card->topic().id == "safe") << card->topic().id;
    // Card 1 is the escaping id, though the manifest lists it first: "safe" has extracted media
    // and sorts ahead of it.
    f.h.click(room.cards()[1]->global_transform().apply({ 100, 100 }));
    EXPECT_EQ(room.settings_panel(), nullptr);
    EXPECT_TRUE(room.toast()->is_visible());
}

TEST(GameRoom, AnUnreadableOrEmptyManifestGivesNoCardsAndFiveButtons)
{
    // Four ways to end with no topics: no file at all, text that does not parse, an empty list and
    // a list of the wrong type. Each gets a fresh fixture.
    for (const char* text : { "", "}}} not json", R"({"Topics": []})", R"({"Topics": "none"})" }) {
        RoomFixture f;
        // An empty text is not written, so that round runs without a manifest file and is the one
        // that must log "Cannot open manifest".
        if (*text)
            f.manifest_text(text);
        // The capture has to exist before open_room, since the lines looked for are logged while
        // the room opens.
        LogCapture log;
        auto& room = f.open_room();
        EXPECT_TRUE(room.cards().empty()) << text;
        EXPECT_TRUE(log.contains("[TLW] GameRoom: 0 topics")) << text;
        EXPECT_EQ(log.contains("Cannot open manifest: " + f.paths->manifest), !*text) << text;
        // No topics means no verdict about categories: all five buttons stay, where a list with
        // games would hide the ones without any.
        for (const char* key : { "全", "抓握", "碰觸", "上肢", "下肢" }) {
            ASSERT_NE(room.category_button(key), nullptr) << key;
            EXPECT_TRUE(room.category_button(key)->is_visible()) << text << " " << key;
        }
        if (!*text) {
            EXPECT_EQ(f.taxonomy->action_count(), 0u) << "nothing handed over, and the manifest is missing";
        }
    }
}

TEST(GameRoom, TopicsSortByRecordingsThenMediaThenManifestOrderAndTheIndexGoesToTheTaxonomy)
{
    RoomFixture f;
    eight_games(f);
    auto& room = f.open_room();
    // First b and e, which have recordings, then a and c, which have media, then the rest. Within
    // each group the manifest order holds, so the sort must be stable or compare idx last.
    EXPECT_EQ(topic_ids(room), std::vector<std::string>({ "b", "e", "a", "c", "d", "f", "g", "h" }));
    EXPECT_EQ(f.taxonomy->action_count(), 8u);
    // The codes are read back from the taxonomy, which shows that the room handed over its index:
    // the number 11 as it was, and the name ShoulderShrug as 22.
    EXPECT_EQ(f.taxonomy->action_of("e"), 11);
    EXPECT_EQ(f.taxonomy->action_of("g"), 22);
    // The marks: recordings on b and e, dimmed cards where nothing is extracted.
    for (RoomCard* card : room.cards()) {
        const std::string& id = card->topic().id;
        EXPECT_EQ(card->find("replay_mark") != nullptr, id == "b" || id == "e") << id;
        EXPECT_EQ(card->is_playable(), id == "a" || id == "c") << id;
        EXPECT_FLOAT_EQ(card->opacity(), card->is_playable() ? 1.0f : 0.4f) << id;
    }
}

TEST(GameRoom, TheBestRecordingIsTheFirstWithTheMostFrames)
{
    // In "three" the count rises from 10 to 30, and the second 30 does not replace the first, so
    // only a strictly larger count wins. An entry without a base cannot be chosen, even with 99
    // frames. A base with path parts is refused despite its 50 frames, which leaves "ok", an entry
    // with no frame count at all.
    const json index = {
        { "three", json::array({ { { "base", "ten" }, { "frames", 10 } }, { { "base", "first30" }, { "frames", 30 } },
                       { { "base", "second30" }, { "frames", 30 } } }) },
        { "nokey", json::array({ { { "frames", 99 } } }) },
        { "unsafe", json::array({ { { "base", "../../etc/x" }, { "frames", 50 } }, { { "base", "ok" } } }) },
        { "odd", json::array({ 7, { { "base", "zero" } } }) },
        { "text", "not an array" },
    };
    struct Case {
        std::string id;
        std::string best;
        bool recorded;
    };
    // The two answers are independent: "nokey" and "text" count as recorded yet have an empty best
    // name, so a caller must be ready for a recorded game without a playable base. Only the absent
    // key is unrecorded.
    const Case cases[] = { { "three", "first30", true }, { "nokey", "", true }, { "unsafe", "ok", true },
        { "odd", "zero", true }, { "text", "", true }, { "absent", "", false } };
    for (const Case& c : cases) {
        EXPECT_EQ(GamesManifest::best_recording(index, c.id), c.best) << c.id;
        EXPECT_EQ(GamesManifest::has_recordings(index, c.id), c.recorded) << c.id;
    }
}

TEST(GameRoom, EmptyCategoriesAreHiddenAndTheRestRestackedForTheScreensLife)
{
    RoomFixture f;
    eight_games(f);
    LogCapture log;
    auto& room = f.open_room();
    EXPECT_EQ(room.empty_cats(), std::set<std::string>({ "抓握" }));
    EXPECT_TRUE(log.contains("[TLW] category '抓握' has no games — button hidden"));
    EXPECT_FALSE(room.category_button("抓握")->is_visible());
    const char* shown[] = { "全", "碰觸", "上肢", "下肢" };
    // The hidden button leaves no gap. The visible ones lie 135 apart from y 230, so 碰觸 is at 365
    // and the last, 下肢, at 230 + 3 * 135 = 635.
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(room.category_button(shown[k])->position(), Vec2(69, 230 + 135.0f * float(k))) << shown[k];

    room._set_filter("下肢");
    f.h.step();
    std::vector<int> codes;
    for (RoomCard* card : room.cards())
        codes.push_back(card->topic().act);
    // Filtering keeps the sorted order: e (11) has a recording, c (10) has media and d (9) has
    // neither.
    EXPECT_EQ(codes, std::vector<int>({ 11, 10, 9 }));
    for (const char* key : shown) {
        room._set_filter(key);
        f.h.step();
        EXPECT_FALSE(room.cards().empty()) << key;
    }
    room._set_filter("全");
    f.h.step();
    EXPECT_EQ(room.cards().size(), 8u);

    room._set_filter("碰觸");
    // The room shows one category here, but topics() still holds all eight games, so the verdict
    // does not depend on the cards on screen.
    room.update_empty_categories(room.topics());
    EXPECT_EQ(room.empty_cats(), std::set<std::string>({ "抓握" })) << "a filter changes nothing";
    room.update_empty_categories({});
    EXPECT_EQ(room.empty_cats(), std::set<std::string>({ "抓握" })) << "an empty list keeps the last verdict";
    auto more = room.topics();
    // Code 13 is a grip action, so this ninth topic gives 抓握 its first game and empties the set.
    more.push_back({ 8, "grip", "", 13 });
    room.update_empty_categories(more);
    EXPECT_TRUE(room.empty_cats().empty());
    // The set is empty by now, yet the call only hides buttons and never shows one. The layout
    // made on opening therefore lasts as long as the screen.
    room.hide_empty_categories();
    EXPECT_FALSE(room.category_button("抓握")->is_visible()) << "a hidden button never shows again";
}

TEST(GameRoom, TheUserCaptionNamesAUserOnlyWhenThereIsOne)
{
    // Blank names, whether empty or only white space, and the NULLUSER_ name all count as no user.
    const std::pair<std::string, std::string> cases[] = { { "", "(尚未選擇個案)" }, { "  \t", "(尚未選擇個案)" },
        { "NULLUSER_123", "(尚未選擇個案)" }, { "王小明", "個案：王小明" } };
    for (const auto& [name, caption] : cases) {
        RoomFixture f;
        // The name is set before the room opens, because the caption label is filled then.
        f.gs->user_name = name;
        auto& room = f.open_room();
        EXPECT_EQ(room.current_user_caption(), caption) << name;
        EXPECT_EQ(room.find_as<Label>("user_bar")->text(), caption) << name;
    }
}

TEST(GameRoom, TheGrabberLiesOnTheTracksSlotAndNeverShrinksBelowTheBarWidth)
{
    struct Case {
        float maximum, page, value;
        Rect grabber;
    };
    // The bar takes the right 38 pixels of the area: 200 + 1510 - 38 = 1672.
    const Rect area { 200, 280, 1510, 700 };
    // The length is track * page / maximum, so 700 * 700 / 1400 = 350, and the value moves the
    // grabber over the remaining 350: half way gives 280 + 175 = 455. With a maximum of 100000 the
    // length would be 4.9 and is raised to 38. The travel is then 700 - 38 = 662, which ends at
    // 942. When the maximum does not exceed the page, zero included, the grabber fills the track.
    const Case cases[] = {
        { 1400, 700, 0, { 1672, 280, 38, 350 } },
        { 1400, 700, 700, { 1672, 630, 38, 350 } },
        { 1400, 700, 350, { 1672, 455, 38, 350 } },
        { 100000, 700, 0, { 1672, 280, 38, 38 } },
        { 100000, 700, 99300, { 1672, 942, 38, 38 } },
        { 500, 700, 0, { 1672, 280, 38, 700 } },
        { 0, 700, 0, { 1672, 280, 38, 700 } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(RoomScrollBar::grabber_rect(area, 0, c.maximum, c.page, c.value), c.grabber) << c.maximum << " " << c.value;
    EXPECT_EQ(RoomScrollBar::track_rect(area), Rect(1672, 280, 38, 700));
}

TEST(GameRoom, TheScrollBarArtIsScaledToTheSlotAndShowsOnlyWhenTheGridScrolls)
{
    RoomFixture f;
    // A 76-pixel-wide track and grabber: k is 0.5.
    for (const char* name : { "ScrollingBarVertBG", "ScrollingBarVertFill" }) {
        const auto path = f.dir / "content" / "extracted_ui" / "GameRoom" / (std::string(name) + ".png");
        make_dir(path.parent_path());
        ASSERT_TRUE(Image(76, 200, Color { 200, 200, 200, 255 }).save_png(path.string()).ok());
    }
    // The border's y is the bottom and w the top. Halved by the scale, 41 gives 20.5 and rounds to
    // 21, while 40 gives 20; the unequal numbers would expose a swap of the two.
    write_file(f.dir / "content" / "extracted_ui" / "manifest.json", R"({"files": {
        "GameRoom/ScrollingBarVertBG.png": {"border": {"x": 10, "y": 41, "z": 10, "w": 40}}}})");
    json topics = json::array();
    // Thirty cards make the grid taller than its 700-pixel view, so that there is something to
    // scroll.
    for (int i = 0; i < 30; ++i)
        topics.push_back(RoomFixture::topic("t" + std::to_string(i), 0));
    f.manifest(topics);
    auto& room = f.open_room();
    f.h.step(2);
    RoomScrollBar* bar = room.scrollbar();
    ASSERT_NE(bar->track(), nullptr);
    ASSERT_NE(bar->grabber(), nullptr);
    EXPECT_EQ(bar->track()->rect(), Rect(1672, 280, 38, 700));
    // The texture itself is resized from 76 x 200 to 38 x 100, so the nine-patch margins have to
    // be scaled with it.
    EXPECT_EQ(bar->track()->texture()->width(), 38);
    EXPECT_EQ(bar->track()->texture()->height(), 100);
    const NinePatchMargins m = bar->track()->margins();
    EXPECT_EQ(m.left, 5);
    EXPECT_EQ(m.right, 5);
    EXPECT_EQ(m.top, 20);
    EXPECT_EQ(m.bottom, 21) << "20.5 rounds up";
    EXPECT_TRUE(bar->track()->is_visible());
    EXPECT_TRUE(bar->grabber()->is_visible());
    EXPECT_LT(bar->grabber()->size().y, 700);
    EXPECT_GE(bar->grabber()->size().y, 38);
    // The container's own bar is not drawn but still takes its 38 pixels. Without that slot the
    // cards would be laid out under the drawn track.
    EXPECT_EQ(room.scroll_area()->bar_rect(Orientation::VERTICAL).w, 38) << "the real bar keeps its slot";
    EXPECT_FALSE(room.scroll_area()->is_bar_visible());

    // Far beyond the end on purpose: the scroll position is clamped, so the grabber stops at 280 +
    // 700 = 980 and not below the track.
    room.scroll_area()->set_scroll({ 0, 100000 });
    f.h.step();
    const Rect grab = bar->grabber()->rect();
    EXPECT_FLOAT_EQ(grab.y + grab.h, 980) << "at the end the grabber reaches the track's bottom";

    // Every topic has action 0, which belongs to the 碰觸 category, so this filter leaves the grid
    // empty and both pieces of art must disappear.
    room._set_filter("上肢");
    f.h.step(2);
    EXPECT_FALSE(bar->track()->is_visible()) << "no cards: nothing to scroll";
    EXPECT_FALSE(bar->grabber()->is_visible());
}

TEST(GameRoom, IconsFillInSixAFrameAndARefillDropsTheQueue)
{
    RoomFixture f;
    json topics = json::array();
    for (int i = 0; i < 14; ++i) {
        topics.push_back(RoomFixture::topic("t" + std::to_string(i), 0));
        // Card 3 alone gets no icon, which leaves 13 jobs for 14 cards.
        if (i != 3)
            f.icon("t" + std::to_string(i), Color { 10, 200, 10, 255 });
    }
    f.manifest(topics);
    auto& room = f.open_room();
    // Remembered before the queue is worked off, to compare with the face this card has
    // afterwards.
    auto placeholder = room.cards()[3]->face().texture();
    EXPECT_LE(room.queued_icons(), 13u - 6u) << "the first frame took at most six";
    // At most seven jobs are left, and at six a frame two frames finish them; the third is to
    // spare.
    f.h.step(3);
    EXPECT_EQ(room.queued_icons(), 0u);
    const auto cards = room.cards();
    for (size_t i = 0; i < cards.size(); ++i)
        if (i != 3) {
            EXPECT_NE(cards[i]->face().texture(), nullptr) << i;
        }
    EXPECT_EQ(cards[3]->face().texture(), placeholder) << "a card without an icon keeps its face";

    // The queue is read straight after each filter, with no frame in between to take jobs from it.
    // The first refill queues all 13 icons again, and the second has no cards and so must end at
    // 0, not 13.
    room._set_filter("碰觸");
    EXPECT_EQ(room.queued_icons(), 13u);
    room._set_filter("上肢");
    EXPECT_EQ(room.queued_icons(), 0u) << "a refill drops the jobs of the cards that are gone";
}

TEST(GameRoom, ADimmedCardShowsItsToastUntilTwoAndAHalfSecondsAfterTheLatestPress)
{
    RoomFixture f;
    f.manifest(json::array({ RoomFixture::topic("far", 0, "遠方") }));
    auto& room = f.open_room();
    RoomCard* card = room.cards().at(0);
    ASSERT_FALSE(card->is_playable());
    f.h.click(centre_of(*card));
    ASSERT_TRUE(room.toast()->is_visible());
    EXPECT_EQ(room.toast()->text(), "「遠方」尚未萃取素材");
    EXPECT_EQ(room.settings_panel(), nullptr);
    // The first press alone would keep the toast up until 2.5 s. Pressing again at 2.0 s moves the
    // end to 4.5 s, so it is still there at 4.3 s and gone at 4.7 s. A timer left over from the
    // first press would hide it too early.
    f.h.advance(2.0);
    f.h.click(centre_of(*card));
    f.h.advance(2.3);
    EXPECT_TRUE(room.toast()->is_visible()) << "2.3 s after the second press";
    f.h.advance(0.4);
    EXPECT_FALSE(room.toast()->is_visible());
}

TEST(GameRoom, APlayableCardOpensThePanelAndStartLaunchesOnTheBestRecording)
{
    RoomFixture f;
    f.manifest(json::array({ RoomFixture::topic("go", "Flying", "飛") }));
    f.extracted("go");
    f.index({ { "go", json::array({ { { "base", "go_a" }, { "frames", 10 } }, { { "base", "go_b" }, { "frames", 30 } },
                             { { "base", "go_c" }, { "frames", 30 } } }) } });
    // A recording chosen earlier must not survive: Start replaces it with the best one of the
    // picked game.
    f.gs->replay_file = "from_the_command_line";
    auto& room = f.open_room();
    f.h.click(centre_of(*room.cards().at(0)));
    SettingsPanel* panel = room.settings_panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->topic().id, "go");
    EXPECT_EQ(panel->action_int(), 1);
    // Gives the panel time to slide in before Start is pressed.
    f.h.advance(0.75);
    panel->_on_start();
    // Of the two recordings with 30 frames the first wins. The name is there as soon as _on_start
    // returns, before another frame runs.
    EXPECT_EQ(f.gs->replay_file, "go_b");
    f.h.step();
    ASSERT_NE(room.find("preparing"), nullptr);
    // The lookup is guarded, so a missing label fails the comparison with an empty text and does
    // not crash the whole test run.
    EXPECT_EQ(room.find_path("preparing/message") ? static_cast<Label*>(room.find_path("preparing/message"))->text() : "",
        "飛\u3000準備中…");
    ASSERT_TRUE(f.h.step_until([&] { return f.h.app().screen()->name() == "game"; }, 5));
}

TEST(GameRoom, BackSlidesThePanelOutAndTheRoomStaysUsable)
{
    RoomFixture f;
    f.manifest(json::array({ RoomFixture::topic("go", "Flying", "飛") }));
    f.extracted("go");
    auto& room = f.open_room();
    f.h.click(centre_of(*room.cards().at(0)));
    ASSERT_NE(room.settings_panel(), nullptr);
    f.h.advance(0.7);
    // Emits the panel's signal directly, so the test does not depend on where the Back button
    // lies.
    room.settings_panel()->back_pressed.emit();
    f.h.advance(0.5);
    EXPECT_EQ(room.settings_panel(), nullptr);
    // The test sets no game id, so this is the starting value; picking a card and going back must
    // leave it alone.
    EXPECT_EQ(f.gs->game_id, "03Lantern") << "Back writes nothing";
}

TEST(GameRoom, TheScreenshotShowsTitlesDimmedCardsAndThePlainBackground)
{
    RoomFixture f;
    f.manifest(json::array({ RoomFixture::topic("lit", 0, "亮"), RoomFixture::topic("dim", 0, "暗") }));
    f.extracted("lit");
    auto& room = f.open_room();
    f.h.step(2);
    ASSERT_EQ(room.cards().size(), 2u);
    FrameCapture frame = f.h.capture();
    // Takes the brightest pixel because glyph edges blend with what is behind them, while the core
    // of a stroke has the full colour. Red alone decides, as it is the strongest channel of the
    // orange title.
    auto brightest = [&](const RoomCard& card) {
        // The title's box, in screen pixels: the strongest red of the glyphs.
        const Vec2 at = card.global_transform().apply({ 8, 206 });
        Color best { 0, 0, 0, 0 };
        for (int y = int(at.y); y < int(at.y) + 56; ++y)
            for (int x = int(at.x); x < int(at.x) + 201; ++x) {
                Color c = frame.pixel(x, y);
                if (c.r > best.r)
                    best = c;
            }
        return best;
    };
    const Color lit = brightest(*room.cards()[0]);
    const Color dim = brightest(*room.cards()[1]);
    EXPECT_NEAR(lit.r, 255, 3);
    EXPECT_NEAR(lit.g, 196, 6);
    EXPECT_LT(lit.b, 20);
    // 40 % of the title over the dark background (and its own shadow).
    for (auto [d, l] : { std::pair { dim.r, lit.r }, std::pair { dim.g, lit.g } }) {
        // For red, 0.4 * 255 gives 102, and 60 % of the background's 18 adds about 11, so some 113
        // is expected between the limits of 97 and 127. The upper limit leaves room for that
        // background share.
        EXPECT_GE(d, 0.38 * l);
        EXPECT_LE(d, 0.5 * l);
    }
    const Color plain = frame.pixel(1500, 700);
    EXPECT_EQ(plain, Color(18, 23, 38, 255)) << "right of the grid";
}

TEST(GameRoom, EveryCardCarriesItsBadgesAlsoAfterACategorySwitch)
{
    RoomFixture f;
    eight_games(f);
    auto& room = f.open_room();
    // An ASSERT inside this lambda only leaves the lambda, so after a failed check the rest of the
    // test still runs.
    auto check = [&](const std::string& category) {
        ASSERT_FALSE(room.cards().empty()) << category;
        for (RoomCard* card : room.cards()) {
            GameBadges::Overlay* overlay = GameBadges::overlay_of(card);
            ASSERT_NE(overlay, nullptr) << category << " " << card->topic().id;
            EXPECT_EQ(overlay->action(), card->topic().act) << card->topic().id;
            // The bubble's host is the room and not the card, so the bubble is no child of the
            // card it describes and has to be taken down separately when the grid is rebuilt.
            EXPECT_EQ(overlay->tooltip_host(), &room);
            EXPECT_EQ(overlay->game_id(), card->topic().id);
        }
    };
    check("全");
    // A bubble up while the grid is rebuilt goes with the old cards.
    f.h.move_mouse(room.cards()[0]->global_transform().apply({ 100, 100 }));
    ASSERT_TRUE(f.tooltips->is_showing());
    EXPECT_EQ(f.tooltips->current()->parent(), &room) << "the room hosts the bubble";
    // The mouse does not move again, so it is the rebuild that ends the bubble and not the pointer
    // leaving the card.
    room._set_filter("下肢");
    f.h.step();
    EXPECT_FALSE(f.tooltips->is_showing());
    // The refill makes new cards, so their overlays have to be attached each time and not only
    // when the room opens.
    check("下肢");
    EXPECT_EQ(room.cards().size(), 3u);
}

TEST(GameRoom, AHeldCardShowsItsDescriptionWithoutOpeningThePanel)
{
    RoomFixture f;
    f.manifest(json::array({ RoomFixture::topic("a", "Touch", "甲") }));
    f.extracted("a");
    auto& room = f.open_room();
    RoomCard& card = *room.cards().at(0);
    const Vec2 at = card.global_transform().apply({ 100, 100 });
    f.h.touch_down(at);
    // Half a second of holding is enough to bring up the description.
    f.h.advance(0.5);
    EXPECT_TRUE(f.tooltips->is_showing());
    // The card is disabled while it is held, which keeps the release from counting as a pick. It
    // has to be enabled again afterwards, or the card would stay dead to the next tap.
    EXPECT_TRUE(card.is_disabled());
    f.h.touch_up(at);
    f.h.step(2);
    EXPECT_EQ(room.settings_panel(), nullptr) << "the hold swallowed the pick";
    EXPECT_FALSE(card.is_disabled());
    f.h.tap(at);
    EXPECT_NE(room.settings_panel(), nullptr) << "a plain tap picks it";
}

TEST(GameRoom, TheScreenshotShowsTheBadgeAndTheHoveredBubble)
{
    RoomFixture f;
    f.manifest(json::array({ RoomFixture::topic("a", "Touch", "甲") }));
    f.extracted("a");
    const Color plate { 222, 96, 30, 255 };
    // The file name follows from the badge key of the action: Touch has the key "touch". The art
    // is written before the room opens so that the badge can find it.
    ASSERT_TRUE(write_ui_art(f.dir / "content", "ActionBadges/act_touch.png", plate, 128));
    auto& room = f.open_room();
    RoomCard& card = *room.cards().at(0);
    // The rectangle is in the card's own coordinates and needs the card's transform before it can
    // address a pixel of the frame.
    const Rect box = GameBadges::badge_rect(card.size());
    const Vec2 centre = card.global_transform().apply(box.center());
    FrameCapture frame = f.h.capture();
    // About 0.8 * 222 + 0.2 * 18 = 181 is expected in red. The tolerance of 30 allows for a face
    // that differs from the plain background.
    const Color seen = frame.pixel(int(centre.x), int(centre.y));
    // 80 % of the plate over the card's own face.
    EXPECT_NEAR(seen.r, 0.8 * 222 + 0.2 * 18, 30);
    EXPECT_GT(int(seen.r), int(seen.g) + 80) << "the plate's orange";

    f.h.move_mouse(card.global_transform().apply({ 20, 20 }));
    BadgeTooltip::Tip* tip = f.tooltips->current();
    ASSERT_TRUE(tip && tip->is_visible());
    frame = f.h.capture();
    // Four pixels inside the left edge, at half height, where the bubble has padding and no glyph
    // can disturb the reading.
    const Vec2 corner = tip->global_transform().apply({ 4, tip->size().y / 2 });
    const Color bubble = frame.pixel(int(corner.x), int(corner.y));
    for (uint8_t channel : { bubble.r, bubble.g, bubble.b })
        EXPECT_LE(channel, 32) << "the bubble's dark background left of its text";
    // Six pixels outside the same edge, which shows that the bubble ends where its size says.
    const Vec2 beside = tip->global_transform().apply({ -6, tip->size().y / 2 });
    EXPECT_EQ(frame.pixel(int(beside.x), int(beside.y)), Color(18, 23, 38, 255)) << "the plain background beside it";
}

TEST(GameRoom, TheBubbleIsHiddenForTheScreenshotAndResetWhenTheRoomIsLeft)
{
    RoomFixture f;
    f.manifest(json::array({ RoomFixture::topic("a", "Touch", "甲") }));
    f.gs->test_mode = true;
    auto& room = f.open_room();
    f.h.move_mouse(room.cards().at(0)->global_transform().apply({ 100, 100 }));
    ASSERT_TRUE(f.tooltips->is_showing());
    // Test mode ends the run by itself after the screenshot, so quitting is the sign that the
    // picture has been dealt with.
    ASSERT_TRUE(f.h.step_until([&] { return f.h.app().is_quitting(); }, 120));
    EXPECT_FALSE(f.tooltips->is_showing()) << "hidden before the screenshot";
    // Hiding keeps the bubble object; only leaving the room drops it. The two steps are checked
    // apart for that reason.
    ASSERT_NE(f.tooltips->current(), nullptr);
    f.h.app().open_screen<Node>("elsewhere");
    f.h.step();
    EXPECT_EQ(f.tooltips->current(), nullptr) << "reset when the room is left";
}

TEST(GameRoom, TestModeSavesTheRoomsScreenshotAndEnds)
{
    RoomFixture f;
    f.gs->test_mode = true;
    f.open_room();
    f.h.advance(0.7);
    // The room has to run for a while before it is photographed, so the app must not be quitting
    // after 0.7 s.
    EXPECT_FALSE(f.h.app().is_quitting());
    f.h.advance(0.3);
    ASSERT_TRUE(f.h.step_until([&] { return f.h.app().is_quitting(); }, 10));
    EXPECT_EQ(f.h.app().exit_code(), 0);
    EXPECT_TRUE(Files::is_file(f.paths->SHOTS + "/gameroom.png"));
}

TEST(GameRoom, AHeadlessTestRunSkipsItsScreenshotWithItsOwnLine)
{
    // The display mode belongs to the harness and has to be given when the fixture is built.
    RoomFixture f(HarnessOptions { DisplayMode::HEADLESS });
    f.gs->test_mode = true;
    LogCapture log;
    f.open_room();
    // The run must still come to its end without a picture, or a headless test would wait for
    // ever.
    ASSERT_TRUE(f.h.step_until([&] { return f.h.app().is_quitting(); }, 120));
    EXPECT_TRUE(log.contains("[TLW] headless run: skipping screenshot 'gameroom'"));
    EXPECT_FALSE(Files::exists(f.paths->SHOTS + "/gameroom.png"));
}

TEST(GameRoom, AutoSettingsOpensThePanelOfTheGameOrOfTheFirstCard)
{
    struct Case {
        std::string game_id;
        std::string opened;
    };
    // An unknown game id falls back on the first card. Neither game is extracted or recorded, so
    // manifest order makes that "a". It also means that this way of opening takes dimmed cards,
    // which a click would answer with the toast.
    for (const Case& c : { Case { "b", "b" }, Case { "nowhere", "a" } }) {
        RoomFixture f;
        f.manifest(json::array({ RoomFixture::topic("a", 0, "甲"), RoomFixture::topic("b", "Flying", "乙") }));
        f.gs->test_mode = true;
        f.gs->auto_settings = true;
        f.gs->game_id = c.game_id;
        LogCapture log;
        // The words "opensettings" and "intensity" ask for the settings shot with the intensity
        // part. The file is named after that part even though neither game can be adjusted and the
        // part stays hidden.
        auto& room = f.open_room(GameRoomSetup { { "test", "opensettings", "intensity" } });
        f.h.advance(0.35);
        ASSERT_NE(room.settings_panel(), nullptr) << c.game_id;
        EXPECT_EQ(room.settings_panel()->topic().id, c.opened);
        EXPECT_EQ(room.settings_panel()->position(), Vec2(0, 0)) << "without the slide";
        EXPECT_TRUE(log.contains("[TLW] '" + c.opened + "' is not intensity-adjustable — panel stays hidden"));
        ASSERT_TRUE(f.h.step_until([&] { return f.h.app().is_quitting(); }, 120));
        EXPECT_TRUE(Files::is_file(f.paths->SHOTS + "/settings_intensity.png"));
    }
}

// The demo content holds every picture the room and its panels draw: the
// switch's box and check mark, the Back coin, the body figure, the scroll
// bar's nine-patches (fitting the 38-pixel slot), the background and the
// five category icons; and a switch that is on shows its mark.
TEST(GameRoom, TheDemoContentHoldsEveryPictureTheRoomAndItsPanelsDraw)
{
    // Reads the real content folder of the source tree and not a fixture's, so the test needs this
    // variable from whoever runs it.
    const char* source = std::getenv("TLW_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    AppHarness h;
    TempDir dir;
    PathsSetup setup;
    setup.tlw_data = std::string(source) + "/content";
    // Private data goes to the temporary folder, which keeps the run from writing it into the
    // source tree.
    setup.private_data = dir / "private";
    h.app().add_service<Paths>(setup);
    h.app().add_service<Assets>(h.app());
    struct Art {
        const char* category;
        const char* name;
        bool nine_patch;
    };
    for (const Art& art : { Art { "Button", "SwitchBG", true }, Art { "Button", "SwitchON", false },
             Art { "Button", "Back_orange", false }, Art { "Button", "human", false },
             Art { "GameRoom", "ScrollingBarVertBG", true }, Art { "GameRoom", "ScrollingBarVertFill", true },
             Art { "BackGroundImage", "GameRoomBG", false } }) {
        EXPECT_NE(UiSkin::tex(h.app(), art.category, art.name), nullptr) << art.name;
        // A nine-patch without a border entry could still be loaded but would have no fixed edges,
        // so the entry is checked as well.
        if (art.nine_patch) {
            EXPECT_TRUE(UiSkin::entry(h.app(), art.category, art.name).contains("border")) << art.name;
        }
    }
    for (const char* name : { "ScrollingBarVertBG", "ScrollingBarVertFill" }) {
        auto art = RoomScrollBar::load_art(h.app(), name);
        ASSERT_TRUE(art) << name;
        EXPECT_EQ(art->size.x, RoomScrollBar::WIDTH) << name;
        EXPECT_GT(art->margins.top, 0) << name;
        // The grabber never gets shorter than the bar is wide: its ends fit in that.
        EXPECT_LT(art->margins.top + art->margins.bottom, RoomScrollBar::WIDTH) << name;
    }
    for (const RoomCategory& category : RoomCategories::all())
        EXPECT_NE(RoomChrome::flat_art(h.app(), "cat/" + std::string(category.icon)), nullptr) << category.icon;
    // The cards' action badges, square, and the pill with its 30-pixel borders.
    std::set<std::string> badge_keys;
    for (const auto& [code, key] : GameTaxonomy::action_badge_map()) {
        // A set, because several codes share a picture: 13 and 101 to 104 all use "grab", so the
        // map's 17 codes come down to 13 keys.
        badge_keys.insert(key);
        auto badge = GameTaxonomy::badge_texture(h.app(), code);
        ASSERT_NE(badge, nullptr) << key;
        EXPECT_EQ(badge->width(), 128) << key;
        EXPECT_EQ(badge->height(), 128) << key;
    }
    EXPECT_EQ(badge_keys.size(), 13u);
    EXPECT_NE(GameTaxonomy::pill_texture(h.app()), nullptr);
    EXPECT_EQ(UiSkin::entry(h.app(), GameTaxonomy::BADGE_CATEGORY, GameTaxonomy::PILL_SPRITE)["border"],
        json({ { "x", 30 }, { "y", 30 }, { "z", 30 }, { "w", 30 } }));

    // Both switches are made the same way and differ only in their state and in being 100 pixels
    // apart, so equal offsets of (30, 21) compare the same spot of each box.
    auto& on = static_cast<SwitchButton&>(h.screen().add_child(UiSkin::switch_button(h.app(), true, 50)));
    on.set_position({ 100, 100 });
    auto& off = static_cast<SwitchButton&>(h.screen().add_child(UiSkin::switch_button(h.app(), false, 50)));
    off.set_position({ 200, 100 });
    h.step(1);
    FrameCapture frame = h.capture();
    // A point on the tick's long stroke, and the same point of the other box.
    const Color mark = frame.pixel(130, 121), box = frame.pixel(230, 121);
    // Compares channels with each other and not with a fixed colour, so smoothing or a slightly
    // different green does not break the test.
    EXPECT_GT(int(mark.g), int(mark.r) + 60) << "green where the mark lies";
    EXPECT_GT(int(mark.g), int(mark.b) + 60);
    EXPECT_GT(int(box.r), 200) << "the bare cream box";
    EXPECT_GT(int(box.b), 180);
}

} // namespace tlw::test
