/*
 * Tests an in-memory picture type: pixel access, resizing, cropping, flipping, blitting and PNG or
 * JPEG input and output, plus updating a texture from such a picture. Fixtures are computed from
 * coordinates, so a misplaced pixel has a recognisable value. Damaged input comes from a small PNG
 * writer that keeps each checksum right, and from files cut or altered after saving. Failures are
 * expected as results carrying an error text, so tests check ok() before they use a loaded value.
 */
#include "runtime/Image.h"
#include "runtime/Texture.h"
#include "tests/support/AppHarness.h"
#include "tests/support/TempDir.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

namespace tlw::test {

namespace {

// One axis of the resize fixtures.
constexpr uint8_t PROFILE[4] = { 16, 48, 200, 248 };

// 4x4: red follows PROFILE across, green follows it down, blue is fixed; opaque.
// A separable filter then gives red as the filtered profile along x and green
// along y, so one image checks both passes.
Image profile_fixture()
{
    Image image(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            image.set_pixel(x, y, { PROFILE[x], PROFILE[y], 99, 255 });
    return image;
}

// A small picture with four distinct quadrants-worth of pixels.
Image numbered(int width, int height)
{
    Image image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.set_pixel(x, y, { uint8_t(x * 20), uint8_t(y * 20), uint8_t(100 + x + y), 255 });
    return image;
}

// Reads the whole file in binary mode. A file that cannot be opened gives an empty vector, not an
// error, so callers check the size or the decoded result.
std::vector<uint8_t> read_bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

// CRC-32 as PNG uses it, computed bit by bit without a table. It starts with all bits set and is
// inverted at the end.
uint32_t crc32(const uint8_t* data, size_t size)
{
    uint32_t crc = 0xffffffffu;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the
        // polynomial is applied without a branch.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Appends the highest byte first, the order PNG and zlib's checksum need: 2 becomes 0, 0, 0, 2.
void put32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(uint8_t(v >> shift));
}

// Writes length, type, data and CRC in PNG's order. The length counts the data alone, whereas the
// CRC covers the type and the data.
void put_chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data)
{
    put32(out, uint32_t(data.size()));
    // Kept as an index, not a pointer, because the inserts below may move the vector's storage.
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    put32(out, crc32(out.data() + start, out.size() - start));
}

// A 2x1 RGB PNG whose one scanline starts with `filter`, every checksum
// right, the pixel data in a stored (uncompressed) deflate block.
std::vector<uint8_t> two_pixel_png(uint8_t filter)
{
    // Seven bytes: the filter number, then a red and a blue RGB pixel. With filter 0 the bytes are
    // taken as they stand.
    const std::vector<uint8_t> row = { filter, 255, 0, 0, 0, 0, 255 };
    std::vector<uint8_t> png = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };
    std::vector<uint8_t> header;
    put32(header, 2);
    put32(header, 1);
    header.insert(header.end(), { 8, 2, 0, 0, 0 }); // 8 bits, RGB, no interlace
    put_chunk(png, "IHDR", header);
    // A zlib header, a marker for a final stored block, then the length and its complement, both
    // low byte first. For 7 bytes these are 07 00 and F8 FF; the fixed high bytes hold as long as
    // the row is under 256 bytes.
    std::vector<uint8_t> zlib = { 0x78, 0x01, 0x01, uint8_t(row.size()), 0, uint8_t(~row.size()), 0xff };
    zlib.insert(zlib.end(), row.begin(), row.end());
    // Adler-32 over the uncompressed row. For filter 0 the sums end at a = 511 and b = 1792, so
    // the stored value is 0x070001FF.
    uint32_t a = 1, b = 0;
    for (uint8_t byte : row) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    put32(zlib, (b << 16) | a);
    put_chunk(png, "IDAT", zlib);
    // The closing chunk has no data, but it still gets a length of zero and a CRC.
    put_chunk(png, "IEND", {});
    return png;
}

} // namespace

