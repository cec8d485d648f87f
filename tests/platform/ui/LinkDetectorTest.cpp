// What the link detector finds in chat and notice texts, with UTF-16 ranges.
#include <gtest/gtest.h>

#include "platform/ui/base/LinkDetector.h"

namespace {

using ui::LinkDetector;

// The types are flags joined with |; an empty expected list means that nothing may be found.
struct Case {
    const char* text;
    unsigned types;
    std::vector<LinkDetector::Match> expected;
};

TEST(LinkDetector, FindsWebMailAndPhoneAddresses) {
    using K = LinkDetector::Kind;
    const unsigned all = LinkDetector::Link | LinkDetector::PhoneNumber;
    // Ranges are position and length. In the first text the address starts at 2, after one
    // character and a space; after the emoji it starts at 3, since that takes two units. Brackets
    // and closing punctuation stay outside the match. The phone range covers all 13 characters,
    // though its URL drops the hyphens.
    const Case cases[] = {
        {"看 www.example.com 好", LinkDetector::Link, {{{2, 15}, "http://www.example.com", K::Web}}},
        {"https://a.example.cn/p?q=1。",
         LinkDetector::Link,
         {{{0, 26}, "https://a.example.cn/p?q=1", K::Web}}},
        {"详见school.edu.cn/notice.", LinkDetector::Link, {{{2, 20}, "http://school.edu.cn/notice", K::Web}}},
        {"(http://x.org/a)", LinkDetector::Link, {{{1, 14}, "http://x.org/a", K::Web}}},
        {"发到 li@school.cn 吧", LinkDetector::Link, {{{3, 12}, "mailto:li@school.cn", K::Email}}},
        {"电话 138-0000-0001", all, {{{3, 13}, "tel:13800000001", K::Phone}}},
        {"电话 138-0000-0001", LinkDetector::Link, {}},
        {"😊 www.a.com", LinkDetector::Link, {{{3, 9}, "http://www.a.com", K::Web}}},
        {"版本 1.2.3 和 3.5 分", all, {}},
        {"", all, {}},
        {"a.b 不是网址", LinkDetector::Link, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(LinkDetector(c.types).matches(c.text), c.expected) << c.text;
}

TEST(LinkDetector, MatchesComeInOrderWithoutOverlap) {
    const auto found = LinkDetector(LinkDetector::Link | LinkDetector::PhoneNumber)
                           .matches("13800000001 http://a.com/13800000002 b@c.com");
    // Three and not four: the digits in the path of the web address would pass for a phone number,
    // but belong to the link.
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0].kind, LinkDetector::Kind::Phone);
    EXPECT_EQ(found[1].url, "http://a.com/13800000002");
    EXPECT_EQ(found[2].url, "mailto:b@c.com");
}

}  // namespace
