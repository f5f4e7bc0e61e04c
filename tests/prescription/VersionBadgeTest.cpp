/*
 * Checks the version badge and the dialog it opens in an off-screen app. BadgeRig writes a build
 * record, starts a beacon if candidates are given and makes the badge last; the badge is then a
 * plain label in a product build or a button in a laboratory build. The button makes a first check
 * by itself after three seconds, and opening the dialog makes another. Answers show up in
 * last_result(), in the badge's text and plate and in the open dialog, and a test has to wait on
 * the right one, because an earlier result may still be held.
 */
#include "prescription/OpsBeacon.h"
#include "prescription/VersionBadge.h"
#include "prescription/VersionBadgeDialog.h"
#include "runtime/BaseButton.h"
#include "runtime/Button.h"
#include "runtime/Label.h"
#include "shell/RoundedPanel.h"

#include "tests/prescription/BeaconRig.h"
#include "tests/prescription/RecordingOpener.h"
#include "tests/prescription/UpdateServer.h"
#include "tests/support/HttpTestServer.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tlw;
using namespace tlw::test;

namespace {

using nlohmann::json;

// The laboratory code is 5 and the product's is 3, so a badge that read the wrong one would
// announce L3.
constexpr const char* PUBLISHED = R"({"versionCode": 3, "labVersionCode": 5, "labVersionName": "0.5", "labNotes": "lab notes"})";

::testing::AssertionResult colour_near(Color got, Color want, int tolerance = 6)
{
    if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance
        && std::abs(got.b - want.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << int(got.r) << ", " << int(got.g) << ", " << int(got.b)
                                         << ") want (" << int(want.r) << ", " << int(want.g) << ", " << int(want.b)
                                         << ")";
}

// A colour drawn at its alpha over black.
Color over_black(Color c)
{
    // Black adds nothing to the blend, so a channel is just scaled by its alpha: 200 at alpha 128
    // gives 200 * 128 / 255 = 100.4, rounded to 100.
    auto mix = [&](uint8_t v) { return static_cast<uint8_t>(std::lround(v * c.a / 255.0)); };
    return { mix(c.r), mix(c.g), mix(c.b), 255 };
}

// An off-screen app with a beacon over the given candidates (none: no
// beacon at all) and a laboratory channel unless told otherwise, and the
// badge made after it, as app/ makes them.
struct BadgeRig {
    BeaconRig rig { 480, 0.05 };
    RecordingOpener opener;
    VersionBadge* badge = nullptr;

    BadgeRig()
    {
        rig.options.display = DisplayMode::OFFSCREEN;
        rig.restart();
        rig.setup.browser = opener.options();
    }

    // For `candidates`, nullopt means no beacon and an empty list means a beacon without servers;
    // the dialog words the two differently. The record is written either way, since the badge
    // shows its version from it even without a beacon. `lab` has no effect when there is no
    // beacon.
    void start(json build, std::optional<std::vector<std::string>> candidates, bool lab = true)
    {
        if (candidates) {
            build["ops_urls"] = *candidates;
            rig.record(build);
            // Set before the badge is made below, so that the badge starts out on the channel the
            // test wants.
            rig.start().force_lab = lab;
        } else {
            rig.record(build);
        }
        badge = &rig.app().add_service<VersionBadge>(rig.app(), rig.extra / "version.json");
        rig.h().step();
    }

    AppHarness& h() { return rig.h(); }
    Label& info() { return const_cast<Label&>(badge->dialog()->info()); }

    // Waits for a first result. It does not wait for a second check, because a result already held
    // satisfies it at once.
    void wait_for_result()
    {
        ASSERT_TRUE(rig.run_until([&] { return badge->last_result().has_value(); }, 60));
        rig.h().step();
    }
    // Opens the dialog by pressing the badge and waits for the answer.
    VersionBadgeDialog& open_and_wait()
    {
        const auto before = badge->last_result();
        press_badge();
        EXPECT_NE(badge->dialog(), nullptr);
        // Watches the dialog's text and not last_result(), which may still hold the answer of the
        // quiet check.
        EXPECT_TRUE(rig.run_until(
            [&] {
                return badge->dialog() && badge->dialog()->info().text() != VersionBadgeDialog::CHECKING;
            },
            60));
        rig.h().step();
        return *badge->dialog();
    }
    // For laboratory builds, since button() is null in a product build.
    void press_badge()
    {
        const Rect r = badge->button()->rect();
        rig.h().click({ r.x + r.w / 2, r.y + r.h / 2 });
    }
    void press(Control& control)
    {
        const auto origin = control.global_transform().apply({ 0, 0 });
        rig.h().click({ origin.x + control.size().x / 2, origin.y + control.size().y / 2 });
    }
};

// Every visible control under `node` whose rectangle leaves the canvas.
void controls_outside(const Node& node, std::vector<std::string>& outside)
{
    // A hidden node ends the walk for its whole subtree, so visible children of a hidden parent do
    // not count.
    if (!node.is_visible())
        return;
    // Nodes that are not controls are not measured, but their children are still visited below.
    if (const auto* control = dynamic_cast<const Control*>(&node)) {
        // Both corners go through the global transform, so nested controls are judged in canvas
        // coordinates. Touching the edge is allowed: a left edge at 0 passes, one at -1 is
        // reported.
        const auto t = control->global_transform();
        const Vec2 a = t.apply({ 0, 0 });
        const Vec2 b = t.apply(control->size());
        if (a.x < 0 || a.y < 0 || b.x > App::DESIGN_WIDTH || b.y > App::DESIGN_HEIGHT)
            outside.push_back(node.name());
    }
    for (const auto& child : node.children())
        controls_outside(*child, outside);
}

} // namespace

TEST(VersionBadge, TheProductBuildShowsItsVersionInTheCornerAsALabelThatLetsThePointerThrough)
{
    struct Case {
        const char* name;
        json build;
        bool with_beacon;
        const char* text;
    };
    for (const auto& c : std::vector<Case> {
             { "a full record", { { "versionName", "1.4.2" }, { "versionCode", 42 } }, true, "v1.4.2 (42)" },
             { "an empty record", json::object(), true, "v? (0)" },
             { "no beacon", { { "versionName", "2.0" }, { "versionCode", 7 } }, false, "v2.0 (7)" },
         }) {
        SCOPED_TRACE(c.name);
        BadgeRig b;
        b.start(c.build, c.with_beacon ? std::optional<std::vector<std::string>>(std::vector<std::string> {}) : std::nullopt,
            false);
        ASSERT_FALSE(b.badge->is_lab());
        ASSERT_NE(b.badge->label(), nullptr);
        EXPECT_EQ(b.badge->button(), nullptr);
        EXPECT_EQ(b.badge->text(), c.text);
        const Label& label = *b.badge->label();
        EXPECT_EQ(label.position(), VersionBadge::LABEL_AT);
        EXPECT_EQ(label.pointer_policy(), PointerPolicy::IGNORE);
        EXPECT_EQ(label.parent()->parent(), &b.rig.app().layer(VersionBadge::LAYER));
        std::vector<std::string> outside;
        controls_outside(b.rig.app().layer(VersionBadge::LAYER), outside);
        // The message with outside.front() is evaluated only when the check fails, and then the
        // list has an entry.
        EXPECT_TRUE(outside.empty()) << outside.front();
        // No quiet check in the product build.
        b.rig.run_for(4);
        // Four seconds go past the three after which a laboratory build would have checked.
        EXPECT_FALSE(b.badge->last_result().has_value());
    }
}

// The build's laboratory code is compared with the published 5: 1 is older and turns the plate
// green, 5 does not. A dead server also yields a result, with `has` false, so the badge keeps its
// usual look and shows no error.
TEST(VersionBadge, TheLaboratoryButtonChecksQuietlyAfterThreeSecondsAndTurnsGreenOnlyForANewerBuild)
{
    UpdateServer server(PUBLISHED);
    HttpTestServer refusing;
    struct Case {
        const char* name;
        std::int64_t lab_code;
        std::vector<std::string> candidates;
        bool newer;
    };
    for (const auto& c : std::vector<Case> {
             { "a newer build", 1, { server.url() }, true },
             { "the same build", 5, { server.url() }, false },
             { "a dead server", 1, { refusing.refused_url("") }, false },
         }) {
        SCOPED_TRACE(c.name);
        BadgeRig b;
        b.start({ { "labVersionName", "0.1" }, { "labVersionCode", c.lab_code } }, c.candidates);
        ASSERT_TRUE(b.badge->is_lab());
        ASSERT_NE(b.badge->button(), nullptr);
        const std::string base = "  VazudiZiv v0.1 (L" + std::to_string(c.lab_code) + ")  ";
        EXPECT_EQ(b.badge->base_text(), base);
        EXPECT_EQ(b.badge->text(), base);
        EXPECT_EQ(b.badge->button()->position(), VersionBadge::BUTTON_AT);
        EXPECT_EQ(b.badge->plate()->color(), VersionBadge::PLATE);

        // start() has already run one step, so a little more than 2.9 s have passed; the gap to
        // 3.0 leaves room for it.
        b.h().advance(2.9);
        EXPECT_FALSE(b.badge->last_result().has_value()) << "not before 3.0 s";
        b.wait_for_result();
        EXPECT_EQ(b.badge->last_result()->has, c.newer);
        EXPECT_EQ(b.badge->text(), c.newer ? "  VazudiZiv 有新版 L5 ▸ 點我更新  " : base);
        EXPECT_EQ(b.badge->plate()->color(), c.newer ? VersionBadge::NEWER_PLATE : VersionBadge::PLATE);

        // The plate under the button's left margin, over the empty screen.
        const Rect r = b.badge->button()->rect();
        // The capture holds the plate already blended with the black screen, so the constant is
        // blended the same way before comparing.
        const Color want = over_black(c.newer ? VersionBadge::NEWER_PLATE : VersionBadge::PLATE);
        EXPECT_TRUE(colour_near(b.h().capture().pixel(int(r.x + 5), int(r.y + r.h / 2)), want));
        std::vector<std::string> outside;
        controls_outside(b.rig.app().layer(VersionBadge::LAYER), outside);
        EXPECT_TRUE(outside.empty()) << outside.front();
    }
}

// A build above the server's, 7 against 5, counts as up to date, and the line then names the
// build's own code. Two dead addresses end in one message for both.
TEST(VersionBadge, TheBadgeDialogShowsCheckingAndThenTheOutcome)
{
    UpdateServer newer(PUBLISHED);
    HttpTestServer refusing;
    struct Case {
        const char* name;
        std::int64_t lab_code;
        std::vector<std::string> candidates;
        const char* info;
        const char* steps;
        bool download;
    };
    for (const auto& c : std::vector<Case> {
             { "up to date", 5, { newer.url() }, "✓ 已是最新版本（L5）", "", false },
             { "above the server", 7, { newer.url() }, "✓ 已是最新版本（L7）", "", false },
             { "no candidates", 1, {}, "✗ 未設定運維伺服器", "", false },
             { "every candidate dead", 1, { refusing.refused_url("/a"), refusing.refused_url("/b") },
                 "✗ 連不到更新伺服器（所有候選位址都失敗）", "", false },
             { "newer", 1, { newer.url() }, "發現新版本：L1 → L5", "更新內容：lab notes", true },
         }) {
        SCOPED_TRACE(c.name);
        BadgeRig b;
        b.start({ { "labVersionCode", c.lab_code } }, c.candidates);
        // Opened between frames, so that no answer can have come yet.
        b.badge->open_dialog();
        ASSERT_NE(b.badge->dialog(), nullptr);
        EXPECT_EQ(b.badge->dialog()->parent(), &b.rig.app().layer(VersionBadgeDialog::LAYER));
        EXPECT_EQ(b.badge->dialog()->title().text(), "VazudiZiv 更新");
        EXPECT_FALSE(b.badge->dialog()->download_button().is_visible());
        if (!c.candidates.empty()) {
            EXPECT_EQ(b.info().text(), "檢查中…");
        }
        ASSERT_TRUE(b.rig.run_until([&] { return b.info().text() != "檢查中…"; }, 60));
        b.h().step();
        VersionBadgeDialog& dialog = *b.badge->dialog();
        EXPECT_EQ(dialog.info().text(), c.info);
        EXPECT_EQ(dialog.steps().text(), c.steps);
        EXPECT_EQ(dialog.download_button().is_visible(), c.download);

        std::vector<std::string> outside;
        controls_outside(b.rig.app().layer(VersionBadgeDialog::LAYER), outside);
        EXPECT_TRUE(outside.empty()) << outside.front();

        b.press(dialog.close_button());
        b.h().step();
        // Closing clears the badge's pointer as well as the layer, so a null dialog() tells that
        // no dialog is open. The `dialog` reference is not used after this.
        EXPECT_EQ(b.badge->dialog(), nullptr);
        EXPECT_TRUE(b.rig.app().layer(VersionBadgeDialog::LAYER).children().empty());
    }
}

TEST(VersionBadge, TheDownloadButtonOpensThePackageAddressAndShowsTheSteps)
{
    UpdateServer server(PUBLISHED);
    BadgeRig b;
    b.start({ { "labVersionCode", 1 } }, std::vector<std::string> { server.url() });
    VersionBadgeDialog& dialog = b.open_and_wait();
    EXPECT_EQ(dialog.parent(), &b.rig.app().layer(VersionBadgeDialog::LAYER)) << "a press on the badge opens it";
    ASSERT_TRUE(dialog.download_button().is_visible());

    // The card's colour inside it, left of its centred lines.
    const Rect card = dialog.card().rect();
    const FrameCapture shot = b.h().capture();
    EXPECT_TRUE(colour_near(shot.pixel(int(card.x + 16), int(card.y + card.h / 2)), over_black(VersionBadgeDialog::CARD)));
    // The dim over the empty screen outside the card.
    EXPECT_TRUE(colour_near(shot.pixel(int(card.x) - 40, int(card.y + card.h / 2)), { 0, 0, 0, 255 }));

    b.press(dialog.download_button());
    EXPECT_EQ(dialog.steps().text(), VersionBadge::DOWNLOAD_STARTED);
    ASSERT_TRUE(b.rig.run_until([&] { return !b.opener.opened().empty(); }, 60));
    // The laboratory build has a package of its own; the product dialog opens /tlw/tlw.apk on the
    // same server.
    EXPECT_EQ(b.opener.opened(), std::vector<std::string>({ server.url() + "/tlw/vazudiziv.apk" }));
}

// The quiet check finds L5 and turns the badge green. The record is then rewritten to L1, the
// build's own code, and the check made by opening the dialog has to undo the green.
TEST(VersionBadge, AnUpToDateAnswerInTheDialogTurnsTheGreenBadgeBackToItsBaseText)
{
    UpdateServer server(PUBLISHED);
    BadgeRig b;
    b.start({ { "labVersionCode", 1 } }, std::vector<std::string> { server.url() });
    b.wait_for_result();
    ASSERT_EQ(b.badge->plate()->color(), VersionBadge::NEWER_PLATE);
    server.publish(R"({"versionCode": 3, "labVersionCode": 1})");
    VersionBadgeDialog& dialog = b.open_and_wait();
    EXPECT_EQ(dialog.info().text(), "✓ 已是最新版本（L1）");
    EXPECT_EQ(b.badge->text(), b.badge->base_text());
    EXPECT_EQ(b.badge->plate()->color(), VersionBadge::PLATE);
}

// An answer that comes after closing replaces last_result() but leaves the badge's text and plate
// alone. The two then disagree: the result says nothing is newer while the badge is still green.
TEST(VersionBadge, ADialogClosedBeforeTheAnswerChangesNothingButTheBadgesKeptResult)
{
    UpdateServer server(PUBLISHED);
    BadgeRig b;
    b.start({ { "labVersionCode", 1 } }, std::vector<std::string> { server.url() });
    b.wait_for_result();
    const std::string green = b.badge->text();
    // The wait further down looks for `has` to turn false, which proves a new answer only if it
    // was true before.
    ASSERT_TRUE(b.badge->last_result()->has);

    server.publish(R"({"versionCode": 3, "labVersionCode": 1})");
    b.badge->open_dialog();
    ASSERT_NE(b.badge->dialog(), nullptr);
    // Closed with no step since the opening, so the check has been asked for but its answer can't
    // have been handled yet.
    b.badge->dialog()->close();
    ASSERT_TRUE(b.rig.run_until([&] { return !b.badge->last_result()->has; }, 60)) << "the answer is kept";
    b.rig.run_for(1);
    EXPECT_EQ(b.badge->dialog(), nullptr);
    EXPECT_TRUE(b.rig.app().layer(VersionBadgeDialog::LAYER).children().empty());
    EXPECT_EQ(b.badge->text(), green);
    EXPECT_EQ(b.badge->plate()->color(), VersionBadge::NEWER_PLATE);
}

TEST(VersionBadge, WithoutTheBeaconTheDialogSaysThisBuildHasNoUpdateChannel)
{
    BadgeRig b;
    b.start({ { "labVersionCode", 3 } }, std::nullopt);
    b.badge->open_dialog();
    b.h().step();
    ASSERT_NE(b.badge->dialog(), nullptr);
    EXPECT_EQ(b.badge->dialog()->info().text(), "這一版沒有更新通道");
    // Runs past the three seconds of the quiet check, which without a beacon must neither change
    // the text nor leave a result.
    b.rig.run_for(4);
    EXPECT_EQ(b.badge->dialog()->info().text(), "這一版沒有更新通道");
    EXPECT_FALSE(b.badge->last_result().has_value());
}

TEST(VersionBadge, LongTextsStayInsideTheCanvas)
{
    // Started without a record, because the long one is put together first and published before
    // the badge asks for it.
    UpdateServer server(nullptr);
    std::string notes;
    // Each round adds nine characters, so the notes come to 5,400.
    for (int i = 0; i < 600; ++i)
        notes += "修正 fixes ";
    server.publish(json({ { "versionCode", 3 }, { "labVersionCode", 5 }, { "labNotes", notes } }).dump());
    BadgeRig b;
    b.start({ { "labVersionCode", 1 }, { "labVersionName", std::string(400, 'x') } }, std::vector<std::string> { server.url() });
    VersionBadgeDialog& dialog = b.open_and_wait();
    // The notes arrive whole, so it is the layout and not a shortened string that has to keep the
    // controls on the canvas.
    ASSERT_EQ(dialog.steps().text(), "更新內容：" + notes);
    std::vector<std::string> outside;
    controls_outside(b.rig.app().layer(VersionBadge::LAYER), outside);
    controls_outside(b.rig.app().layer(VersionBadgeDialog::LAYER), outside);
    EXPECT_TRUE(outside.empty()) << outside.front();
    EXPECT_TRUE(dialog.close_button().is_visible());
}