// One row of the resize table. The size is used for both width and height, since the fixture is
// square.
struct ResizeCase {
    const char* name;
    ResizeFilter filter;
    int size;
    std::vector<int> expected; // the profile after resizing, one value per output pixel
};

// Expected values by hand, pixel centres mapped as (i + 0.5) * 4 / size - 0.5,
// source positions outside 0..3 clamped to the edge:
//  bilinear 4 -> 8: weights 0.75/0.25 between neighbours, the ends repeat the edge;
//  bilinear 4 -> 2: the triangle widened to 2 pixels, weights 1/8 3/8 3/8 1/8 over
//    positions -1..2 and 1..4, so 0.5*16 + 0.375*48 + 0.125*200 = 51;
//  Lanczos 4 -> 8: sinc(x) sinc(x/3) at distances 2.75 1.75 0.75 0.25 1.25 2.25,
//    normalised: 0.0074 -0.0680 0.2710 0.8928 -0.1333 0.0301 for pixel 0, whose
//    first four positions clamp to 16, giving 17.28 (the ringing overshoots the edge);
//  Lanczos 4 -> 2: the kernel widened to 6 pixels each side.
TEST(ImageResize, GivesHandComputedValuesOnAFourByFourFixture)
{
    // For example, output pixel 1 of "bilinear up" is at 1.5 * 0.5 - 0.5 = 0.25, giving 0.75 * 16
    // + 0.25 * 48 = 24. The last pixel of "bilinear down" is (48 + 3 * 200 + 3 * 248 + 248) / 8 =
    // 205.
    const ResizeCase cases[] = {
        { "bilinear up", ResizeFilter::BILINEAR, 8, { 16, 24, 40, 86, 162, 212, 236, 248 } },
        { "bilinear down", ResizeFilter::BILINEAR, 2, { 51, 205 } },
        { "lanczos up", ResizeFilter::LANCZOS, 8, { 17, 14, 27, 80, 165, 225, 247, 248 } },
        { "lanczos down", ResizeFilter::LANCZOS, 2, { 36, 218 } },
    };
    Image fixture = profile_fixture();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Image out = fixture.resized(c.size, c.size, c.filter);
        ASSERT_EQ(out.width(), c.size);
        ASSERT_EQ(out.height(), c.size);
        for (int i = 0; i < c.size; ++i)
            for (int j = 0; j < c.size; ++j) {
                // i runs along the filtered axis and j across it. Red is checked with i as x and
                // green with i as y, so each pass is compared over the whole image.
                EXPECT_EQ(out.pixel(i, j).r, c.expected[i]) << "x " << i << " y " << j;
                EXPECT_EQ(out.pixel(j, i).g, c.expected[i]) << "x " << j << " y " << i;
                // Constant channels must stay exact, which fails if the filter weights do not add
                // up to one.
                EXPECT_EQ(out.pixel(i, j).b, 99);
                EXPECT_EQ(out.pixel(i, j).a, 255);
            }
    }
}

TEST(ImageResize, TransparentPixelsLendNoColour)
{
    Image image(2, 1);
    image.set_pixel(0, 0, { 255, 0, 0, 255 });
    image.set_pixel(1, 0, { 0, 255, 0, 0 }); // green, but fully transparent
    for (ResizeFilter filter : { ResizeFilter::BILINEAR, ResizeFilter::LANCZOS }) {
        Image out = image.resized(4, 1, filter);
        // Output pixel 1 maps to source position 0.25, between the opaque red and the invisible
        // green. Weighting colours by alpha keeps it pure red; a plain average would mix in green.
        Color between = out.pixel(1, 0);
        EXPECT_EQ(between.r, 255);
        EXPECT_EQ(between.g, 0);
        EXPECT_GT(between.a, 0);
        EXPECT_LT(between.a, 255);
    }
    EXPECT_EQ(image.resized(4, 1, ResizeFilter::BILINEAR).pixel(1, 0).a, 191) << "0.75 of opaque";
}

