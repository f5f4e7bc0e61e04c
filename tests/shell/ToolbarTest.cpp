/*
 * Tests the Toolbar service against small fake screens in a full set of shell services. Opening a
 * screen by its key gives the toolbar a Kind at the end of the frame, and the kind, together with
 * the prescription state, decides which buttons show and where quit, home and redo lead. Pausing
 * stops the app's ordinary nodes and puts a PauseBlock over them, while services and the toolbar's
 * own elements go on. Rig holds what the tests share: the services, the Record the screens write
 * to and the helpers that sum up what one press did. The last tests read pixels to check the art,
 * its tint and the veil.
 */
#include "runtime/Image.h"
#include "runtime/Log.h"
#include "runtime/SolidRect.h"
#include "runtime/Tween.h"
#include "shell/Assets.h"
#include "shell/GS.h"
#include "shell/Paths.h"
#include "shell/PrescriptionRedoable.h"
#include "shell/QuitRequestable.h"
#include "shell/SceneLoader.h"
#include "shell/ScreenRegistry.h"
#include "shell/Toolbar.h"
#include "shell/UiSkin.h"
#include "tests/support/AppHarness.h"
#include "tests/support/TempDir.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace tlw::test {

namespace {

using Kind = Toolbar::Kind;

// Opaque and filling the screen, so any other colour at a button's place means that the button was
// drawn.
constexpr Color SCREEN_COLOR { 20, 90, 160, 255 };

// What the screens saw.
struct Record {
    // Kept apart from the screens, so that outcome() can read the counts whichever screen is
    // current.
    int request_quit = 0;
    int prescription_redo = 0;
};

// Chooses the interface that the fake screens implement.
enum class Offers { NEITHER, QUIT, REDO };

class PlainScreen : public SolidRect {
public:
    PlainScreen(std::string key, Record& record)
        : SolidRect(std::move(key), SCREEN_COLOR)
        , m_record(record)
    {
        set_size({ 1920, 1080 });
    }

protected:
    Record& m_record;
};

// Differs from PlainScreen by the interface alone, so a different outcome on the same key comes
// from what the screen offers.
class QuitScreen : public PlainScreen, public QuitRequestable {
public:
    using PlainScreen::PlainScreen;
    void request_quit() override { ++m_record.request_quit; }
};

class RedoScreen : public PlainScreen, public PrescriptionRedoable {
public:
    using PlainScreen::PlainScreen;
    void prescription_redo() override { ++m_record.prescription_redo; }
};

// Counts its frames; held by the pause like every ordinary element.
class FrameCounter : public Node {
public:
    using Node::Node;
    // Compared before and after a stretch of frames to see whether the node was held.
    int frames = 0;

protected:
    void on_update(double) override { ++frames; }
};

// A load that never finishes, so that the loader's panel stays up.
class StallingLoads : public ScreenLoads {
public:
    // Grows by 0.01 with each status call and stops at 0.9, while the state stays LOADING. The
    // loader thus shows progress but is never told that the load is done.
    double fraction = 0;
    bool request(const std::string&) override { return true; }
    ScreenLoadStatus status(const std::string&) override
    {
        fraction = std::min(0.9, fraction + 0.01);
        return { ScreenLoadState::LOADING, fraction };
    }
    std::unique_ptr<Node> take(const std::string&) override { return nullptr; }
    std::unique_ptr<Node> make(const std::string&) override { return nullptr; }
};

// Shows that services are updated during a pause, in contrast to FrameCounter, which is a node.
class CountingService : public Service {
public:
    int updates = 0;
    void update(double) override { ++updates; }
};

// Has to contain every key that key_of returns, since enter() opens screens by those keys.
constexpr const char* KEYS[] = { "boot", "gameroom", "loading", "game", "result", "prescription", "other" };

const char* key_of(Kind k)
{
    // Without a default label a compiler can warn when a new Kind has no case here.
    switch (k) {
    case Kind::MAIN: return "boot";
    case Kind::GAMEROOM: return "gameroom";
    case Kind::RUNTIME_LOADING: return "loading";
    case Kind::RUNTIME: return "game";
    case Kind::RESULT: return "result";
    case Kind::PRESCRIPTION: return "prescription";
    case Kind::NONE: return "other";
    }
    return "other";
}

// The shell's services, every screen key as a fake screen offering what the
// case says, and the toolbar last.
struct Rig {
    TempDir dir;
    AppHarness h;
    Record record;
    Offers offers = Offers::NEITHER;
    GS* gs = nullptr;
    Assets* assets = nullptr;
    Toolbar* toolbar = nullptr;

