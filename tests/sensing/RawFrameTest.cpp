#include "sensing/RawFrame.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <vector>

using namespace tlw;
using namespace tlw::test;

namespace {

void put32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + size_t(i)] = uint8_t(v >> (8 * i));
}

void putf(std::vector<uint8_t>& b, size_t at, float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    put32(b, at, bits);
}

// A raw file: header, then `pixel_bytes` bytes (w x h x 4 unless told).
std::vector<uint8_t> raw(uint32_t seq, int w, int h, long pixel_bytes = -1)
{
    const size_t pixels = pixel_bytes < 0 ? size_t(w) * size_t(h) * 4 : size_t(pixel_bytes);
    std::vector<uint8_t> b(32 + pixels, 0);
    put32(b, 0, 0xDEADBEEF);
    put32(b, 4, seq);
    b[8] = uint8_t(w), b[9] = uint8_t(w >> 8);
    b[10] = uint8_t(h), b[11] = uint8_t(h >> 8);
    putf(b, 12, 0.5f);  // centre x
    putf(b, 16, 0.25f); // centre y
    putf(b, 20, 0.2f);  // width
    putf(b, 24, 0.1f);  // height
    putf(b, 28, 1.5f);  // aspect
    for (size_t i = 32; i < b.size(); ++i)
        b[i] = uint8_t(i * 7);
    return b;
}

void write(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

} // namespace

TEST(RawFrame, ReadsAValidFrame)
{
    TempDir dir;
    write(dir / "face.raw", raw(7, 3, 2));
    auto frame = RawFrame::poll((dir / "face.raw").string(), 0);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->seq, 7u);
    EXPECT_EQ(frame->w, 3);
    EXPECT_EQ(frame->h, 2);
    EXPECT_FLOAT_EQ(frame->box.x, 0.4f);   // 0.5 - 0.2 / 2
    EXPECT_FLOAT_EQ(frame->box.y, 0.2f);   // 0.25 - 0.1 / 2
    EXPECT_FLOAT_EQ(frame->box.w, 0.2f);
    EXPECT_FLOAT_EQ(frame->box.h, 0.1f);
    EXPECT_FLOAT_EQ(frame->aspect, 1.5f);
    ASSERT_EQ(frame->img.width(), 3);
    ASSERT_EQ(frame->img.height(), 2);
    // Pixel (1, 1) is bytes 32 + (1 * 3 + 1) * 4 onward.
    const size_t at = 32 + 16;
    EXPECT_EQ(frame->img.pixel(1, 1), (Color { uint8_t(at * 7), uint8_t((at + 1) * 7), uint8_t((at + 2) * 7), uint8_t((at + 3) * 7) }));
}

TEST(RawFrame, RefusesWhatItCannotTrust)
{
    TempDir dir;
    auto header_only = raw(5, 2, 2);
    header_only.resize(31);
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        uint32_t last;
    } cases[] = {
        { "seq equal to the last", raw(9, 2, 2), 9 },
        { "seq 0 before any frame", raw(0, 2, 2), 0 },
        { "width 0", raw(5, 0, 2), 0 },
        { "height 0", raw(5, 2, 0), 0 },
        { "width 2049", raw(5, 2049, 1, 2049 * 4), 0 },
        { "height 2049", raw(5, 1, 2049, 2049 * 4), 0 },
        { "a short header", header_only, 0 },
        { "too few pixel bytes", raw(5, 4, 4, 63), 0 },
        { "a huge size with no pixels", raw(5, 2048, 2048, 0), 0 },
    };
    for (const auto& c : cases) {
        write(dir / "f.raw", c.bytes);
        EXPECT_FALSE(RawFrame::poll((dir / "f.raw").string(), c.last)) << c.what;
    }
    EXPECT_FALSE(RawFrame::poll((dir / "missing.raw").string(), 0));
    // The largest side is accepted; extra bytes after the pixels are not read.
    write(dir / "f.raw", raw(5, 2048, 1, 2048 * 4 + 100));
    EXPECT_TRUE(RawFrame::poll((dir / "f.raw").string(), 0));
}

TEST(RawFrame, FaceFileNames)
{
    EXPECT_EQ(RawFrame::face_file_name(3), "face3.raw");
    EXPECT_EQ(RawFrame::face_file_name(0), "face0.raw");
    EXPECT_EQ(RawFrame::face_file_name(-1), "face.raw");
}
