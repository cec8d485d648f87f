/*
 * Pins md5 to known digests, with bytes after the first NUL left out.
 */
#include "src/common/help/StringCategories.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Md5, LowerCaseHexOfTheUtf8BytesUpToNul) {
    EXPECT_EQ(help::md5(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(help::md5("abc"), "900150983cd24fb0d6963f7d28e17f72");
    // The length of 7 keeps the NUL in the string, yet the digest equals that of "abc".
    EXPECT_EQ(help::md5(std::string("abc\0def", 7)), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(help::md5("家长").size(), 32u);
}

}  // namespace