    explicit Rig(DisplayMode mode = DisplayMode::OFFSCREEN)
        : h(HarnessOptions { mode })
    {
        PathsSetup setup;
        setup.tlw_data = dir.path().string();
        h.app().add_service<Paths>(setup);
        h.app().add_service<UiSkin>(h.app());
        gs = &h.app().add_service<GS>();
        assets = &h.app().add_service<Assets>(h.app());
        auto& screens = h.app().add_service<ScreenRegistry>(h.app());
        for (const char* key : KEYS) {
            // The factory captures this, so a Rig must not be moved or copied.
            screens.add(key, [this, key](const LoadedImages&) -> std::unique_ptr<Node> {
                // Read when a screen is made, not when it is registered: a test sets offers after
                // building the Rig, but before enter().
                if (offers == Offers::QUIT)
                    return std::make_unique<QuitScreen>(key, record);
                if (offers == Offers::REDO)
                    return std::make_unique<RedoScreen>(key, record);
                return std::make_unique<PlainScreen>(key, record);
            });
        }
        toolbar = &h.app().add_service<Toolbar>(h.app());
    }

    void enter(Kind k)
    {
        // The toolbar takes up the kind of a newly opened screen at the end of a frame, hence the
        // step.
        h.app().service<ScreenRegistry>()->open(key_of(k));
        h.step();
    }

    SceneLoader* loader()
    {
        // Looks at the direct children of the loader's layer and gives null when there is no
        // loader.
        for (auto& child : h.app().layer(SceneLoader::LAYER).children())
            if (auto* l = dynamic_cast<SceneLoader*>(child.get()))
                return l;
        return nullptr;
    }

    std::string visible()
    {
        std::string out;
        // The order fixes the meaning of the digits in the tests: "110100" is quit, home and
        // pause.
        for (const char* key : { "quit", "home", "redo", "pause", "skip", "menu" })
            out += toolbar->buttons.at(key)->is_visible() ? '1' : '0';
        return out;
    }

    // What one press did.
    std::string outcome()
    {
        // The order of the checks matters. The calls into a screen leave it open, and a loader
        // appears while the old screen is still current, so the screen's name is the last resort.
        // A press that did nothing on the result screen would read "change:result".
        if (record.request_quit)
            return "request_quit";
        if (record.prescription_redo)
            return "redo";
        if (h.app().is_quitting())
            return h.app().exit_code() == 0 ? "exit" : "exit with an error";
        if (SceneLoader* l = loader())
            return l->target() == "gameroom" && l->title() == Toolbar::GAMEROOM_TITLE ? "loader" : "loader?";
        return "change:" + h.app().screen()->name();
    }
};

// Takes the middle of the button to screen coordinates, which is what a click needs.
Vec2 centre(IconButton& b) { return b.global_transform().apply(b.size() * 0.5f); }

} // namespace

