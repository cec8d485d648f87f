/*
 * Form requests are checked first as plain values and then as a server receives them. Fields are
 * kept as ordered pairs and sent URL-encoded, or as multipart once a file is added. The
 * server-side tests send a request, wait for the outcome and compare the decoded fields or parts.
 * Awkward input such as separators, quotes, line breaks, zero bytes and non-ASCII text must arrive
 * intact or escaped, without changing the structure of the body.
 */
#include <gtest/gtest.h>

#include "tests/platform/net/NetTestFixture.h"

using namespace std::string_literals;
using net::FilePart;
using net::FormRequest;

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Setting a again takes it out of its old place and gives b, a=3; then c is appended, and setting
// b moves it last: a=3, c=4, b=5.
TEST(FormRequest, SettingAKeyAgainMovesItToTheEndWithTheNewValue) {
    auto request = FormRequest::create("http://127.0.0.1/");
    request->setPostValue("a", "1");
    request->setPostValue("b", "2");
    request->setPostValue("a", "3");
    request->setPostValue("c", "4");
    request->setPostValue("b", "5");
    EXPECT_EQ(request->postValues(), (Pairs{{"a", "3"}, {"c", "4"}, {"b", "5"}}));
}

TEST(FormRequest, PercentEncodesEverythingButUnreservedCharacters) {
    struct Case {
        std::string text, encoded;
    };
    // Encoding works on bytes: each of the two Chinese characters is three bytes in UTF-8 and so
    // becomes three escapes. A space turns into %20, not "+", and a byte such as 0xFF that is not
    // valid UTF-8 is escaped like any other.
    const Case cases[] = {
        {"中文", "%E4%B8%AD%E6%96%87"},
        {"a b", "a%20b"},
        {"1+1", "1%2B1"},
        {"x&y", "x%26y"},
        {"k=v", "k%3Dv"},
        {"100%", "100%25"},
        {"", ""},
        {"AZaz09-._~", "AZaz09-._~"},
        {"/?#:@!$'()*,;[]", "%2F%3F%23%3A%40%21%24%27%28%29%2A%2C%3B%5B%5D"},
        {"\r\n\x01\x7f\xff"s, "%0D%0A%01%7F%FF"},
    };
    for (const auto& c : cases) EXPECT_EQ(net::percentEncode(c.text), c.encoded) << c.text;
}

TEST(FormRequest, UrlEncodedBodyWritesEmptyValuesAsKeyEquals) {
    auto request = FormRequest::create("http://127.0.0.1/");
    request->setPostValue("名字", "张 三");
    request->setPostValue("empty", "");
    request->setPostValue("q", "a+b&c=d");
    // The & and = inside the value of q are escaped, so the unescaped ones left in the body are
    // only the separators between pairs.
    EXPECT_EQ(request->urlEncodedBody(), "%E5%90%8D%E5%AD%97=%E5%BC%A0%20%E4%B8%89&empty=&q=a%2Bb%26c%3Dd");
}

// A fixture with a name of its own, because GoogleTest does not allow TEST and TEST_F to share one
// suite name.
class FormPost : public NetTest {};

TEST_F(FormPost, ServerReceivesTheFieldsInOrderWithTheirExactValues) {
    server.answer("save", testsupport::Reply::json(R"({"code":"200"})"));
    const Pairs fields = {{"title", "周末 活动"}, {"plus", "1+1=2"}, {"amp", "a&b"},
                          {"pct", "50%"},         {"empty", ""},     {"acttype", "save"}};
    auto request = FormRequest::create(url());
    for (const auto& [key, value] : fields) request->setPostValue(key, value);
    auto outcome = send(request);
    ASSERT_TRUE(waitFor(outcome));
    EXPECT_EQ(outcome->completions, 1);
    EXPECT_EQ(outcome->body, R"({"code":"200"})");

    const auto received = server.lastRequest();
    EXPECT_EQ(received.method, "POST");
    EXPECT_EQ(received.header("Content-Type"), "application/x-www-form-urlencoded; charset=utf-8");
    // Compares ordered pairs, so a field in the wrong place fails as much as a wrong value.
    EXPECT_EQ(received.form, fields);
    EXPECT_EQ(received.body, request->urlEncodedBody());
}

TEST_F(FormPost, MultipartSendsFieldsFirstThenFilesInTheOrderAdded) {
    auto request = FormRequest::create(url("/upload"));
    // The s suffix keeps the zero byte, where a plain literal would end the string after two
    // bytes. The line starting with "--" looks like a boundary and must still pass through as
    // data.
    request->addFile(FilePart{"\xff\xd8\0\r\n--x\r\n"s, "照片.jpg", "image/jpeg", "pic"});
    request->setPostValue("acttype", "upload");
    // No content type is given, so the part is expected to arrive as application/octet-stream.
    request->addFile(FilePart{"plain bytes", "notes.txt", "", "doc"});
    request->setPostValue("comment", "第一 & 二");
    ASSERT_TRUE(request->isMultipart());

    auto outcome = send(request);
    ASSERT_TRUE(waitFor(outcome));
    EXPECT_EQ(outcome->completions, 1);

    const auto received = server.lastRequest();
    EXPECT_EQ(received.header("Content-Type").rfind("multipart/form-data;", 0), 0u)
        << received.header("Content-Type");
    // Has to stop the test on failure, since the loop below indexes four parts.
    ASSERT_EQ(received.parts.size(), 4u) << received.body;
    struct Expected {
        std::string name, fileName, contentType, bytes;
    };
    // Added as pic, acttype, doc, comment, but sent with both fields ahead of both files, each
    // group in the order it was added.
    const Expected expected[] = {
        {"acttype", "", "", "upload"},
        {"comment", "", "", "第一 & 二"},
        {"pic", "照片.jpg", "image/jpeg", "\xff\xd8\0\r\n--x\r\n"s},
        {"doc", "notes.txt", "application/octet-stream", "plain bytes"},
    };
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(received.parts[i].name, expected[i].name) << i;
        EXPECT_EQ(received.parts[i].fileName, expected[i].fileName) << i;
        EXPECT_EQ(received.parts[i].contentType, expected[i].contentType) << i;
        EXPECT_EQ(received.parts[i].bytes, expected[i].bytes) << i;
    }
    EXPECT_EQ(received.acttype(), "upload");
}

TEST_F(FormPost, QuotesAndLineBreaksInNamesCannotBreakOutOfTheirPart) {
    auto request = FormRequest::create(url("/upload"));
    request->setPostValue("a\"b", "1");
    // Unescaped, the quote would end the file name, and the line breaks would add a header and
    // start the content early.
    request->addFile(FilePart{"data", "x\"\r\nContent-Type: text/html\r\n\r\nevil.jpg", "image/png", "f"});
    auto outcome = send(request);
    ASSERT_TRUE(waitFor(outcome));

    const auto received = server.lastRequest();
    ASSERT_EQ(received.parts.size(), 2u) << received.body;
    EXPECT_EQ(received.parts[0].name, "a%22b");
    // Only the quote and the line break characters are escaped; the colon, slash and spaces stay
    // as they are. The header text thus remains part of the name, and the real content type and
    // data are unchanged.
    EXPECT_EQ(received.parts[1].fileName, "x%22%0D%0AContent-Type: text/html%0D%0A%0D%0Aevil.jpg");
    EXPECT_EQ(received.parts[1].contentType, "image/png");
    EXPECT_EQ(received.parts[1].bytes, "data");
}

}  // namespace
