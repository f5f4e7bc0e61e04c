/*
 * Checks how the toast fits its text into a fixed box and how it copes with missing pictures.
 * Setting a text picks the size at once, so the first test reads size and layout without a step,
 * while the second steps a frame and then samples pixels of the captured screen.
 */
#include "cardio/CardioToast.h"

#include "cardio/CardioText.h"
#include "runtime/Label.h"
#include "tests/cardio/CardioRig.h"

#include <gtest/gtest.h>

using namespace tlw;
using namespace tlw::test;

TEST(CardioToast, ALongLineIsSetSmallerUntilItFitsTheBox)
{
    CardioRig rig;
    auto& toast = rig.h.screen().add<CardioToast>();
    toast.set_text("Step back");
    EXPECT_EQ(toast.text_size(), CardioToast::TEXT_SIZE);
    EXPECT_LE(toast.text_label().layout().size.y, CardioToast::TEXT_RECT.h + 1);
    for (const char* key : { "cardio/game_left", "cardio/game_right", "cardio/game_back" }) {
        SCOPED_TRACE(key);
        toast.set_text(CardioText::tr(&rig.h.app(), key));
        // Strictly smaller, so this relies on the three translated lines being too long for the
        // box at full size; shortening one in the table can fail the test though the toast is
        // unchanged.
        EXPECT_LT(toast.text_size(), CardioToast::TEXT_SIZE);
        EXPECT_GE(toast.text_size(), CardioToast::TEXT_SIZE_MIN);
        EXPECT_LE(toast.text_label().layout().size.y, CardioToast::TEXT_RECT.h + 1);
    }
    // A new short line starts again from the full size.
    toast.set_text("OK");
    EXPECT_EQ(toast.text_size(), CardioToast::TEXT_SIZE);
}

TEST(CardioToast, PanelAndFaceShowOnlyWithTheirArt)
{
    for (const bool art : { false, true }) {
        SCOPED_TRACE(art ? "with art" : "without art");
        CardioRig rig;
        if (art) {
            rig.paint("zozuradi/13_misc", "loading_bg", 200, 100, { 250, 240, 220, 255 });
            rig.paint("dialog", "Charming_Girl_2", 400, 400, { 200, 40, 40, 255 });
        }
        auto& toast = rig.h.screen().add<CardioToast>();
        toast.set_text("Step back");
        rig.h.step();
        EXPECT_EQ(toast.has_panel(), art);
        EXPECT_EQ(toast.has_face(), art);
        const FrameCapture shot = rig.h.capture();
        // The face's region of the picture, shrunk into its place; the panel behind the text.
        const Rect face = CardioToast::FACE_RECT;
        const Color at_face = shot.pixel(int(face.x + face.w / 2), int(face.y + face.h / 2));
        // Compared with art rather than just expected true, so the pass without pictures also
        // proves that the colour is absent there.
        EXPECT_EQ(colour_near(at_face, { 200, 40, 40, 255 }), art);
        const Color at_panel = shot.pixel(1300, 1050);
        EXPECT_EQ(colour_near(at_panel, { 250, 240, 220, 255 }), art);
    }
}