TEST(Toolbar, KindsComeFromTheScreenKeyAndQuitTargets)
{
    struct Case {
        const char* path;
        Kind kind;
    };
    // The kind comes from the last part of the path without its extension, and both kinds of slash
    // separate the parts. The match is on the whole name, so "games" is not "game".
    for (Case c : { Case { "boot", Kind::MAIN }, { "main", Kind::MAIN }, { "gameroom", Kind::GAMEROOM },
             { "loading", Kind::RUNTIME_LOADING }, { "game", Kind::RUNTIME }, { "result", Kind::RESULT },
             { "prescription", Kind::PRESCRIPTION }, { "scenes/result.tscn", Kind::RESULT },
             { "C:\\x\\gameroom.scn", Kind::GAMEROOM }, { "", Kind::NONE }, { "livetest", Kind::NONE },
             { "vazudiziv", Kind::NONE }, { "games", Kind::NONE } })
        EXPECT_EQ(Toolbar::kind_for_scene_path(c.path), c.kind) << c.path;
    EXPECT_EQ(Toolbar::quit_target(Kind::RUNTIME), "gameroom");
    EXPECT_EQ(Toolbar::quit_target(Kind::RUNTIME_LOADING), "gameroom");
    EXPECT_EQ(Toolbar::quit_target(Kind::RESULT), "gameroom");
    // An empty target means that there is no screen for quit to go back to.
    for (Kind k : { Kind::MAIN, Kind::GAMEROOM, Kind::PRESCRIPTION, Kind::NONE })
        EXPECT_EQ(Toolbar::quit_target(k), "");
}

TEST(Toolbar, ButtonsSitInTheirSlotsWithAPictureEach)
{
    Rig r;
    struct Case {
        const char* key;
        float left, right, bottom; // left and right from the screen's left edge
    };
    // All slots start at y 10. Quit is 80 px square (1902 - 1822 and 90 - 10), home is 100, and
    // the others are 76.
    for (Case c : { Case { "quit", 1822, 1902, 90 }, { "home", 1712, 1812, 110 }, { "pause", 1624, 1700, 86 },
             { "redo", 1524, 1600, 86 }, { "skip", 1424, 1500, 86 }, { "menu", 20, 96, 86 } }) {
        IconButton& b = *r.toolbar->buttons.at(c.key);
        EXPECT_EQ(b.rect(), (Rect { c.left, 10, c.right - c.left, c.bottom - 10 })) << c.key;
        EXPECT_NE(b.normal_texture(), nullptr) << c.key; // painted when there is no art
        // Needed for the pause button to take the click that ends a pause.
        EXPECT_EQ(b.pause_mode(), PauseMode::KEEP_RUNNING);
    }
    EXPECT_EQ(r.toolbar->layer->name(), "ToolbarLayer");
    EXPECT_EQ(r.toolbar->ui->name(), "ToolbarUI");
    EXPECT_EQ(r.toolbar->ui->pointer_policy(), PointerPolicy::IGNORE);
    EXPECT_EQ(r.toolbar->buttons.at("quit")->name(), "QuitButton");
}

TEST(Toolbar, VisibleButtonsFollowTheKindAndThePrescriptionFlags)
{
    struct Case {
        Kind kind;
        bool done, admin, setting_key;
        const char* shown; // quit home redo pause skip menu
    };
    // On the result screen a setting key takes redo away, whatever the two flags say. On the
    // prescription screen redo needs done, and home needs done and admin together; admin alone
    // shows nothing more.
    const Case cases[] = {
        { Kind::MAIN, false, false, false, "100000" },
        { Kind::GAMEROOM, false, false, false, "100001" },
        { Kind::RUNTIME_LOADING, false, false, false, "110101" },
        { Kind::RUNTIME, false, false, false, "110100" },
        { Kind::RUNTIME, true, true, true, "110100" },
        { Kind::RESULT, false, false, false, "111100" },
        { Kind::RESULT, false, false, true, "110100" },
        { Kind::RESULT, true, true, false, "111100" },
        { Kind::PRESCRIPTION, false, false, false, "100000" },
        { Kind::PRESCRIPTION, false, true, false, "100000" },
        { Kind::PRESCRIPTION, true, false, false, "101000" },
        { Kind::PRESCRIPTION, true, true, false, "111000" },
        { Kind::PRESCRIPTION, true, true, true, "111000" },
        { Kind::NONE, true, true, true, "000000" },
        { Kind::NONE, false, false, false, "000000" },
    };
    Rig r;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << key_of(c.kind) << " done " << c.done << " admin " << c.admin << " key "
                                        << c.setting_key);
        // Set before apply_kind, as the checks expect the buttons to match the key right after
        // that call.
        r.gs->prescription_setting_key = c.setting_key ? "day1/a" : "";
        r.toolbar->set_prescription_done(c.done);
        r.toolbar->set_prescription_admin(c.admin);
        r.toolbar->apply_kind(c.kind);
        EXPECT_EQ(r.visible(), c.shown);
        // NONE hides the whole layer and not just the single buttons.
        EXPECT_EQ(r.toolbar->layer->is_visible(), c.kind != Kind::NONE);
    }
    // The flags apply at once on the prescription screen.
    r.gs->prescription_setting_key.clear();
    r.toolbar->apply_kind(Kind::PRESCRIPTION);
    r.toolbar->set_prescription_admin(true);
    r.toolbar->set_prescription_done(false);
    EXPECT_EQ(r.visible(), "100000");
    // No apply_kind follows the setters from here on, so each has to refresh the buttons itself.
    // Admin is already on, so done brings redo and home at once.
    r.toolbar->set_prescription_done(true);
    EXPECT_EQ(r.visible(), "111000");
    r.toolbar->set_prescription_admin(false);
    EXPECT_EQ(r.visible(), "101000");
}

