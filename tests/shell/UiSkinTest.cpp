/*
 * Exercises UiSkin against a small art pack on disk: how it finds its root, turns a folder and a
 * sprite name into a file, shares textures, and builds nine-patches, buttons and a switch. The
 * fixture writes the pictures and a manifest, and expected sizes and margins come from that
 * manifest, not from the 8 by 8 pictures. The standalone tests leave out the Paths or the UiSkin
 * service to show what still works without it.
 */
#include "platform/Files.h"
#include "runtime/Image.h"
#include "runtime/Log.h"
#include "shell/Assets.h"
#include "shell/Paths.h"
#include "shell/UiSkin.h"
#include "tests/shell/EnvGuard.h"
#include "tests/shell/TempContentBase.h"
#include "tests/support/AppHarness.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace tlw::test {

namespace {

// An App with Paths on a temporary content base and a small UI art pack.
class UiSkinTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        add_temp_content_base(m_h.app(), m_dir.path());
        m_h.app().add_service<UiSkin>(m_h.app());
        // Must be set before the first picture call, which builds its path from it.
        root = m_dir.path().generic_string() + "/extracted_ui";
        picture("Button/SwitchBG.png");
        picture("Button/SwitchON.png");
        picture("Button/Exit_orange.png");
        picture("Photo/both.png", { 255, 0, 0, 255 });
        picture("Photo/both.jpg");
        picture("Photo/only.jpg");
        picture("Frame/panel.png");
        // The border's x, y, z and w come back as the left, bottom, right and top margins. The odd
        // entry gives three numbers as its size and has no picture.
        ASSERT_TRUE(Files::write_text(root + "/manifest.json", R"({"files": {
            "Frame/panel.png": {"size": [231, 155], "border": {"x": 38, "y": 48, "z": 34, "w": 27}},
            "Frame/odd.png": {"size": [1, 2, 3]}}})"));
    }

    // A failed ASSERT returns from this helper only; SetUp carries on, with the test already
    // marked as failed.
    void picture(const std::string& key, Color color = { 0, 128, 255, 255 })
    {
        std::string path = root + "/" + key;
        ASSERT_TRUE(Files::make_folders(std::filesystem::path(path).parent_path()));
        if (key.ends_with(".jpg"))
            ASSERT_TRUE(Image(8, 8, color).save_jpeg(path));
        else
            ASSERT_TRUE(Image(8, 8, color).save_png(path));
    }

    App& app() { return m_h.app(); }

    // Declared before the harness, so the app is destroyed before its content folder.
    TempDir m_dir;
    AppHarness m_h;
    std::string root;
};

} // namespace

TEST_F(UiSkinTest, RootComesFromTheContentBase)
{
    EXPECT_EQ(UiSkin::root_dir(app()), root);
}

TEST_F(UiSkinTest, MissingArtGivesNothingAndLogsNothing)
{
    LogCapture log;
    EXPECT_EQ(UiSkin::tex(app(), "Button", "NoSuchSprite"), nullptr);
    EXPECT_EQ(UiSkin::file_path(app(), "Button", "NoSuchSprite"), "");
    EXPECT_EQ(UiSkin::nine_patch(app(), "Button", "NoSuchSprite"), nullptr);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(UiSkinTest, PngWinsOverJpegAndAnExtensionIsTakenAsWritten)
{
    EXPECT_EQ(UiSkin::file_path(app(), "Photo", "both"), root + "/Photo/both.png");
    EXPECT_EQ(UiSkin::file_path(app(), "Photo", "only"), root + "/Photo/only.jpg");
    EXPECT_EQ(UiSkin::file_path(app(), "Photo", "both.jpg"), root + "/Photo/both.jpg");
    // A name with an extension means that one file, so the JPEG of the same name is no substitute.
    EXPECT_EQ(UiSkin::file_path(app(), "Photo", "only.png"), "");
}

TEST_F(UiSkinTest, TexturesAreSharedPerPathWithAndWithoutAssets)
{
    auto first = UiSkin::tex(app(), "Button", "Exit_orange");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(UiSkin::tex(app(), "Button", "Exit_orange"), first);

    // From here on Assets holds the textures. Its count is 1 after two lookups, so the second one
    // reused the first.
    auto& assets = app().add_service<Assets>(app());
    auto shared = UiSkin::tex(app(), "Button", "Exit_orange");
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(UiSkin::tex(app(), "Button", "Exit_orange"), shared);
    EXPECT_EQ(assets.cached_textures(), 1u);
}

TEST_F(UiSkinTest, NinePatchMarginsShrinkToFitASmallSizeAndNeverGrow)
{
    EXPECT_EQ(UiSkin::sprite_size(app(), "Frame", "panel"), (Vec2 { 231, 155 }));
    // A size without exactly two numbers reads as zero, just like a sprite the manifest does not
    // list.
    EXPECT_EQ(UiSkin::sprite_size(app(), "Frame", "odd"), (Vec2 { 0, 0 }));
    EXPECT_EQ(UiSkin::sprite_size(app(), "Frame", "none"), (Vec2 { 0, 0 }));
    struct Case {
        Vec2 size;
        float left, bottom, right, top;
    };
    // The borders need 38 + 34 = 72 across and 48 + 27 = 75 down. At 50 by 50 the smaller ratio,
    // 50 / 75, scales all four: 38 gives 25.3 and is cut to 25, 34 gives 22.7 and is cut to 22. At
    // 200 by 200 the ratio is above 1, so the margins stay as they are.
    const Case cases[] = {
        { { 200, 200 }, 38, 48, 34, 27 }, // big enough: the manifest's margins, not enlarged
        { { 50, 50 }, 25, 32, 22, 18 }, // k = 50 / 75, cut toward zero
        { { 0, 0 }, 38, 48, 34, 27 }, // no size
    };
    for (const auto& c : cases) {
        auto patch = UiSkin::nine_patch(app(), "Frame", "panel", c.size);
        ASSERT_NE(patch, nullptr);
        EXPECT_EQ(patch->margins().left, c.left);
        EXPECT_EQ(patch->margins().bottom, c.bottom);
        EXPECT_EQ(patch->margins().right, c.right);
        EXPECT_EQ(patch->margins().top, c.top);
        EXPECT_EQ(patch->pointer_policy(), PointerPolicy::IGNORE);
        if (c.size.x > 0) {
            EXPECT_EQ(patch->size(), c.size);
        }
    }
    // A sprite without a border still gives a patch, with zero margins.
    auto plain = UiSkin::nine_patch(app(), "Button", "Exit_orange", { 10, 10 });
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->margins().left, 0);
    EXPECT_EQ(plain->margins().top, 0);
}

