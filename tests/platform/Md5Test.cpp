/*
 * Compares Md5::hex with known digests, written as 32 lower-case hex digits.
 */
#include "platform/Md5.h"

#include <gtest/gtest.h>

namespace tlw::test {

TEST(Md5, KnownDigests)
{
    EXPECT_EQ(Md5::hex(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(Md5::hex("The quick brown fox jumps over the lazy dog"), "9e107d9d372bb6826bd81d3542a419d6");
    EXPECT_EQ(Md5::hex("\xe4\xb8\xad\xe6\x96\x87"), "a7bac2239fcdcb3a067903d8077c4a07");
    // The length is passed so that the zero byte stays in the text; hashing must not stop there.
    EXPECT_EQ(Md5::hex(std::string("a\0b", 3)).size(), 32u);
    EXPECT_NE(Md5::hex(std::string("a\0b", 3)), Md5::hex("a"));
}

} // namespace tlw::test
