#include "sensing/MatteView.h"

#include "common/Sensor.h"
#include "runtime/ImageRect.h"
#include "runtime/Log.h"
#include "runtime/Texture.h"
#include "shell/GS.h"
#include "shell/Paths.h"
#include "tests/support/AppHarness.h"
#include "tests/support/FakeZysb.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

using namespace tlw;
using namespace tlw::test;

namespace {

namespace fs = std::filesystem;
// 1/64 s frames: exact in binary.
constexpr double DT = 1.0 / 64.0;
constexpr int PER_SECOND = 64;

enum class Layout { NONE, ZYT, CANONICAL };

zysb::Image picture(int w, int h, Color left, Color right)
{
    zysb::Image image { w, h, std::vector<uint8_t>(size_t(w) * size_t(h) * 4) };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Color c = x < w / 2 ? left : right;
            std::memcpy(&image.rgba[(size_t(y) * size_t(w) + size_t(x)) * 4], &c, 4);
        }
    return image;
}

// An off-screen app with a Sensor over a stand-in channel, a session record,
// a content base in a temporary folder and a video avatar on its screen.
struct Rig {
    FakeChannel channel;
    TempDir dir;
    AppHarness h { HarnessOptions { DisplayMode::OFFSCREEN, DT } };
    Sensor* sensor = nullptr;
    GS* gs = nullptr;
    Paths* paths = nullptr;
    FakeZytReader* zyt = nullptr;

    explicit Rig(Layout layout, int slots = 4)
    {
        SensorReaders readers;
        if (layout == Layout::ZYT) {
            zyt = new FakeZytReader(channel);
            zyt->slots = slots;
            readers.zyt = own<zysb::ZysbZytSensor>(zyt);
        } else if (layout == Layout::CANONICAL) {
            readers.canonical = own<zysb::ZysbCanonicalSensor>(new FakeCanonicalReader(channel));
        }
        if (layout != Layout::NONE)
            sensor = &h.app().add_service<Sensor>(&h.app(), std::move(readers));
        gs = &h.app().add_service<GS>();
        PathsSetup setup;
        setup.tlw_data = (dir / "base").string();
        setup.executable_folder = dir / "bin";
        setup.private_data = dir / "private";
        paths = &h.app().add_service<Paths>(setup);
    }
    void person(int slot, zysb::Rect crop_rect = {}, Color colour = { 200, 20, 20, 255 })
    {
        FakePerson p;
        p.id = 10 + slot;
        p.crop_rect = crop_rect;
        channel.people[slot] = p;
        channel.crops[slot] = picture(64, 64, colour, colour);
    }
    MatteView& view()
    {
        auto& v = h.screen().add<MatteView>();
        channel.publish();
        h.step(2);
        return v;
    }
    // New frames for `seconds`.
    void play(double seconds)
    {
        for (int i = 0; i < int(seconds * PER_SECOND + 0.5); ++i) {
            channel.publish();
            h.step();
        }
    }
    void wait(double seconds) { h.step(int(seconds * PER_SECOND + 0.5)); }
};

void expect_rect(const Rect& got, const Rect& want, const char* what)
{
    EXPECT_NEAR(got.x, want.x, 1e-3) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3) << what;
    EXPECT_NEAR(got.w, want.w, 1e-3) << what;
    EXPECT_NEAR(got.h, want.h, 1e-3) << what;
}

void write_matte(const fs::path& path, uint32_t seq, int w, int h, float box[4])
{
    std::vector<uint8_t> b(32 + size_t(w) * size_t(h) * 4, 120);
    std::memcpy(&b[4], &seq, 4);
    const uint16_t size[2] = { uint16_t(w), uint16_t(h) };
    std::memcpy(&b[8], size, 4);
    std::memcpy(&b[12], box, 16);
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

} // namespace

