/*
 * Drives the upload dialog the way a user does, from the action lab screen: click the upload
 * button, edit the name, press start or stop, then read texts, visibility and state. DialogRig
 * stores the key and the candidate list, then opens the screen; its loopback servers reply with
 * scripted statuses and note each arriving upload in one shared log. The tests lay out their files
 * before open_dialog(), because the dialog's counts come from what is found at that moment. A
 * slowed reply keeps one file in flight, which gives a test time to act in the middle of an
 * upload.
 */
#include "lab/UploadDialog.h"

#include "lab/LabSettings.h"
#include "platform/IniFile.h"
#include "runtime/Button.h"
#include "runtime/Label.h"
#include "runtime/LineEdit.h"
#include "shell/RoundedPanel.h"
#include "tests/lab/LabRig.h"
#include "tests/lab/UploadRig.h"
#include "tests/support/NearColor.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tlw;
using namespace tlw::test;

namespace fs = std::filesystem;

namespace {

// The global transform turns the control's own middle point into the coordinates that clicks and
// captures use.
Vec2 centre_of(const Control& control)
{
    return control.global_transform().apply({ control.size().x / 2, control.size().y / 2 });
}

// The action lab over the lab rig, with upload servers as in the queue's
// tests: the local one and the secure A as the candidates, the key set.
struct DialogRig : LabRig {
    EnvGuard data { "TLW_PRIVATE_DATA", private_data().string() };
    // Declared before the two servers, whose handlers keep a reference to it: it has to exist
    // first and be destroyed last.
    UploadLog log;
    UploadBase local { "local", false, log };
    // Until a test scripts a status, a base answers 500. The plain base is listed first among the
    // candidates, yet the tests expect the secure one to be tried before it: in the stop test one
    // sent file leaves a single hit in the log.
    UploadBase a { "A", true, log };

    // The default name holds a blank and an apostrophe, so a proposed name also shows the
    // normalising. Passing nullptr gives an empty function, which leads the screen to its own
    // source for the name.
    explicit DialogRig(std::function<std::string()> device_name = [] { return std::string("Amy's Tab"); })
    {
        lab.available = { "flying" };
        lab.catalogue = { "flying" };
        start_core();
        fs::create_directories(private_data());
        LabSettings(private_data()).set_lab_key(UploadRig::KEY);
        std::ofstream(folder / "version.json")
            << nlohmann::json { { "ops_urls", nlohmann::json::array({ local.base(), a.base() }) } }.dump();
        h.app().add_service<OpsBeacon>(folder / "version.json");
        ActionLabSetup setup;
        setup.clock = clock();
        setup.private_data = private_data();
        setup.device_name = std::move(device_name);
        // The HTTPS server shows its own test certificate, which the client would not accept
        // without this file.
        setup.upload_http.extra_ca_file = a.server.certificate_file();
        screen = &h.app().open_screen<ActionLabScreen>(std::move(setup));
        seconds(2); // the sensor reader opens at its next retry
    }
    fs::path recordings() const { return private_data() / LabUploader::MOTION_REC; }
    fs::path outbox() const { return private_data() / LabUploader::OUTBOX; }
    // The returned reference is good only while the dialog is open. After closing it or changing
    // the screen, ask screen->upload_dialog() or look it up by name instead.
    UploadDialog& open_dialog()
    {
        h.click(centre_of(*h.find_as<Control>("upload_button")));
        EXPECT_NE(screen->upload_dialog(), nullptr);
        return *screen->upload_dialog();
    }
    void press(Button& button) { h.click(centre_of(button)); }
    // DONE is also reached when files are left over or the upload was stopped, so a caller still
    // has to read the text. A timeout is only returned as false, hence the ASSERT_TRUE around the
    // calls.
    bool wait_done(UploadDialog& dialog)
    {
        return pump_until(h, [&] { return dialog.state() == UploadDialog::State::DONE; }, 60);
    }
};

} // namespace