TEST(Toolbar, QuitHomeAndRedoLeadWhereTheScreenAndTheModeSay)
{
    // Per kind: the outcome outside prescription mode, in prescription mode
    // without a setting key and with one. "end" is request_quit when the
    // screen offers it, else the exit with code 0.
    struct Row {
        // The two arrays are indexed by column: 0 is no prescription mode, 1 is the mode with an
        // empty setting key, 2 is the mode with a key.
        Kind kind;
        const char* quit[3];
        const char* home[3];
    };
    // The key changes quit in several rows. The game room goes to the prescription screen without
    // a key and ends the app with one, while the result screen uses the loader without a key and
    // goes to the prescription screen with one.
    const Row rows[] = {
        { Kind::MAIN, { "end", "end", "end" }, { "loader", "change:prescription", "change:prescription" } },
        { Kind::GAMEROOM, { "end", "change:prescription", "end" },
            { "loader", "change:prescription", "change:prescription" } },
        { Kind::RUNTIME_LOADING, { "loader", "loader", "end" },
            { "loader", "change:prescription", "change:prescription" } },
        { Kind::RUNTIME, { "loader", "loader", "end" }, { "loader", "change:prescription", "change:prescription" } },
        { Kind::RESULT, { "loader", "loader", "change:prescription" }, { "loader", "loader", "change:prescription" } },
        { Kind::PRESCRIPTION, { "end", "end", "end" }, { "loader", "loader", "loader" } },
        { Kind::NONE, { "end", "end", "end" }, { "loader", "change:prescription", "change:prescription" } },
    };
    for (const Row& row : rows) {
        for (int column = 0; column < 3; ++column) {
            for (Offers offers : { Offers::NEITHER, Offers::QUIT, Offers::REDO }) {
                for (const char* button : { "quit", "home", "redo" }) {
                    SCOPED_TRACE(testing::Message() << key_of(row.kind) << " column " << column << " offers "
                                                    << static_cast<int>(offers) << " " << button);
                    // One press can end the app or replace the screen, so each of the 7 * 3 * 3 *
                    // 3 = 189 combinations gets its own app.
                    Rig r;
                    r.offers = offers;
                    r.gs->prescription_mode = column > 0;
                    r.gs->prescription_setting_key = column == 2 ? "day1/a" : "";
                    // Comes after the offer and the mode are set, because the screen is made in
                    // here.
                    r.enter(row.kind);
                    ASSERT_EQ(r.toolbar->kind, row.kind);
                    r.toolbar->pause(); // every action resumes first
                    // Emits the signal instead of clicking, since some of these buttons are hidden
                    // for the kind, such as redo while a game runs.
                    r.toolbar->buttons.at(button)->pressed.emit();
                    r.h.step();

                    std::string expected;
                    // A string_view, so that == compares the text and not the pointers.
                    std::string_view b = button;
                    if (b == "quit")
                        expected = row.quit[column];
                    else if (b == "home")
                        expected = row.home[column];
                    else
                        expected = column > 0 && offers == Offers::REDO ? "redo" : "change:game";
                    if (expected == "end")
                        expected = offers == Offers::QUIT ? "request_quit" : "exit";
                    EXPECT_EQ(r.outcome(), expected);
                    // The prescription screen's own redo stays on the screen; all else leaves it.
                    EXPECT_EQ(r.toolbar->is_paused(), expected == "redo" && row.kind != Kind::PRESCRIPTION
                            && row.kind != Kind::MAIN && row.kind != Kind::GAMEROOM && row.kind != Kind::NONE);

                    // Home empties the setting key on the way to the
                    // prescription screen, except from a prescribed result.
                    if (b == "home" && column == 2 && expected == "change:prescription") {
                        EXPECT_EQ(r.gs->prescription_setting_key, row.kind == Kind::RESULT ? "day1/a" : "");
                    } else if (column == 2) {
                        // Quit and redo leave the key alone, and so does home from the
                        // prescription screen, which goes to the loader.
                        EXPECT_EQ(r.gs->prescription_setting_key, "day1/a");
                    }
                }
            }
        }
    }
}