TEST(MatteView, PlacementMirrorsTheBoxOntoTheCanvas)
{
    expect_rect(MatteView::placement({ 0.1f, 0.2f, 0.3f, 0.5f }, true), { 1152, 324, 576, 540 }, "y up");
    expect_rect(MatteView::placement({ 0.1f, 0.2f, 0.3f, 0.5f }, false), { 1152, 216, 576, 540 }, "y down");
    expect_rect(MatteView::placement({ 0, 0, 1, 1 }, true), { 0, 0, 1920, 1080 }, "whole frame");
}

TEST(MatteView, CropLandsWhereThePersonStandsMirrored)
{
    Rig rig(Layout::ZYT);
    rig.person(0, { 0.1f, 0.2f, 0.3f, 0.5f });
    rig.person(1, { 0.5f, 0.5f, 0.0f, 0.4f }); // no width: the whole canvas
    MatteView& view = rig.view();
    ImageRect& sprite = view.picture();
    ASSERT_TRUE(sprite.is_visible());
    EXPECT_EQ(view.shown_slot(), 0);
    expect_rect(view.placed(), { 1152, 324, 576, 540 }, "crop");
    EXPECT_FLOAT_EQ(sprite.scale().x, -576.0f / 64) << "mirrored";
    EXPECT_FLOAT_EQ(sprite.scale().y, 540.0f / 64);
    EXPECT_FLOAT_EQ(sprite.position().x, 1440);
    EXPECT_FLOAT_EQ(sprite.position().y, 594);
    EXPECT_EQ(sprite.texture(), rig.sensor->get_crop_texture(0)) << "the sensor's own texture without a toon look";

    view.set_slot(1);
    rig.play(0.4); // faded in
    EXPECT_EQ(view.shown_slot(), 1);
    expect_rect(view.placed(), { 0, 0, 1920, 1080 }, "zero-size crop rectangle");
    auto shot = rig.h.capture();
    EXPECT_EQ(shot.pixel(960, 540), (Color { 200, 20, 20, 255 }));
}

TEST(MatteView, PrefersItsSlotElseTheLowestOccupied)
{
    const struct {
        int preferred;
        int shown;
    } cases[] = { { -1, 1 }, { 3, 3 }, { 0, 1 }, { 2, 1 }, { 1, 1 } };
    for (const auto& c : cases) {
        Rig rig(Layout::ZYT);
        rig.person(1, { 0, 0, 0.5f, 0.5f });
        rig.person(3, { 0.5f, 0.5f, 0.5f, 0.5f });
        auto& view = rig.h.screen().add<MatteView>();
        view.set_slot(c.preferred);
        rig.play(0.1);
        EXPECT_EQ(view.shown_slot(), c.shown) << c.preferred;
    }
}

TEST(MatteView, CanonicalChannelShowsTheWholeFrameOnlyWithAMatte)
{
    for (bool matte : { false, true }) {
        Rig rig(Layout::CANONICAL);
        rig.channel.people[0].id = 4;
        rig.channel.matte = matte;
        // The person on the left of the camera picture, the background cut out.
        rig.channel.color = picture(64, 36, { 30, 220, 30, 255 }, { 250, 250, 250, 0 });
        MatteView& view = rig.view();
        rig.play(0.4);
        EXPECT_EQ(view.picture().is_visible(), matte) << matte;
        auto shot = rig.h.capture();
        if (!matte) {
            EXPECT_EQ(shot.pixel(1500, 540), (Color { 0, 0, 0, 255 })) << "a frame without a matte is never shown";
            continue;
        }
        expect_rect(view.placed(), { 0, 0, 1920, 1080 }, "whole frame");
        EXPECT_EQ(shot.pixel(1500, 540), (Color { 30, 220, 30, 255 })) << "the person, mirrored to the right";
        EXPECT_EQ(shot.pixel(400, 540), (Color { 0, 0, 0, 255 })) << "the screen where the matte is clear";
    }
}