TEST(ImageResize, SameSizeKeepsThePixelsAndEmptySizesGiveEmptyImages)
{
    Image fixture = numbered(4, 4);
    // At equal size the pixel centres coincide, so even the Lanczos filter must return the input
    // unchanged.
    EXPECT_EQ(fixture.resized(4, 4, ResizeFilter::LANCZOS), fixture);
    EXPECT_EQ(fixture.resized(4, 4, ResizeFilter::BILINEAR), fixture);
    // One zero dimension is enough to make the result empty.
    EXPECT_TRUE(fixture.resized(0, 3).is_empty());
    EXPECT_EQ(Image().resized(8, 8).pixel(3, 3), (Color { 0, 0, 0, 0 })) << "an empty source gives transparent pixels";
}

TEST(Image, PixelsReadAndWriteAndOutOfRangeIsHarmless)
{
    Image image(3, 2, { 1, 2, 3, 4 });
    EXPECT_EQ(image.pixel(2, 1), (Color { 1, 2, 3, 4 }));
    image.set_pixel(1, 1, { 9, 8, 7, 6 });
    EXPECT_EQ(image.pixel(1, 1), (Color { 9, 8, 7, 6 }));
    // Column 3 is one past the end and -1 one before it. Such writes are ignored, and reads
    // outside the image give transparent black.
    image.set_pixel(3, 0, { 255, 255, 255, 255 });
    image.set_pixel(-1, 0, { 255, 255, 255, 255 });
    EXPECT_EQ(image.pixel(3, 0), (Color { 0, 0, 0, 0 }));
    EXPECT_EQ(image.pixel(0, -1), (Color { 0, 0, 0, 0 }));
    EXPECT_EQ(image.pixel(0, 0), (Color { 1, 2, 3, 4 }));
}

TEST(Image, CropTakesThePartInsideAndClampsToTheImage)
{
    Image image = numbered(5, 4);
    Image part = image.cropped(1, 2, 3, 2);
    ASSERT_EQ(part.width(), 3);
    ASSERT_EQ(part.height(), 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(part.pixel(x, y), image.pixel(x + 1, y + 2));
    // Columns 3 to 13 are cut to 3 and 4, and rows -1 to 1 to row 0, leaving 2x1. The kept part
    // starts at source pixel (3, 0), not at a shifted position.
    Image clamped = image.cropped(3, -1, 10, 2);
    EXPECT_EQ(clamped.width(), 2);
    EXPECT_EQ(clamped.height(), 1);
    EXPECT_EQ(clamped.pixel(0, 0), image.pixel(3, 0));
    // A rectangle wholly outside gives an empty image instead of an error.
    EXPECT_TRUE(image.cropped(9, 9, 2, 2).is_empty());
}

TEST(Image, FlipMirrorsAlongEachAxis)
{
    Image image = numbered(3, 2);
    Image h = image.flipped(FlipAxis::HORIZONTAL);
    Image v = image.flipped(FlipAxis::VERTICAL);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            // With width 3, column 0 swaps with 2 and column 1 stays; with height 2, the rows
            // swap.
            EXPECT_EQ(h.pixel(x, y), image.pixel(2 - x, y));
            EXPECT_EQ(v.pixel(x, y), image.pixel(x, 1 - y));
        }
    // Flipping twice must restore the image exactly.
    EXPECT_EQ(h.flipped(FlipAxis::HORIZONTAL), image);
}