TEST(Toolbar, ThePauseHoldsTheScreenButNotWhatKeepsRunning)
{
    Rig r;
    auto& service = r.h.app().add_service<CountingService>();
    r.enter(Kind::RUNTIME);
    Node& screen = *r.h.app().screen();
    auto& counter = screen.add<FrameCounter>("counter");
    auto& moving = screen.add<Node>("moving");
    auto tween = Tween::create(moving);
    // Ten seconds long, so it cannot finish during the test and its elapsed time stays comparable.
    tween->move_to({ 1000, 0 }, 10);
    bool waited = false;
    // The flag is a parameter and not a capture: the lambda is a temporary that is gone after this
    // statement, while the coroutine goes on and keeps its parameters.
    screen.start([](bool& done) -> Task<void> {
        co_await wait_seconds(0.5);
        done = true;
    }(waited));
    std::vector<bool> changes;
    r.toolbar->pause_changed.connect([&](bool paused) { changes.push_back(paused); });
    // Lets the counter, the tween and the task get going before the pause.
    r.h.step(3);
    int timer_fired = 0;

    r.toolbar->toggle_pause();
    // Set during the pause and expected to fire in it: timers made with after() are not held,
    // although the screen's task and tween are.
    screen.after(0.3, [&] { ++timer_fired; });
    // Declared before the loader is made and alive until the test ends, as the loader is given a
    // pointer to it.
    StallingLoads loads;
    auto& loader = SceneLoader::go(r.h.app(), "gameroom", "", &loads);
    EXPECT_TRUE(r.h.app().is_paused());
    // Stops the test if there is no overlay, because the next lines go through it.
    ASSERT_TRUE(r.toolbar->pause_block);
    EXPECT_EQ(r.toolbar->pause_block->parent(), &r.h.app().layer(PauseBlock::LAYER));
    EXPECT_EQ(r.toolbar->pause_block->name(), "PauseBlock");
    EXPECT_EQ(r.toolbar->pause_tint(), Toolbar::PAUSE_ACTIVE_TINT);
    int frames = counter.frames, updates = service.updates;
    double tween_time = tween->elapsed();
    // The task had to wait 0.5 s, so without the pause it would be done after this.
    r.h.advance(0.8); // longer than the task's wait and the tween's first frames
    EXPECT_EQ(counter.frames, frames);
    EXPECT_EQ(tween->elapsed(), tween_time);
    EXPECT_FALSE(waited);
    EXPECT_EQ(timer_fired, 1);
    // 0.8 s at 60 frames a second makes 48 updates.
    EXPECT_GE(service.updates, updates + 48);
    EXPECT_TRUE(r.toolbar->buttons.at("pause")->can_process());
    EXPECT_TRUE(r.toolbar->layer->can_process());
    EXPECT_TRUE(r.toolbar->pause_block->can_process());
    EXPECT_TRUE(loader.can_process());
    EXPECT_GT(loader.percent(), 3); // the loader's panel goes on
    r.toolbar->pause(); // already paused: nothing
    // The second pause() sent no signal, so there is still one entry.
    EXPECT_EQ(changes, (std::vector<bool> { true }));
    // Loading the art again must not lose the tint while the pause lasts.
    r.toolbar->reload_art();
    EXPECT_EQ(r.toolbar->pause_tint(), Toolbar::PAUSE_ACTIVE_TINT);

    // A click on the pause button through the veil resumes (the loader's
    // panel, which takes every click, gone first).
    loader.free_later();
    // free_later takes effect with the frame, so the panel is out of the way for the click.
    r.h.step();
    r.h.click(centre(*r.toolbar->buttons.at("pause")));
    EXPECT_FALSE(r.h.app().is_paused());
    EXPECT_FALSE(r.toolbar->pause_block);
    EXPECT_EQ(r.toolbar->pause_tint(), Toolbar::WHITE);
    EXPECT_EQ(changes, (std::vector<bool> { true, false }));
    r.toolbar->resume(); // not paused: nothing
    EXPECT_EQ(changes.size(), 2u);
    // Longer than the task's whole 0.5 s wait, so it ends even if none of that had passed before
    // the pause.
    r.h.advance(0.6);
    EXPECT_GT(counter.frames, frames);
    EXPECT_TRUE(waited);
}

