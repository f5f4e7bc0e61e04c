/*
 * Runs ToonLook over small made-up pictures and checks exact output pixels for posterising, for
 * outlines at alpha and brightness steps, and for the lettered presets. The looks come from
 * MatteView::toon_variant, mostly variant C, whose round numbers can be worked out by hand.
 */
#include "sensing/ToonLook.h"

#include "sensing/MatteView.h"

#include <gtest/gtest.h>

using namespace tlw;

namespace {

// An unknown letter records a failure and yields a default look, so the test goes on without
// dereferencing an empty optional.
ToonLook variant(const char* letter)
{
    auto look = MatteView::toon_variant(letter);
    EXPECT_TRUE(look) << letter;
    return look.value_or(ToonLook {});
}

} // namespace

TEST(ToonLook, VariantCPosterisesIntoFiveStepsWithoutSoftening)
{
    const ToonLook c = variant("C");
    const struct {
        Color in;
        Color out;
    } cases[] = {
        { { 0, 0, 0, 255 }, { 0, 0, 0, 255 } },
        { { 30, 30, 30, 255 }, { 54, 54, 54, 255 } },   // 0.2 x 1.06
        { { 60, 60, 60, 255 }, { 54, 54, 54, 255 } },   // the same step
        { { 128, 128, 128, 200 }, { 162, 162, 162, 200 } }, // 0.6 x 1.06, alpha kept
        { { 200, 200, 200, 255 }, { 216, 216, 216, 255 } },
        { { 255, 255, 255, 255 }, { 255, 255, 255, 255 } }, // limited to 1
        { { 200, 100, 50, 255 }, { 216, 108, 54, 255 } },   // saturated 1.3 first
        { { 20, 120, 240, 255 }, { 0, 108, 255, 255 } },
    };
    // A flat picture has no edges, so corners and centre must agree. The corners also show that
    // sampling past the border draws no outline.
    for (const auto& k : cases) {
        const Image out = c.apply(Image(6, 6, k.in));
        for (Vec2 at : { Vec2 { 0, 0 }, Vec2 { 3, 3 }, Vec2 { 5, 5 } })
            EXPECT_EQ(out.pixel(int(at.x), int(at.y)), k.out) << int(k.in.r) << " " << int(k.in.g) << " " << int(k.in.b);
    }
    EXPECT_EQ(variant("A").apply(Image(4, 4, { 128, 128, 128, 255 })).pixel(1, 1), (Color { 152, 152, 152, 255 }))
        << "A softens halfway back and brightens by 1.1";
}

TEST(ToonLook, AlphaEdgeDrawsTheInkOutlineAndKeepsTheMatte)
{
    Image picture(10, 6, { 128, 128, 128, 255 });
    // Only alpha changes between the halves, so the outline can come from nothing but the alpha
    // step.
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 5; ++x)
            picture.set_pixel(x, y, { 128, 128, 128, 0 });
    const Image out = variant("C").apply(picture);
    // Column 5: the neighbours 1.5 texels away read alpha 1 on the right and 0 on the left.
    EXPECT_EQ(out.pixel(5, 3), (Color { 53, 44, 39, 255 })) << "full ink x 0.85";
    EXPECT_EQ(out.pixel(4, 3), (Color { 53, 44, 39, 0 })) << "the outline on the clear side, alpha kept";
    // Column 3 has its centre at 3.5; 1.5 further right is 5.0, halfway between a clear and a
    // solid column, so alpha reads 0.5. The red is then 0.45 x 162 + 0.55 x 53 = 102.
    EXPECT_EQ(out.pixel(3, 3), (Color { 102, 97, 95, 0 })) << "half the alpha step away: outline 0.55";
    EXPECT_EQ(out.pixel(9, 3), (Color { 162, 162, 162, 255 })) << "inside: plain";
    EXPECT_EQ(out.pixel(0, 3), (Color { 162, 162, 162, 0 }));
}

TEST(ToonLook, LumaEdgeDrawsTheOutlineToo)
{
    Image picture(10, 4, { 0, 0, 0, 255 });
    for (int y = 0; y < 4; ++y)
        for (int x = 5; x < 10; ++x)
            picture.set_pixel(x, y, { 255, 255, 255, 255 });
    const Image out = variant("C").apply(picture);
    // At outline 1, 15% of the picture still shows: about 38 of the 255 white plus 28 of ink gives
    // red 66.
    EXPECT_EQ(out.pixel(5, 1), (Color { 66, 58, 53, 255 })) << "a white step: outline 1";
    EXPECT_EQ(out.pixel(9, 1), (Color { 255, 255, 255, 255 }));
}

TEST(ToonLook, OnlyTheFiveLettersAreVariants)
{
    for (const char* letter : { "A", "B", "C", "D", "E" })
        EXPECT_TRUE(MatteView::toon_variant(letter)) << letter;
    // The match is exact: no lower case, no trimming, no longer strings.
    for (const char* other : { "", "F", "a", "CC", " C" })
        EXPECT_FALSE(MatteView::toon_variant(other)) << "'" << other << "'";
    const ToonLook e = *MatteView::toon_variant("E");
    EXPECT_EQ(e.levels, 6.0);
    EXPECT_EQ(e.edge_strength, 2.2);
    EXPECT_EQ(e.brightness, 1.12);
    // An empty picture must come back empty.
    EXPECT_TRUE(ToonLook {}.apply(Image {}).is_empty());
}