TEST_F(UiSkinTest, ButtonsAndTheSwitchAreAlwaysMade)
{
    auto button = UiSkin::button(app(), "Button", "Exit_orange", "", { 80, 80 });
    EXPECT_EQ(button->size(), (Vec2 { 80, 80 }));
    EXPECT_NE(button->current_texture(), nullptr);
    auto bare = UiSkin::button(app(), "Button", "Nothing");
    EXPECT_EQ(bare->current_texture(), nullptr);

    auto& sw = app().screen()->add_child(UiSkin::switch_button(app(), false));
    auto* toggle = dynamic_cast<SwitchButton*>(&sw);
    ASSERT_NE(toggle, nullptr);
    // The clicks land at 100 + 50 / 2 = 125 on both axes, which is on the switch.
    toggle->set_position({ 100, 100 });
    EXPECT_EQ(toggle->size(), (Vec2 { 50, 50 }));
    EXPECT_FALSE(toggle->is_on());
    EXPECT_FALSE(toggle->check_mark().is_visible());
    m_h.click({ 125, 125 });
    EXPECT_TRUE(toggle->is_on());
    EXPECT_TRUE(toggle->check_mark().is_visible());
    m_h.click({ 125, 125 });
    EXPECT_FALSE(toggle->check_mark().is_visible());
}

TEST(UiSkinRoot, WithoutPathsTheRootComesFromTlwDataAndHoldsForTheRun)
{
    EnvGuard env("TLW_DATA", "C:\\art\\base\\");
    AppHarness h;
    h.app().add_service<UiSkin>(h.app());
    LogCapture log;
    EXPECT_EQ(UiSkin::root_dir(h.app()), "C:/art/base/extracted_ui");
    EXPECT_EQ(UiSkin::tex(h.app(), "Button", "X"), nullptr);
    EXPECT_TRUE(log.contains("[UiSkin] missing C:/art/base/extracted_ui/manifest.json"));
    PathsSetup setup;
    setup.tlw_data = "/elsewhere";
    h.app().add_service<Paths>(setup);
    // The root was settled by the first lookup, so a Paths service added later does not move it.
    EXPECT_EQ(UiSkin::root_dir(h.app()), "C:/art/base/extracted_ui");
}

TEST_F(UiSkinTest, TwoAppsKeepTheirOwnSkins)
{
    TempDir other_dir;
    AppHarness other;
    add_temp_content_base(other.app(), other_dir.path());
    other.app().add_service<UiSkin>(other.app());
    EXPECT_EQ(UiSkin::root_dir(app()), root);
    EXPECT_EQ(UiSkin::root_dir(other.app()), other_dir.path().generic_string() + "/extracted_ui");
    EXPECT_NE(UiSkin::tex(app(), "Button", "Exit_orange"), nullptr);
    // The first app has just loaded this sprite. A cache shared between apps could hand it over
    // here, although the other folder has no such file.
    EXPECT_EQ(UiSkin::tex(other.app(), "Button", "Exit_orange"), nullptr);
}

TEST(UiSkinAbsent, AnAppWithoutTheServiceGetsTheSameAnswersButNothingIsKept)
{
    TempDir dir;
    AppHarness h;
    add_temp_content_base(h.app(), dir.path());
    const std::string root = dir.path().generic_string() + "/extracted_ui";
    ASSERT_TRUE(write_ui_art(dir.path(), "Button/Exit_orange.png", Color { 0, 128, 255, 255 }));

    LogCapture log;
    EXPECT_EQ(UiSkin::root_dir(h.app()), root);
    EXPECT_EQ(UiSkin::file_path(h.app(), "Button", "Exit_orange"), root + "/Button/Exit_orange.png");
    // This texture is still held while the second is decoded, so the two cannot share an address
    // by chance.
    auto first = UiSkin::tex(h.app(), "Button", "Exit_orange");
    auto second = UiSkin::tex(h.app(), "Button", "Exit_orange");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second); // decoded afresh: no cache outlives the call
    // The manifest is looked for on every lookup, not once.
    EXPECT_EQ(log.count("[UiSkin] missing " + root + "/manifest.json"), 3u);
}

} // namespace tlw::test