TEST(Toolbar, ThePlayButtonResumesAndTheOverlayIsGoneAtTheEndOfTheFrame)
{
    Rig r;
    r.enter(Kind::RESULT);
    r.toolbar->pause();
    r.h.step();
    // A copy of the handle. It turns false when the overlay is freed, which shows that the node is
    // gone and not just that the toolbar let go of it.
    auto block = r.toolbar->pause_block;
    ASSERT_TRUE(block);
    r.h.click(centre(*block->play_btn));
    EXPECT_FALSE(r.toolbar->is_paused());
    EXPECT_FALSE(block);
}

TEST(Toolbar, AKindWithoutAPauseButtonResumes)
{
    Rig r;
    r.enter(Kind::RUNTIME);
    r.toolbar->pause();
    // Taken before the screen changes, since the toolbar gives up its own handle when it resumes.
    auto block = r.toolbar->pause_block;
    // The game room shows no pause button, so a pause carried over to it would leave the user
    // nothing to end it with.
    r.h.app().service<ScreenRegistry>()->open("gameroom");
    r.h.step();
    EXPECT_EQ(r.toolbar->kind, Kind::GAMEROOM);
    EXPECT_FALSE(r.toolbar->is_paused());
    // The toolbar and the app each have a paused state, and the two must agree.
    EXPECT_FALSE(r.h.app().is_paused());
    EXPECT_FALSE(block); // freed in that frame
}

TEST(Toolbar, EscWhilePausedEndsTheAppThroughQuitApp)
{
    {
        Rig r;
        r.offers = Offers::QUIT;
        r.enter(Kind::RUNTIME);
        r.toolbar->pause();
        InputEvent repeat;
        repeat.type = InputType::KEY_DOWN;
        repeat.key = SDLK_ESCAPE;
        // Marks the event as coming from a key held down. It must not end the app; a fresh press
        // does.
        repeat.repeat = true;
        r.h.inject(repeat);
        r.h.step();
        EXPECT_TRUE(r.toolbar->is_paused());
        // F11 does nothing during a pause, so the window stays as it is.
        r.h.key(SDLK_F11);
        EXPECT_FALSE(r.h.app().is_fullscreen());
        r.h.key(SDLK_ESCAPE);
        EXPECT_EQ(r.record.request_quit, 1); // the toolbar's, and not the assets service's as well
        EXPECT_FALSE(r.toolbar->is_paused());
    }
    {
        // This screen does not offer request_quit, so the app ends directly with code 0.
        Rig r;
        r.enter(Kind::RESULT);
        r.toolbar->pause();
        r.h.key(SDLK_ESCAPE);
        EXPECT_TRUE(r.h.app().is_quitting());
        EXPECT_EQ(r.h.app().exit_code(), 0);
    }
    {
        // Running: the toolbar leaves ESC to the assets service.
        Rig r;
        r.offers = Offers::QUIT;
        r.enter(Kind::RUNTIME);
        r.h.key(SDLK_ESCAPE);
        EXPECT_EQ(r.record.request_quit, 1);
    }
}