TEST(MatteView, FadesOutWhenPicturesStopAndShowsTheNextOne)
{
    Rig rig(Layout::ZYT);
    rig.person(0, { 0, 0, 1, 1 });
    MatteView& view = rig.view();
    ImageRect& sprite = view.picture();
    rig.play(0.5);
    EXPECT_FLOAT_EQ(sprite.opacity(), 1) << "faded in within a third of a second";

    rig.channel.people.clear(); // nobody: no new picture
    rig.wait(0.59);
    EXPECT_FLOAT_EQ(sprite.opacity(), 1) << "opaque for 0.6 s";
    rig.wait(0.17);
    EXPECT_NEAR(sprite.opacity(), 0.5, 0.06) << "halfway at 0.77 s";
    rig.wait(0.19);
    EXPECT_FLOAT_EQ(sprite.opacity(), 0) << "transparent by about 0.93 s";
    EXPECT_TRUE(sprite.is_visible());
    rig.wait(2.1);
    EXPECT_FALSE(sprite.is_visible()) << "hidden after 3 s";

    rig.person(0, { 0, 0, 1, 1 });
    rig.play(1.0 / PER_SECOND);
    EXPECT_TRUE(sprite.is_visible()) << "the next picture shows it again";
    rig.play(0.4);
    EXPECT_FLOAT_EQ(sprite.opacity(), 1);

    rig.channel.heartbeat_age = 5.0; // an inactive sensor gives nothing either
    rig.wait(1.0);
    EXPECT_FLOAT_EQ(sprite.opacity(), 0);
}

TEST(MatteView, DeveloperMatteFileOnlyOnTheDeveloperPath)
{
    Rig rig(Layout::NONE);
    float box[4] = { 0.25f, 0.5f, 0.5f, 0.5f }; // centre x, centre y, width, height; y down
    write_matte(fs::path(rig.paths->LIVE) / "matte.raw", 7, 16, 8, box);
    MatteView& view = rig.view();
    rig.wait(0.1);
    EXPECT_FALSE(view.picture().is_visible()) << "dev_legacy off";

    rig.gs->dev_legacy = true;
    rig.wait(1.0 / PER_SECOND);
    ASSERT_TRUE(view.picture().is_visible());
    // Box left 0, top 0.25: the rectangle (0, 270, 960, 540), mirrored to the right half.
    expect_rect(view.placed(), { 960, 270, 960, 540 }, "y down");
    EXPECT_FLOAT_EQ(view.picture().scale().x, -960.0f / 16);
    EXPECT_EQ(view.shown_slot(), -1);
    rig.wait(1.0);
    EXPECT_FLOAT_EQ(view.picture().opacity(), 0) << "the same sequence is no new picture";
}

TEST(MatteView, ToonVariantIsLoggedAndShadesThePicture)
{
    const struct {
        const char* variant;
        bool toon;
    } cases[] = { { "C", true }, { "F", false }, { "", false } };
    for (const auto& c : cases) {
        LogCapture log;
        Rig rig(Layout::ZYT);
        rig.gs->toon_variant = c.variant;
        rig.person(0, { 0, 0, 1, 1 }, { 128, 128, 128, 255 });
        MatteView& view = rig.view();
        rig.play(0.4);
        EXPECT_TRUE(log.contains("[MatteView] matte-map/2 fullscreen-mirror"));
        EXPECT_EQ(log.contains("[MatteView] toon variant C levels=5 saturation=1.3 edge_strength=1.5 softness=0 brightness=1.06"),
            c.toon)
            << c.variant;
        EXPECT_EQ(view.toon().has_value(), c.toon);
        auto shot = rig.h.capture();
        EXPECT_EQ(shot.pixel(960, 540), c.toon ? (Color { 162, 162, 162, 255 }) : (Color { 128, 128, 128, 255 }))
            << c.variant;
        if (c.toon) {
            EXPECT_NE(view.picture().texture(), rig.sensor->get_crop_texture(0)) << "a texture of its own";
        }
    }
}