TEST(Image, BlitCopiesOrBlendsAndClipsToTheTarget)
{
    Image target(4, 4, { 0, 0, 255, 255 });
    Image half_red(2, 2, { 255, 0, 0, 128 });

    Image copied = target;
    // At (3, 3) only the source's first pixel falls inside the 4x4 target. COPY takes its alpha of
    // 128 as well, without mixing in the blue.
    copied.blit(half_red, 3, 3, BlitMode::COPY);
    EXPECT_EQ(copied.pixel(3, 3), (Color { 255, 0, 0, 128 }));
    EXPECT_EQ(copied.pixel(2, 2), (Color { 0, 0, 255, 255 }));

    Image blended = target;
    // At (-1, -1) only the source's pixel (1, 1) lands, on target (0, 0). Red becomes 255 * 128 /
    // 255 = 128 and blue keeps the other 127; over an opaque target alpha stays 255.
    blended.blit(half_red, -1, -1, BlitMode::BLEND);
    Color mixed = blended.pixel(0, 0);
    EXPECT_NEAR(mixed.r, 128, 1);
    EXPECT_EQ(mixed.g, 0);
    EXPECT_NEAR(mixed.b, 127, 1);
    EXPECT_EQ(mixed.a, 255);
    EXPECT_EQ(blended.pixel(1, 1), (Color { 0, 0, 255, 255 })) << "only the part that lands inside";

    Image clear(2, 2, { 0, 0, 0, 0 });
    clear.blit(half_red, 0, 0);
    // The colour is not premultiplied: red stays 255 while alpha is 128. Multiplying without
    // dividing again would give 128.
    EXPECT_EQ(clear.pixel(0, 0), (Color { 255, 0, 0, 128 })) << "over transparent keeps the source";
}

TEST(Image, PngRoundTripIsExactFromFilesAndFromBytes)
{
    TempDir dir;
    Image image = numbered(7, 5);
    // One translucent pixel makes the round trip cover alpha and the colour stored beside it.
    image.set_pixel(2, 2, { 10, 20, 30, 40 });
    std::string path = (dir / "picture.png").string();
    ASSERT_TRUE(image.save_png(path).ok());
    // No temporary file may remain under this name after a successful save.
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));

    auto loaded = Image::load(path);
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    EXPECT_EQ(*loaded, image);

    auto bytes = read_bytes(path);
    auto from_bytes = Image::load_from_bytes(bytes);
    ASSERT_TRUE(from_bytes.ok()) << from_bytes.error();
    EXPECT_EQ(*from_bytes, image);
}