TEST(Toolbar, EnteringScreensSetsTheirKindAfterTheFrame)
{
    Rig r;
    // No registered screen is open yet, so the toolbar has no kind and shows nothing.
    r.h.step();
    EXPECT_EQ(r.toolbar->kind, Kind::NONE);
    EXPECT_FALSE(r.toolbar->layer->is_visible());
    r.h.app().service<ScreenRegistry>()->open("game");
    r.h.step();
    EXPECT_EQ(r.toolbar->kind, Kind::RUNTIME);
    // A change requested during a frame is seen at the end of that frame.
    r.h.app().screen()->after(0, [&] { r.h.app().service<ScreenRegistry>()->open("result"); });
    // A single frame runs the callback, changes the screen and updates the toolbar.
    r.h.step();
    EXPECT_EQ(r.toolbar->kind, Kind::RESULT);
    EXPECT_TRUE(r.toolbar->buttons.at("redo")->is_visible());
    EXPECT_TRUE(r.toolbar->layer->is_visible());
}

TEST(Toolbar, MenuOnlyEmitsItsSignal)
{
    Rig r;
    // A kind that shows the menu button, as the test makes a real click on it.
    r.enter(Kind::GAMEROOM);
    int menus = 0;
    r.toolbar->menu_pressed.connect([&] { ++menus; });
    r.h.click(centre(*r.toolbar->buttons.at("menu")));
    EXPECT_EQ(menus, 1);
    // The toolbar leaves the reaction to whoever listens: the screen stays and the app goes on.
    EXPECT_EQ(r.h.app().screen()->name(), "gameroom");
    EXPECT_FALSE(r.h.app().is_quitting());
}

TEST(Toolbar, AHeadlessDisplayNeverShowsTheLayer)
{
    Rig r(DisplayMode::HEADLESS);
    for (Kind k : { Kind::MAIN, Kind::GAMEROOM, Kind::RUNTIME_LOADING, Kind::RUNTIME, Kind::RESULT,
             Kind::PRESCRIPTION, Kind::NONE }) {
        r.enter(k);
        // The kind is still followed without a display; only the layer stays hidden.
        EXPECT_EQ(r.toolbar->kind, k);
        EXPECT_FALSE(r.toolbar->layer->is_visible()) << key_of(k);
    }
}

TEST(Toolbar, ShownButtonsAreDrawnAndHiddenSlotsShowTheScreen)
{
    struct Slot {
        const char* key;
        int x, y;
    };
    // The middle of each slot: quit spans x 1822 to 1902 and y 10 to 90, which gives (1862, 50).
    const Slot slots[] = { { "quit", 1862, 50 }, { "home", 1762, 60 }, { "pause", 1662, 48 }, { "redo", 1562, 48 },
        { "menu", 58, 48 } };
    Rig r;
    for (Kind k : { Kind::MAIN, Kind::GAMEROOM, Kind::RUNTIME_LOADING, Kind::RUNTIME, Kind::RESULT,
             Kind::PRESCRIPTION, Kind::NONE }) {
        SCOPED_TRACE(key_of(k));
        r.enter(k);
        auto shot = r.h.capture();
        for (const Slot& s : slots) {
            bool shown = r.toolbar->buttons.at(s.key)->is_visible() && k != Kind::NONE;
            if (shown)
                EXPECT_NE(shot.pixel(s.x, s.y), SCREEN_COLOR) << s.key;
            else
                EXPECT_EQ(shot.pixel(s.x, s.y), SCREEN_COLOR) << s.key;
        }
        EXPECT_EQ(shot.pixel(1462, 48), SCREEN_COLOR); // skip never shows
    }

    // The paused pause button: its tinted copy, seen through the veil.
    r.enter(Kind::RUNTIME);
    // This point lies half way across the 76 px button and 59 px down it. 59 / 76 is about 0.78,
    // and so is 100 / 128, which leads to (64, 100) in the icon.
    Color running = r.h.capture().pixel(1662, 69);
    Color icon = PauseBlock::icon_image("pause").pixel(64, 100);
    EXPECT_NEAR(running.g, icon.g, 3);
    r.toolbar->pause();
    r.h.step();
    Color paused = r.h.capture().pixel(1662, 69);
    // The tint multiplies green by 1.1 and red by 0.1, and the black veil halves both: 1.1 * 0.5 =
    // 0.55 and 0.1 * 0.5 = 0.05.
    EXPECT_NEAR(paused.g, 0.55 * running.g, 3);
    EXPECT_NEAR(paused.r, 0.05 * running.r, 3);
}

