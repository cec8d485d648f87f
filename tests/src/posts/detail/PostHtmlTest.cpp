/*
 * Checks how text becomes the HTML that the detail screen's body shows, with one table of cases
 * for notices that arrive as HTML and one test for plain text. Notices keep their formatting but
 * lose what could run or load. Plain text has its markup characters escaped, so the reader sees
 * just what was typed.
 */
#include <gtest/gtest.h>

#include "src/posts/detail/PostHtml.h"

namespace {

struct SanitizeCase {
    // Becomes part of the test's name, so it must be unique in the table and made of letters,
    // digits or underscores.
    const char* name;
    const char* html;
    const char* expected;
};

void PrintTo(const SanitizeCase& c, std::ostream* os) {
    *os << c.name;
}

class NoticeBodyTest : public ::testing::TestWithParam<SanitizeCase> {};

// The output is compared as a whole, so its form counts too: attributes come back in double
// quotes, and an attribute that is dropped takes its space with it.
TEST_P(NoticeBodyTest, KeepsTheTextAndItsFormattingAndNothingThatRunsOrLoads) {
    EXPECT_EQ(PostHtml::sanitizedNotice(GetParam().html), GetParam().expected);
}

// A refused link loses its address but keeps its tag and text, while a script or frame goes with
// all it holds. The scheme is judged without regard to case, leading spaces or a tab inside it,
// yet an accepted address is written back as it came. An opening bracket that starts no tag is
// escaped, so "1 < 2" stays readable.
INSTANTIATE_TEST_SUITE_P(
    Bodies, NoticeBodyTest,
    ::testing::Values(
        SanitizeCase{"Formatting", "<p>各位<b>家长</b>：</p><ul><li>一</li></ul>",
                     "<p>各位<b>家长</b>：</p><ul><li>一</li></ul>"},
        SanitizeCase{"Script", "a<script>alert(1)</script>b<SCRIPT src=x></SCRIPT >c", "abc"},
        SanitizeCase{"UnclosedScript", "a<script>alert(1)", "a"},
        SanitizeCase{"StyleSheet", "<style>p{background:url(http://x/y)}</style>正文", "正文"},
        SanitizeCase{"Picture", "<img src=\"http://x/t.png\" onerror=\"alert(1)\">图", "图"},
        SanitizeCase{"Handlers", "<p onclick='x()' class=\"a\">t</p>", "<p class=\"a\">t</p>"},
        SanitizeCase{"ScriptLink", "<a href=\" Java\tScript:alert(1)\">x</a>", "<a>x</a>"},
        SanitizeCase{"DataLink", "<a href=\"data:text/html,x\">x</a>", "<a>x</a>"},
        SanitizeCase{"WebLink", "<a href=\"https://example.org/a?b=1&c=2\">x</a>",
                     "<a href=\"https://example.org/a?b=1&c=2\">x</a>"},
        SanitizeCase{"PlainWebLink", "<a href=' HTTP://example.org'>x</a>",
                     "<a href=\" HTTP://example.org\">x</a>"},
        SanitizeCase{"FileLink", "<a href=\"file:///etc/passwd\">x</a><a HREF=\"File:/home\">y</a>",
                     "<a>x</a><a>y</a>"},
        SanitizeCase{"PathLink", "<a href=\"/etc/passwd\">x</a><a href=\"passwd\">y</a>", "<a>x</a><a>y</a>"},
        SanitizeCase{"OtherSchemes",
                     "<a href=\"smb://host/share\">x</a><a href=\"mailto:a@b.cn\">y</a>"
                     "<blockquote cite=\"file:///etc\">z</blockquote>",
                     "<a>x</a><a>y</a><blockquote>z</blockquote>"},
        SanitizeCase{"StyleWithUrl",
                     "<p style=\"background:URL(file:///etc/x)\">t</p><p style=\"color:red\">u</p>",
                     "<p>t</p><p style=\"color:red\">u</p>"},
        SanitizeCase{"Frames", "<iframe src=\"http://x\">inside</iframe><object data=x></object>after",
                     "after"},
        SanitizeCase{"Comment", "a<!-- <script>x</script> -->b", "ab"},
        SanitizeCase{"LoneBracket", "1 < 2 and 3 > 2", "1 &lt; 2 and 3 > 2"},
        SanitizeCase{"BrokenTag", "<p '>' x>t</p>", "<p x>t</p>"},
        SanitizeCase{"Doctype", "<!DOCTYPE html><p>t</p>", "<p>t</p>"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PlainTextTest, ShowsWhatWasTypedWithItsLineBreaks) {
    // Both kinds of line end give a single break: the carriage return is swallowed and leaves no
    // second one.
    EXPECT_EQ(PostHtml::fromPlainText("<b>粗</b> & \"引\"\n第二行\r\n第三行"),
              "&lt;b&gt;粗&lt;/b&gt; &amp; &quot;引&quot;<br>第二行<br>第三行");
    EXPECT_EQ(PostHtml::wrapped("x"), "<div id=\"webview_content_wrapper\">x</div>");
}

}  // namespace