TEST(Image, JpegRoundTripKeepsTheColoursClose)
{
    TempDir dir;
    Image image(16, 16, { 200, 60, 30, 255 });
    // The colour changes at row 8, halfway down, and the samples at (3, 3) and (12, 12) stay clear
    // of that border.
    for (int y = 8; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            image.set_pixel(x, y, { 20, 90, 220, 255 });
    std::string path = (dir / "picture.jpg").string();
    ASSERT_TRUE(image.save_jpeg(path, 95).ok());
    // Loading from the path and from the bytes must meet the same limits.
    for (auto loaded : { Image::load(path), Image::load_from_bytes(read_bytes(path)) }) {
        ASSERT_TRUE(loaded.ok()) << loaded.error();
        ASSERT_EQ(loaded->width(), 16);
        ASSERT_EQ(loaded->height(), 16);
        for (auto [x, y] : { std::pair { 3, 3 }, std::pair { 12, 12 } }) {
            Color want = image.pixel(x, y), got = loaded->pixel(x, y);
            // JPEG is lossy, so each channel may be off by up to 8. It stores no alpha, so the
            // loaded picture has to be opaque.
            EXPECT_NEAR(got.r, want.r, 8);
            EXPECT_NEAR(got.g, want.g, 8);
            EXPECT_NEAR(got.b, want.b, 8);
            EXPECT_EQ(got.a, 255);
        }
    }
}

TEST(Image, BadInputGivesErrorsNotCrashes)
{
    TempDir dir;
    EXPECT_FALSE(Image::load((dir / "missing.png").string()).ok());
    // Starts like a PNG but breaks off within the signature, so looking at the first bytes alone
    // is not enough.
    const uint8_t garbage[] = { 0x89, 'P', 'N', 'G', 1, 2, 3 };
    EXPECT_FALSE(Image::load_from_bytes(garbage).ok());
    EXPECT_FALSE(Image::load_from_bytes({}).ok());
    // An image without pixels cannot be saved, and in the next check neither can one whose parent
    // folders do not exist: save_png() does not create them.
    EXPECT_FALSE(Image().save_png((dir / "empty.png").string()).ok());
    EXPECT_FALSE(numbered(2, 2).save_png((dir / "no" / "such" / "folder.png").string()).ok());
}

TEST(Image, ASaveWritesThroughATemporaryNameOfItsOwn)
{
    TempDir dir;
    const std::string path = (dir / "shot.png").string();
    // Another writer's temporary file under the plain ".tmp" name (here a
    // folder, which no write can replace) does not stop this save.
    std::filesystem::create_directories(path + ".tmp");
    ASSERT_TRUE(numbered(3, 2).save_png(path).ok());
    // The second save finds the file already there and must replace it.
    ASSERT_TRUE(numbered(3, 2).save_png(path).ok());
    auto loaded = Image::load(path);
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    EXPECT_EQ(loaded->width(), 3);
    size_t left = 0;
    // Adds one for each entry that is neither the saved picture nor the folder placed in its way.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        left += entry.path().filename() != "shot.png" && entry.path().filename() != "shot.png.tmp";
    EXPECT_EQ(left, 0u) << "a temporary file was left behind";

    // A destination that cannot be replaced says why, not "Success".
    const std::string blocked = (dir / "blocked.png").string();
    // Makes the destination itself a folder with something in it, so the finished file cannot take
    // its name.
    std::filesystem::create_directories(std::filesystem::path(blocked) / "inside");
    auto failed = numbered(2, 2).save_png(blocked);
    ASSERT_FALSE(failed.ok());
    // "Success" is the system's text for error code 0, which would mean that the real cause was
    // lost before the message was built.
    EXPECT_EQ(failed.error().find("Success"), std::string::npos) << failed.error();
}

TEST(Image, ABadScanlineFilterIsAnErrorAndPrintsNothing)
{
    TempDir dir;
    // The same builder with a valid filter loads first. The later failure can then be put down to
    // the filter byte, not to a mistake in the hand-made file.
    auto good = Image::load_from_bytes(two_pixel_png(0));
    ASSERT_TRUE(good.ok()) << good.error();
    EXPECT_EQ(good->pixel(0, 0), (Color { 255, 0, 0, 255 }));
    EXPECT_EQ(good->pixel(1, 0), (Color { 0, 0, 255, 255 }));

    // PNG defines filters 0 to 4, so 7 is invalid even though each checksum matches.
    std::vector<uint8_t> bad = two_pixel_png(7);
    std::string path = (dir / "bad.png").string();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bad.data()), std::streamsize(bad.size()));
    // Both loads run inside the capture, and the text is fetched before the first assertion, so an
    // early return cannot leave stderr redirected.
    testing::internal::CaptureStderr();
    auto from_bytes = Image::load_from_bytes(bad);
    auto from_file = Image::load(path);
    std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(from_bytes.ok());
    ASSERT_FALSE(from_file.ok());
    // When loading by path, the message has to name the file.
    EXPECT_NE(from_file.error().find(path), std::string::npos) << from_file.error();
    EXPECT_EQ(printed, "");
}