TEST(Toolbar, ArtComesFromThePackThenFromAnywhereBelowItThenThePaintedIcon)
{
    TempDir dir;
    // Returns void, which ASSERT_TRUE requires. A failure in here ends the lambda but not the
    // test.
    auto put = [&](const std::string& relative, Color color) {
        auto file = dir / "extracted_ui" / relative;
        std::filesystem::create_directories(file.parent_path());
        ASSERT_TRUE(Image(8, 8, color).save_png(file.string()));
    };
    // Lies in its regular place in the pack, so no search is needed for it.
    put("Button/Exit_orange.png", { 10, 200, 10, 255 });
    put("Elsewhere/deep/Pause.png", { 100, 200, 50, 255 }); // found by name, two levels down
    AppHarness h;
    PathsSetup setup;
    setup.tlw_data = dir.path().string();
    h.app().add_service<Paths>(setup);
    h.app().add_service<UiSkin>(h.app());
    h.app().add_service<Assets>(h.app());
    auto& toolbar = h.app().add_service<Toolbar>(h.app());
    // There is no ScreenRegistry in this app: the name "game" alone gives the toolbar its kind.
    h.app().open_screen<SolidRect>("game", SCREEN_COLOR).set_size({ 1920, 1080 });
    h.step();
    auto shot = h.capture();
    EXPECT_EQ(shot.pixel(1862, 50), (Color { 10, 200, 10, 255 }));
    EXPECT_EQ(shot.pixel(1662, 48), (Color { 100, 200, 50, 255 }));
    EXPECT_NE(shot.pixel(1762, 60), SCREEN_COLOR); // home: painted
    // Paused: the file's picture with the tint multiplied in, under the veil.
    toolbar.pause();
    h.step();
    Color paused = h.capture().pixel(1662, 48);
    EXPECT_NEAR(paused.r, 100 * 0.1 * 0.5, 2);
    // The file's green is 200, and the tint makes it 200 * 1.1 = 220 before the veil halves it.
    EXPECT_NEAR(paused.g, 220 * 0.5, 2);
    EXPECT_NEAR(paused.b, 50 * 0.2 * 0.5, 2);
}

TEST(Toolbar, TintedCopiesMultiplyEachChannelAndClamp)
{
    Image image(2, 1, { 200, 240, 100, 255 });
    image.set_pixel(1, 0, { 10, 20, 30, 128 });
    Image out = Toolbar::tinted(image, Toolbar::PAUSE_ACTIVE_TINT);
    // 200 * 0.1 = 20 and 100 * 0.2 = 20, while 240 * 1.1 = 264 is clamped to 255.
    EXPECT_EQ(out.pixel(0, 0), (Color { 20, 255, 20, 255 }));
    // Nothing is clamped here: 10, 20 and 30 become 1, 22 and 6. Alpha is not tinted and stays
    // 128.
    EXPECT_EQ(out.pixel(1, 0), (Color { 1, 22, 6, 128 }));
}

} // namespace tlw::test
