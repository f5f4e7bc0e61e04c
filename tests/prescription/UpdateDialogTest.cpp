/*
 * Runs the update dialog in an off-screen app, with a local update server where a test needs an
 * answer, and checks its texts, button places, pixels and the address it opens. DialogRig supplies
 * a panel; a test may paint art and start the beacon with a build record and candidate addresses,
 * and then opens the dialog on that panel. Answers arrive while frames run, so a look right after
 * open() meets the waiting state and one after open_and_wait() the outcome. Art, language and
 * beacon have to be in place before the dialog is opened.
 */
#include "prescription/OpsBeacon.h"
#include "prescription/UpdateDialog.h"
#include "platform/Environment.h"
#include "runtime/Image.h"
#include "runtime/ImageRect.h"
#include "runtime/Label.h"
#include "shell/I18n.h"
#include "shell/RoundedPanel.h"
#include "shell/TlwButton.h"

#include "tests/platform/ScopedEnvironment.h"
#include "tests/prescription/BeaconRig.h"
#include "tests/prescription/RecordingOpener.h"
#include "tests/prescription/UpdateServer.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tlw;
using namespace tlw::test;

namespace {

using nlohmann::json;

// The two codes differ so that a mix-up shows: this dialog has to announce v3, and one reading
// labVersionCode would say v5.
constexpr const char* PUBLISHED = R"({"versionCode": 3, "notes": "product notes", "labVersionCode": 5})";
constexpr const char* HEALTH = "資料包：開發模式（讀取本機資料夾）";
constexpr const char* STEPS
    = "① 按「前往下載」（瀏覽器開始下載）\u3000② 點通知列下載完成的 Trillowen 安裝檔 → 安裝\u3000③ 重新開啟本 App";

::testing::AssertionResult colour_near(Color got, Color want, int tolerance = 6)
{
    // Red, green and blue are compared one by one and alpha is left out. With the default
    // tolerance a wanted 200 accepts 194 to 206.
    if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance
        && std::abs(got.b - want.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << int(got.r) << ", " << int(got.g) << ", " << int(got.b)
                                         << ") want (" << int(want.r) << ", " << int(want.g) << ", " << int(want.b)
                                         << ")";
}

// An off-screen app with a beacon over the given candidates (none: no
// beacon), a plain screen standing for the prescription screen's panel and
// a UI art root of its own (empty unless the test paints art into it).
struct DialogRig {
    BeaconRig rig { 480, 0.05 };
    RecordingOpener opener;
    ScopedEnvironment env;
    TempDir data;
    Control* panel = nullptr;

    explicit DialogRig(const char* lang = nullptr)
    {
        // Set before the restart and before a dialog exists, so that art is looked up in this
        // rig's own folder.
        env.set("TLW_DATA", data.path().string());
        rig.options.display = DisplayMode::OFFSCREEN;
        rig.restart();
        rig.setup.browser = opener.options();
        // Without a language no I18n service is added, and the tests then expect the Chinese
        // texts.
        if (lang)
            rig.app().add_service<I18n>(I18nSetup { Environment::get("TLW_SOURCE_DIR"), { std::string("lang=") + lang }, {} });
        panel = &rig.app().open_screen<Control>("panel");
        panel->set_size({ App::DESIGN_WIDTH, App::DESIGN_HEIGHT });
        rig.h().step();
    }

    // An empty candidate list still starts a beacon, one whose check fails for want of a server.
    // To test without a beacon, leave this call out.
    void start_beacon(json build, const std::vector<std::string>& candidates)
    {
        // A call with {} passes a null json value, which this subscript turns into an object.
        build["ops_urls"] = candidates;
        rig.record(build);
        rig.start();
    }

    UpdateDialog& open() { return panel->add<UpdateDialog>(HEALTH); }

    // Opens the dialog and runs frames until it has left CHECKING. The wait is an EXPECT because
    // ASSERT macros need a function returning void; after a timeout the test goes on with a dialog
    // that is still checking.
    UpdateDialog& open_and_wait()
    {
        UpdateDialog& dialog = open();
        rig.h().step();
        EXPECT_TRUE(rig.run_until([&] { return dialog.state() != UpdateDialog::State::CHECKING; }, 60));
        rig.h().step();
        return dialog;
    }

    // Clicks the middle of a control. The half size is added unscaled to the transformed origin,
    // so this suits controls drawn at scale 1: the download button at (1000, 740), 280 by 84, is
    // clicked at (1140, 782).
    void press(Control& control)
    {
        const auto origin = control.global_transform().apply({ 0, 0 });
        rig.h().click({ origin.x + control.size().x / 2, origin.y + control.size().y / 2 });
    }

    // Writes a plain image where the art root keeps this category and name; call it before opening
    // the dialog. A failed save ends just this helper, since ASSERT returns from the function it
    // stands in.
    void paint_art(const std::string& category, const std::string& name, Color colour) const
    {
        const auto path = data / "extracted_ui" / category / (name + ".png");
        std::filesystem::create_directories(path.parent_path());
        ASSERT_TRUE(Image(64, 64, colour).save_png(path.string()));
    }
};

} // namespace

// The published code is 3, so build 3 is up to date and build 2 is offered v3. The version line
// changes form with the outcome: the build's name and code, or the old and new codes when there is
// a download.
TEST(UpdateDialog, ShowsCheckingAndThenOneOfItsThreeOutcomesWithTheDataHealthLine)
{
    UpdateServer server(PUBLISHED);
    struct Case {
        const char* name;
        std::int64_t build_code;
        std::vector<std::string> candidates;
        UpdateDialog::State state;
        const char* state_text;
        const char* version;
        const char* notes;
        const char* steps;
    };
    for (const auto& c : std::vector<Case> {
             { "up to date", 3, { server.url() }, UpdateDialog::State::UP_TO_DATE, "✓ 已是最新版本", "目前版本 v1.3 (3)", "",
                 "" },
             { "a failure", 3, {}, UpdateDialog::State::FAILED, "✗ 未設定運維伺服器", "目前版本 v1.3 (3)", "", "" },
             { "newer", 2, { server.url() }, UpdateDialog::State::NEWER, "發現新版本！", "目前 v2\u3000→\u3000最新 v3",
                 "更新內容：product notes", STEPS },
         }) {
        SCOPED_TRACE(c.name);
        DialogRig d;
        d.start_beacon({ { "versionCode", c.build_code }, { "versionName", "1.3" } }, c.candidates);
        // Between frames, so that no answer can have come yet.
        UpdateDialog& dialog = d.open();
        EXPECT_EQ(dialog.title().text(), "檢查更新");
        EXPECT_EQ(dialog.health_line().text(), HEALTH);
        // With no candidates there is nobody to ask, so the failure may already be showing here.
        if (!c.candidates.empty()) {
            EXPECT_EQ(dialog.state_line().text(), "檢查中…");
        }
        ASSERT_TRUE(d.rig.run_until([&] { return dialog.state() != UpdateDialog::State::CHECKING; }, 60));
        EXPECT_EQ(dialog.state(), c.state);
        EXPECT_EQ(dialog.state_line().text(), c.state_text);
        EXPECT_EQ(dialog.version_line().text(), c.version);
        EXPECT_EQ(dialog.notes_line().text(), c.notes);
        EXPECT_EQ(dialog.steps_line().text(), c.steps);
        EXPECT_EQ(dialog.download_button().is_visible(), c.state == UpdateDialog::State::NEWER);
        EXPECT_TRUE(dialog.back_button().is_visible());
        EXPECT_EQ(dialog.back_button().label()->text(), "返回");
        EXPECT_EQ(dialog.download_button().label()->text(), "前往下載");
    }
}

// The box spans 340 to 1580 across and 190 to 890 down, with its centre at x 960. The button tops
// are therefore at 740 and the health line at 700.
TEST(UpdateDialog, ItsButtonsSitOnTheBoxAsLaidOut)
{
    DialogRig d;
    // Without candidates the check fails, so the download button is measured while hidden.
    d.start_beacon({}, {});
    UpdateDialog& dialog = d.open_and_wait();
    const auto at = [](Control& c) { return c.global_transform().apply({ 0, 0 }); };
    // Top edges 150 above the box's bottom; back 300 left of the centre, download 40 right of it.
    EXPECT_EQ(at(dialog.back_button()), (Vec2 { 960 - 300, 190 + 700 - 150 }));
    EXPECT_EQ(dialog.back_button().size(), (Vec2 { 240, 84 }));
    EXPECT_EQ(at(dialog.download_button()), (Vec2 { 960 + 40, 190 + 700 - 150 }));
    EXPECT_EQ(dialog.download_button().size(), (Vec2 { 280, 84 }));
    EXPECT_EQ(at(const_cast<Label&>(dialog.health_line())).y, 190 + 510);
}

TEST(UpdateDialog, TheDownloadButtonOpensThePackageAndSaysTheDownloadStarted)
{
    UpdateServer server(PUBLISHED);
    DialogRig d;
    d.start_beacon({ { "versionCode", 1 } }, { server.url() });
    UpdateDialog& dialog = d.open_and_wait();
    ASSERT_EQ(dialog.state(), UpdateDialog::State::NEWER);
    d.press(dialog.download_button());
    EXPECT_EQ(dialog.steps_line().text(), "瀏覽器已開啟下載——完成後：點通知列下載完成的安裝檔 → 安裝 → 重新開啟本 App");
    // The opener is a shell process that may finish after the press has been handled, so its line
    // is waited for. Comparing the whole list also catches a second opening made by then.
    ASSERT_TRUE(d.rig.run_until([&] { return !d.opener.opened().empty(); }, 60));
    EXPECT_EQ(d.opener.opened(), std::vector<std::string>({ server.url() + "/tlw/tlw.apk" }));
}

TEST(UpdateDialog, BackRemovesTheDialogAlsoBeforeTheAnswer)
{
    UpdateServer server(PUBLISHED);
    for (bool answered : { false, true }) {
        SCOPED_TRACE(answered ? "after the answer" : "before it");
        DialogRig d;
        d.start_beacon({ { "versionCode", 1 } }, { server.url() });
        // The unanswered case is opened and closed between frames, so the answer can't have come
        // first.
        UpdateDialog& dialog = answered ? d.open_and_wait() : d.open();
        if (answered)
            d.press(dialog.back_button());
        else
            dialog.close();
        d.rig.h().step();
        EXPECT_TRUE(d.panel->children().empty());
        // Leaves a late answer a second to arrive; it must not bring the removed dialog back.
        d.rig.run_for(1);
        EXPECT_TRUE(d.panel->children().empty());
    }
}

TEST(UpdateDialog, WithoutTheBeaconItSaysThereIsNoUpdateChannel)
{
    // There is no start_beacon() call, so the failure is there after one step and the version
    // falls back to v? (0).
    DialogRig d;
    UpdateDialog& dialog = d.open();
    d.rig.h().step();
    EXPECT_EQ(dialog.state(), UpdateDialog::State::FAILED);
    EXPECT_EQ(dialog.state_line().text(), "✗ 這一版沒有更新通道");
    EXPECT_EQ(dialog.version_line().text(), "目前版本 v? (0)");
}

TEST(UpdateDialog, ItsTextsComeFromTheTranslationsInFourLanguages)
{
    const std::vector<std::string> keys = { "prescription/update_title", "prescription/update_checking",
        "prescription/update_back", "prescription/update_dl", "prescription/update_none", "prescription/version_now",
        "prescription/update_found", "prescription/version_new", "prescription/update_notes",
        "prescription/update_steps", "prescription/update_started" };
    UpdateServer server(PUBLISHED);
    struct Case {
        const char* lang;
        const char* title;
        const char* version;
    };
    for (const auto& c : std::vector<Case> {
             { "zh_TW", "檢查更新", "目前 v1\u3000→\u3000最新 v3" },
             { "en", "Check for updates", "Current v1  →  Latest v3" },
             { "ja", "アップデートの確認", "現在 v1\u3000→\u3000最新 v3" },
             { "th", "ตรวจสอบการอัปเดต", "ปัจจุบัน v1  →  ล่าสุด v3" },
         }) {
        SCOPED_TRACE(c.lang);
        DialogRig d(c.lang);
        // Checked first, since under another language the comparisons below would fail for a
        // misleading reason.
        ASSERT_EQ(d.rig.app().service<I18n>()->locale(), c.lang);
        for (const auto& key : keys) {
            const std::string text = d.rig.app().service<I18n>()->tr(key);
            // An empty text and the bare key both count as a missing translation. EXPECT goes on,
            // so one run can name several missing keys.
            EXPECT_FALSE(text.empty() || text == key) << key;
        }
        d.start_beacon({ { "versionCode", 1 } }, { server.url() });
        UpdateDialog& dialog = d.open_and_wait();
        EXPECT_EQ(dialog.title().text(), c.title);
        EXPECT_EQ(dialog.version_line().text(), c.version);
        EXPECT_EQ(dialog.state_line().text(), d.rig.app().service<I18n>()->tr("prescription/update_found"));
    }
}

TEST(UpdateDialog, WithoutFrameArtACreamPlateFillsTheBoxOverTheScrim)
{
    UpdateServer server(PUBLISHED);
    DialogRig d;
    d.start_beacon({ { "versionCode", 1 } }, { server.url() });
    UpdateDialog& dialog = d.open_and_wait();
    ASSERT_EQ(dialog.frame(), nullptr);
    ASSERT_NE(dialog.plate(), nullptr);
    EXPECT_EQ(dialog.plate()->rect(), UpdateDialog::BOX);
    const std::string path = d.rig.h().screenshot((d.data / "update_dialog.png").string());
    const FrameCapture shot = d.rig.h().capture();
    // Cream inside the box near its four corners and beside its centred lines.
    for (const Vec2 p : { Vec2 { 340 + 30, 190 + 30 }, Vec2 { 1580 - 30, 190 + 30 }, Vec2 { 340 + 30, 890 - 30 },
             Vec2 { 1580 - 30, 890 - 30 }, Vec2 { 360, 540 }, Vec2 { 1560, 540 } })
        EXPECT_TRUE(colour_near(shot.pixel(int(p.x), int(p.y)), UpdateDialog::CREAM)) << p.x << ", " << p.y << " in " << path;
    // The scrim darkens the empty screen outside the box.
    for (const Vec2 p : { Vec2 { 300, 540 }, Vec2 { 1620, 540 }, Vec2 { 960, 150 }, Vec2 { 960, 930 } })
        EXPECT_TRUE(colour_near(shot.pixel(int(p.x), int(p.y)), { 0, 0, 0, 255 })) << p.x << ", " << p.y << " in " << path;
    // The title's dark text at the box's centre line.
    bool dark = false;
    // Glyph strokes are thin and their places depend on the font, so 200 pixels around x 960 are
    // searched at y 256 until a dark one turns up.
    for (int x = 860; x < 1060 && !dark; ++x) {
        const Color c = shot.pixel(x, 190 + 36 + 30);
        dark = c.r < 140 && c.g < 140;
    }
    EXPECT_TRUE(dark) << path;
}

// The counter plate wins where both images exist, and the tooltip plate is the substitute.
// Painting one red and the other blue shows in the picture which was taken.
TEST(UpdateDialog, TheCounterPlateArtFramesTheBoxWhenThePackHasIt)
{
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> art;
        Color want;
    };
    for (const auto& c : std::vector<Case> {
             { "the counter plate", { { "zozuradi/02_counters", "counter_big_bg" }, { "zozuradi/13_misc", "tooltip_bg_large" } },
                 { 200, 40, 40, 255 } },
             { "the tooltip plate alone", { { "zozuradi/13_misc", "tooltip_bg_large" } }, { 40, 40, 200, 255 } },
         }) {
        SCOPED_TRACE(c.name);
        DialogRig d;
        for (const auto& [category, name] : c.art)
            d.paint_art(category, name, name == "counter_big_bg" ? Color { 200, 40, 40, 255 } : Color { 40, 40, 200, 255 });
        d.start_beacon({}, {});
        UpdateDialog& dialog = d.open_and_wait();
        ASSERT_NE(dialog.frame(), nullptr);
        EXPECT_EQ(dialog.plate(), nullptr);
        // The frame reaches beyond the box, whose left edge is at 340, so x 300 shows art here and
        // dark scrim in the test above.
        EXPECT_EQ(dialog.frame()->rect(), UpdateDialog::FRAME);
        // Inside the frame's border, outside the box.
        EXPECT_TRUE(colour_near(d.rig.h().capture().pixel(300, 540), c.want));
    }
}