TEST(Image, CutOrScrambledFilesGiveAnErrorOrAPictureOfTheirSize)
{
    TempDir dir;
    Image image(64, 48);
    uint32_t noise = 12345; // noise, so that the files are long enough to cut
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            // A fixed seed and wrapping unsigned arithmetic give the same noise on each run. The
            // colours are taken from the upper bytes.
            noise = noise * 1103515245u + 12345u;
            image.set_pixel(x, y, { uint8_t(noise >> 24), uint8_t(noise >> 16), uint8_t(noise >> 8), 255 });
        }
    std::string png = (dir / "picture.png").string(), jpeg = (dir / "picture.jpg").string();
    ASSERT_TRUE(image.save_png(png).ok());
    ASSERT_TRUE(image.save_jpeg(jpeg, 90).ok());
    for (const auto& path : { png, jpeg }) {
        std::vector<uint8_t> whole = read_bytes(path);
        // Guarantees that the cuts below, at 30 bytes and at half the length, are both well inside
        // the file.
        ASSERT_GT(whole.size(), 2000u);
        std::vector<uint8_t> scrambled = whole;
        // The first third stays intact so that the decoder gets past the headers. After that every
        // fifth byte is changed; XOR with a nonzero value always alters it.
        for (size_t i = scrambled.size() / 3; i < scrambled.size(); i += 5)
            scrambled[i] ^= 0xA5;
        struct Case {
            const char* what;
            std::vector<uint8_t> bytes;
        };
        const Case cases[] = {
            { "cut after the signature", { whole.begin(), whole.begin() + 30 } },
            { "cut in the middle", { whole.begin(), whole.begin() + long(whole.size() / 2) } },
            { "scrambled after its first third", scrambled },
        };
        for (const auto& c : cases) {
            auto loaded = Image::load_from_bytes(c.bytes);
            if (loaded.ok()) {
                // A decoder may fill what is missing; the picture keeps its size.
                EXPECT_EQ(loaded->width(), 64) << path << ": " << c.what;
                EXPECT_EQ(loaded->height(), 48) << path << ": " << c.what;
            } else {
                // When loading fails, the error must say something; an empty text is not accepted.
                EXPECT_FALSE(loaded.error().empty()) << path << ": " << c.what;
            }
        }
    }
}

TEST(Texture, UpdatedInPlaceKeepsItsTextureWhileTheSizeStays)
{
    AppHarness h;
    auto made = Texture::from_image(*h.app().canvas(), Image(8, 4, { 255, 0, 0, 255 }));
    ASSERT_TRUE(made.ok()) << made.error();
    std::shared_ptr<Texture> texture = *made;
    // Kept as a raw pointer purely for comparison; the Texture object still manages the SDL
    // texture.
    SDL_Texture* before = texture->sdl_texture();

    ASSERT_TRUE(texture->update(Image(8, 4, { 0, 255, 0, 255 })).ok());
    EXPECT_EQ(texture->sdl_texture(), before) << "same size: the same SDL texture";
    // Drawing happens here outside any node, so transform and opacity are set by hand and the
    // canvas is cleared before the texture is drawn at the origin.
    h.app().canvas()->set_state({}, 1);
    h.app().canvas()->clear({ 0, 0, 0, 255 });
    h.app().canvas()->draw_texture(*texture, { 0, 0, 8, 4 });
    uint32_t argb = 0;
    SDL_Rect one { 2, 2, 1, 1 };
    // Reads one pixel from the current render target. The last argument is the row length in
    // bytes, 4 for a single 32-bit pixel.
    ASSERT_EQ(SDL_RenderReadPixels(h.app().renderer(), &one, SDL_PIXELFORMAT_ARGB8888, &argb, 4), 0);
    // ARGB8888 keeps red in bits 16-23, green in 8-15 and blue in 0-7.
    Color drawn { uint8_t(argb >> 16), uint8_t(argb >> 8), uint8_t(argb), 255 };
    EXPECT_EQ(drawn, (Color { 0, 255, 0, 255 })) << "the new pixels show";

    // Another size needs another SDL texture, while the shared Texture object stays and reports
    // the new width. The old address is not compared, since a new allocation could reuse it.
    ASSERT_TRUE(texture->update(Image(16, 4, { 0, 0, 255, 255 })).ok());
    EXPECT_EQ(texture->width(), 16);
    EXPECT_NE(texture->sdl_texture(), nullptr);
    // An image without pixels is refused with an error.
    EXPECT_FALSE(texture->update(Image()).ok());
}

} // namespace tlw::test