// Trimming comes first, then each inner blank becomes one underscore. "  Amy  Lee  " is cut to
// "Amy  Lee", and its two blanks give "Amy__Lee"; they are not merged. A name of blanks alone ends
// up empty.
TEST(UploadDialog, NamesAreTrimmedWithBlanksAsUnderscores)
{
    struct Case {
        const char* typed;
        const char* name;
    } cases[] = {
        { "  Amy  Lee  ", "Amy__Lee" },
        { "\tBob\t", "Bob" },
        { "Amy's Tab", "Amy's_Tab" },
        { "a b c", "a_b_c" },
        { "   ", "" },
        { "", "" },
        { "王 小明", "王_小明" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(UploadDialog::normalised_name(c.typed), c.name) << "[" << c.typed << "]";
}

TEST(UploadDialog, NothingPendingShowsOnlyClose)
{
    DialogRig rig;
    UploadDialog& dialog = rig.open_dialog();
    EXPECT_EQ(dialog.state(), UploadDialog::State::EMPTY);
    EXPECT_EQ(dialog.info().text(), "沒有待上傳的資料。");
    EXPECT_FALSE(dialog.name_field().is_visible());
    EXPECT_FALSE(dialog.start_button().is_visible());
    EXPECT_FALSE(dialog.stop_button().is_visible());
    EXPECT_TRUE(dialog.close_button().is_visible());
    // The dialog hangs in a layer of the app and not under the screen, so the screen has to hide
    // its right panel, show it again on closing, and take the dialog down when it goes itself.
    EXPECT_EQ(dialog.parent(), &rig.h.app().layer(UploadDialog::LAYER));
    EXPECT_FALSE(rig.screen->right_panel().is_visible());
    EXPECT_NE(rig.screen->uploader(), nullptr);

    rig.press(dialog.close_button());
    // One more frame after the click, by which both the dialog and its uploader must be gone from
    // the tree.
    rig.step();
    EXPECT_EQ(rig.screen->upload_dialog(), nullptr);
    EXPECT_EQ(rig.screen->uploader(), nullptr);
    EXPECT_EQ(rig.h.find("upload_dialog"), nullptr);
    EXPECT_EQ(rig.h.find("lab_uploader"), nullptr);
    EXPECT_TRUE(rig.screen->right_panel().is_visible());
}

// The three recordings are moved in by the sweep on opening and join the two files already queued:
// 5 in all, 3 of them new.
TEST(UploadDialog, CountsWhatTheSweepTookIn)
{
    DialogRig rig;
    for (const char* name : { "rec_1_flying_p0.csv", "rec_2_flying_p1.csv", "rec_3_squat_p0.csv" })
        write_file(rig.recordings() / name, "1,2,3");
    write_file(rig.outbox() / "act_amy_1_flying.json", "{}");
    write_file(rig.outbox() / "session_amy_1.json", "{}");
    UploadDialog& dialog = rig.open_dialog();
    EXPECT_EQ(dialog.state(), UploadDialog::State::READY);
    EXPECT_EQ(dialog.info().text(), "裝置上有 5 個檔案待上傳（含 3 個剛收進來的錄製）\n填名字（或直接用下面這個）再按「開始上傳」");
    EXPECT_TRUE(dialog.name_field().is_visible());
    EXPECT_TRUE(dialog.start_button().is_visible());
    EXPECT_TRUE(dialog.close_button().is_visible());
    EXPECT_FALSE(dialog.stop_button().is_visible());
    EXPECT_EQ(dialog.name_field().text(), "Amy's_Tab") << "no collector stored: the device name";
}

TEST(UploadDialog, SealsTheRunningRecordingFirst)
{
    DialogRig rig;
    rig.track(true);
    rig.step(2);
    rig.screen->select("flying");
    rig.step(10);
    // Makes sure a recording is really under way; without lines the single file expected below
    // would prove nothing.
    ASSERT_GT(rig.screen->recording().line_count(), 0u);
    rig.track(false);
    UploadDialog& dialog = rig.open_dialog();
    EXPECT_EQ(dialog.info().text(), "裝置上有 1 個檔案待上傳（含 1 個剛收進來的錄製）\n填名字（或直接用下面這個）再按「開始上傳」");
    // The outbox holds just this one file, so the first directory entry is the sealed recording.
    ASSERT_EQ(fs::directory_iterator(rig.outbox())->path().extension(), ".lzma");
}

TEST(UploadDialog, ProposesTheStoredCollectorElseTheDeviceName)
{
    {
        DialogRig rig;
        LabSettings(rig.private_data()).set_collector("kim");
        write_file(rig.outbox() / "a.json", "{}");
        EXPECT_EQ(rig.open_dialog().name_field().text(), "kim");
    }
    {
        // An unreadable lab.cfg (a folder stands at its name).
        DialogRig rig;
        // The rig has already written lab.cfg with the key, and a folder can't be created while a
        // file has that name.
        fs::remove(rig.private_data() / "lab.cfg");
        fs::create_directories(rig.private_data() / "lab.cfg");
        write_file(rig.outbox() / "a.json", "{}");
        EXPECT_EQ(rig.open_dialog().name_field().text(), "Amy's_Tab");
    }
    {
        // Without a setup of its own the screen asks the operations beacon.
        DialogRig rig(nullptr);
        // The beacon's name goes through the same normalising: the outer blanks go and the inner
        // ones turn into underscores.
        rig.h.app().service<OpsBeacon>()->_android_name = "  Lab Tab 2 ";
        write_file(rig.outbox() / "a.json", "{}");
        EXPECT_EQ(rig.open_dialog().name_field().text(), "Lab_Tab_2");
    }
}

TEST(UploadDialog, UploadStoresTheNameKeepsTheOtherKeysAndReportsTheCloud)
{
    DialogRig rig;
    {
        // Loaded and saved back instead of written anew, so that the key stored by the rig stays
        // in the file and can be checked at the end.
        IniFile ini = IniFile::load(rig.private_data() / "lab.cfg");
        ini.set_text("lab", "rec_dirs", "/recs");
        ASSERT_TRUE(ini.save(rig.private_data() / "lab.cfg"));
    }
    write_file(rig.outbox() / "act_1.json", "{}");
    write_file(rig.outbox() / "rec_2.csv.lzma", "packed");
    rig.a.answer_all(200);
    // Only the second file is slowed, which holds the dialog at 2/2 long enough to read its text.
    rig.a.slow("rec_2.csv.lzma", 0.5);
    UploadDialog& dialog = rig.open_dialog();
    dialog.name_field().set_text("  Amy  Lee ");
    rig.press(dialog.start_button());
    EXPECT_EQ(dialog.state(), UploadDialog::State::UPLOADING);
    EXPECT_FALSE(dialog.start_button().is_visible());
    EXPECT_FALSE(dialog.close_button().is_visible());
    EXPECT_TRUE(dialog.stop_button().is_visible());
    // A server logs a hit before it waits and replies, so two hits mean that the second file has
    // arrived but is not answered yet.
    ASSERT_TRUE(pump_until(rig.h, [&] { return rig.log.size() == 2; }));
    EXPECT_EQ(dialog.info().text(), "上傳中… 2/2  → 雲端\nrec_2.csv.lzma") << "the base of the file before";
    ASSERT_TRUE(rig.wait_done(dialog));
    EXPECT_EQ(dialog.info().text(), "已上傳 2 檔 → 雲端 🎉");
    EXPECT_EQ(rig.log.hits()[0].collector, "Amy__Lee");
    EXPECT_TRUE(dialog.close_button().is_visible());
    EXPECT_EQ(dialog.close_button().text(), "完成");
    EXPECT_FALSE(dialog.stop_button().is_visible());
    // Read afresh from disk: the collector must have been added without losing the key or
    // rec_dirs.
    const IniFile ini = IniFile::load(rig.private_data() / "lab.cfg");
    EXPECT_EQ(ini.get_text("lab", "collector", ""), "Amy__Lee");
    EXPECT_EQ(ini.get_text("lab", "lab_key", ""), UploadRig::KEY);
    EXPECT_EQ(ini.get_text("lab", "rec_dirs", ""), "/recs");
    rig.press(dialog.close_button());
    rig.step();
    EXPECT_EQ(rig.screen->upload_dialog(), nullptr);
}

// In the first case the secure base fails with 500 and the local one takes the file, so the text
// names the local address; the empty name is sent as "adhoc". In the second both fail: 0 sent, 1
// left, and a dash in place of a base.
TEST(UploadDialog, OutcomeTextsNameThePlaceAndWhatIsLeft)
{
    struct Case {
        int a, local;
        std::string name;
        std::function<std::string(DialogRig&)> text;
    } cases[] = {
        { 500, 200, "", [](DialogRig& r) { return "已上傳 1 檔 → 區網 " + r.local.base() + " 🎉"; } },
        { 500, 500, "x",
            [](DialogRig&) {
                return std::string("已上傳 0 檔（→ —），還有 1 檔沒傳出去（檢查 Wi-Fi；資料留在平板，之後可再按一次）");
            } },
    };
    for (const Case& c : cases) {
        DialogRig rig;
        write_file(rig.outbox() / "a.json", "{}");
        rig.a.answer_all(c.a);
        rig.local.answer_all(c.local);
        UploadDialog& dialog = rig.open_dialog();
        dialog.name_field().set_text(c.name);
        rig.press(dialog.start_button());
        ASSERT_TRUE(rig.wait_done(dialog));
        EXPECT_EQ(dialog.info().text(), c.text(rig));
        const std::string sent_as = c.name.empty() ? "adhoc" : c.name;
        EXPECT_EQ(rig.log.hits().back().collector, sent_as);
        // The name is stored even when no file got through, as the second case shows.
        EXPECT_EQ(LabSettings(rig.private_data()).collector(), sent_as);
    }
}

// Stop is pressed while a.json waits for its slow reply. That file is still finished and counted,
// and the other two stay: 1 sent, 2 left. The test relies on a.json going first, as only its reply
// is slowed.
TEST(UploadDialog, StopEndsTheDrainBeforeTheNextFile)
{
    DialogRig rig;
    for (const char* name : { "a.json", "b.json", "c.json" })
        write_file(rig.outbox() / name, "{}");
    rig.a.answer_all(200);
    rig.a.slow("a.json", 0.5);
    UploadDialog& dialog = rig.open_dialog();
    rig.press(dialog.start_button());
    ASSERT_TRUE(pump_until(rig.h, [&] { return rig.log.size() == 1; }));
    rig.press(dialog.stop_button());
    // The stop takes effect only once the current file is through, so the button is disabled and
    // shows the waiting state until then.
    EXPECT_TRUE(dialog.stop_button().is_disabled());
    EXPECT_EQ(dialog.stop_button().text(), "停止中…");
    ASSERT_TRUE(rig.wait_done(dialog));
    EXPECT_EQ(dialog.info().text(),
        "已上傳 1 檔（→ 雲端），還有 2 檔沒傳出去（檢查 Wi-Fi；資料留在平板，之後可再按一次）");
    EXPECT_EQ(rig.log.size(), 1u);
}

TEST(UploadDialog, ScreenshotShowsTheCardOverTheDarkenedScreen)
{
    DialogRig rig;
    write_file(rig.outbox() / "a.json", "{}");
    rig.step();
    const Vec2 upload_button = centre_of(*rig.h.find_as<Control>("upload_button"));
    // A point 18 above the button's middle; the capture taken before the dialog opens must show
    // something other than the darkened background there.
    const Vec2 button_edge { upload_button.x, upload_button.y - 18 };
    const FrameCapture before = rig.h.capture();
    UploadDialog& dialog = rig.open_dialog();
    rig.step();
    const FrameCapture shot = rig.h.capture();
    // The cover: 72 % black over the screen's background at a bare place.
    const Color bare = before.pixel(1460, 400);
    // Black at 72 % leaves 28 % of each channel: 100 becomes 28, and 255 becomes 71 after the cut
    // to a whole number. The tolerance of 3 absorbs such rounding.
    const Color darkened { static_cast<uint8_t>(bare.r * 0.28), static_cast<uint8_t>(bare.g * 0.28),
        static_cast<uint8_t>(bare.b * 0.28), 255 };
    EXPECT_TRUE(near_color(shot.pixel(1460, 400), darkened, 3))
        << int(bare.r) << "," << int(bare.g) << "," << int(bare.b) << " -> " << int(shot.pixel(1460, 400).r) << ","
        << int(shot.pixel(1460, 400).g) << "," << int(shot.pixel(1460, 400).b);
    // The right-hand panel's button is gone under the cover, not dimmed.
    EXPECT_FALSE(near_color(before.pixel(int(button_edge.x), int(button_edge.y)), darkened, 4));
    EXPECT_TRUE(near_color(shot.pixel(int(button_edge.x), int(button_edge.y)), darkened, 4));
    // The card at the centre, in its own colour beside the text.
    const Rect card = dialog.card().rect();
    EXPECT_FLOAT_EQ(card.x + card.w / 2, 960);
    EXPECT_FLOAT_EQ(card.y + card.h / 2, 540);
    EXPECT_GE(card.w, 840);
    EXPECT_TRUE(near_color(shot.pixel(int(card.x + 20), 540), dialog.card().color(), 3));
    // One pixel in from the corner of the rectangle lies outside the rounding, so the card's
    // colour must be missing there.
    EXPECT_FALSE(near_color(shot.pixel(int(card.x) + 1, int(card.y) + 1), dialog.card().color(), 3)) << "a rounded corner";
}

// The upload is already with the server when the screen changes. `dialog` must not be touched
// after that, so the checks go by name.
TEST(UploadDialog, AScreenChangeMidUploadTakesTheDialogAlong)
{
    DialogRig rig;
    write_file(rig.outbox() / "a.json", "{}");
    rig.a.answer_all(200);
    rig.a.slow("a.json", 0.5);
    UploadDialog& dialog = rig.open_dialog();
    rig.press(dialog.start_button());
    ASSERT_TRUE(pump_until(rig.h, [&] { return rig.log.size() == 1; }));
    rig.h.app().open_screen<Control>("next");
    rig.step(2);
    EXPECT_EQ(rig.h.find("upload_dialog"), nullptr);
    // Longer than the reply's delay of 0.5, so the 200 is sent within this time. The file must
    // survive it, since only a reply that was heard may take a file off the queue.
    pump_for(rig.h, 0.8); // the reply arrives for nobody
    EXPECT_TRUE(fs::exists(rig.outbox() / "a.json")) << "a file whose reply nobody heard stays queued";
}
