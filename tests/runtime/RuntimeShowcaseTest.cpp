/*
 * Opens the showcase screen and verifies that its parts draw where its slot table says and react
 * to input. The first test writes a short clip and a tone to a temporary folder, hands them to the
 * screen and captures one complete frame. It then hides each slot's node in turn and compares
 * captures to find which pixels that node is responsible for. The second test works the option
 * menu and counts the bursts still alive after a few seconds.
 */
#include "runtime/App.h"
#include "runtime/Audio.h"
#include "runtime/Control.h"
#include "runtime/OptionMenu.h"
#include "runtime/ParticleBurst.h"
#include "runtime/RuntimeShowcase.h"
#include "runtime/VideoPlayer.h"
#include "tests/runtime/MediaFixtures.h"
#include "tests/support/AppHarness.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace tlw::test {

namespace {

// Counts pixels that differ between two frames, either inside the box or outside it, as
// count_inside says. The size is taken from `a`, so both frames must have the same dimensions.
int differing_pixels(const FrameCapture& a, const FrameCapture& b, const Rect& inside, bool count_inside)
{
    int count = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            bool in = inside.contains({ float(x), float(y) });
            if (in == count_inside && !(a.pixel(x, y) == b.pixel(x, y)))
                ++count;
        }
    return count;
}

Rect global_rect(Control& c)
{
    Transform2D t = c.global_transform();
    // Two opposite corners are enough as long as the control is moved or scaled but not rotated.
    Vec2 a = t.apply({ 0, 0 }), b = t.apply(c.size());
    return { a.x, a.y, b.x - a.x, b.y - a.y };
}

} // namespace

TEST(RuntimeShowcase, EveryControlAndMediumDrawsAtItsPlace)
{
    TempDir dir;
    std::string clip = (dir / "background.ogv").string();
    // Two frames at 10 fps last 0.2 s. The player is still expected to be playing after 0.5 s, so
    // the clip has to repeat.
    ASSERT_TRUE(write_ogg_theora(clip, 160, 90, 10, { Color::rgb(30, 30, 60), Color::rgb(40, 30, 50) }));
    std::string song = (dir / "song.ogg").string();
    ASSERT_TRUE(write_ogg_vorbis(song, 0.5));

    AppHarness h;
    // Added before the screen opens, so that the music has a service to play through; with output
    // NONE no sound device is needed.
    h.app().add_service<Audio>(AudioConfig { .output = AudioOutput::NONE });
    ShowcaseOptions options;
    options.video_path = clip;
    // The result is dereferenced directly, which relies on the tone having been written; the
    // ASSERT above stops the test otherwise.
    options.music = *AudioStream::open_ogg_file(song);
    h.app().open_screen<RuntimeShowcase>(options);
    h.advance(0.5);
    h.screenshot((dir / "showcase.png").string());

    auto* video = h.find_as<VideoPlayer>("video");
    ASSERT_NE(video, nullptr);
    EXPECT_TRUE(video->is_playing());
    EXPECT_EQ(video->size(), (Vec2 { 1920, 1080 }));
    EXPECT_NE(h.find("music"), nullptr);

    // The reference for all comparisons below. No step is called between captures, so the video
    // and the particles stand still and a difference comes from the hidden node.
    FrameCapture whole = h.capture();
    for (const ShowcaseSlot& slot : RuntimeShowcase::slots()) {
        Node* node = h.find(slot.name);
        ASSERT_NE(node, nullptr) << slot.name;
        if (slot.is_control) {
            auto* control = dynamic_cast<Control*>(node);
            ASSERT_NE(control, nullptr) << slot.name;
            EXPECT_EQ(global_rect(*control), slot.rect) << slot.name << " is not at its place";
        } else {
            // Something that is not a control has no size to compare, so just its origin has to
            // lie within the slot.
            EXPECT_TRUE(slot.rect.contains(node->global_transform().apply({ 0, 0 }))) << slot.name;
        }
        // Without it the picture changes inside its slot and nowhere else.
        node->hide();
        FrameCapture without = h.capture();
        // Shown again before the next slot, or the following comparison would count this node's
        // pixels too.
        node->show();
        int inside = differing_pixels(whole, without, slot.rect, true);
        // Particles are sparse dots; controls fill most of their slot.
        float share = slot.is_control ? 0.05f : 0.02f;
        // For a slot of 200 x 100 px, a control must change more than 1000 pixels and a particle
        // node more than 400.
        EXPECT_GT(inside, int(slot.rect.w * slot.rect.h * share)) << slot.name << " draws (almost) nothing in its slot";
        // Particles may fly out of their slot, so the strict check for the outside is for controls
        // alone.
        if (slot.is_control) {
            EXPECT_EQ(differing_pixels(whole, without, slot.rect, false), 0) << slot.name << " draws outside its slot";
        }
    }
}

TEST(RuntimeShowcase, ItsControlsWork)
{
    AppHarness h;
    h.app().open_screen<RuntimeShowcase>();
    h.step();
    // The option menu opens over everything and picks.
    auto* menu = h.find_as<OptionMenu>("option_menu");
    ASSERT_NE(menu, nullptr);
    h.click({ 430, 362 });
    ASSERT_TRUE(menu->is_open());
    h.click(menu->popup()->item_rect(2).center());
    EXPECT_EQ(menu->selected_text(), "日本語");
    // Bursts come one a second and each frees itself.
    h.advance(3.5);
    int bursts = 0;
    for (auto& child : h.screen().children())
        bursts += dynamic_cast<ParticleBurst*>(child.get()) != nullptr;
    EXPECT_GE(bursts, 1);
    EXPECT_LE(bursts, 2);
}

} // namespace tlw::test
