/*
 * Drives LoopbackServer with a plain blocking HTTP client and checks both what the client gets
 * back and what the server recorded. Most tests start a server of their own on a free port, so
 * neither replies nor records carry over between them. The multipart parser is also called
 * directly for malformed bodies.
 */
#include <httplib.h>

#include <gtest/gtest.h>

#include "tests/support/LoopbackServer.h"
#include "tests/support/RequestBodyParser.h"

using namespace std::string_literals;
using testsupport::LoopbackServer;
using testsupport::Reply;

namespace {

httplib::Client clientFor(const LoopbackServer& server) {
    httplib::Client client("127.0.0.1", server.port());
    // Keeps a test from hanging for long when a reply fails to come.
    client.set_read_timeout(5, 0);
    return client;
}

TEST(LoopbackServer, RecordsUrlEncodedFieldsInOrderAndAnswersByActtype) {
    LoopbackServer server;
    server.answer("login", Reply::json(R"({"code":"0"})"));
    auto client = clientFor(server);
    auto res = client.Post("/api",
                           "z=1&acttype=login&a=%E4%B8%AD+x&a=2&empty=", "application/x-www-form-urlencoded");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->body, R"({"code":"0"})");
    auto request = server.lastRequest();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/api");
    EXPECT_EQ(request.fieldNames(), (std::vector<std::string>{"z", "acttype", "a", "a", "empty"}));
    // The key "a" comes twice: field() answers the last value, while form keeps both. Index 2 is
    // the first of them, with %E4%B8%AD decoded as UTF-8 and "+" as a space.
    EXPECT_EQ(request.field("a"), "2");
    EXPECT_EQ(request.form[2].second, "中 x");
    // The lower-case name checks that header lookup ignores case.
    EXPECT_EQ(request.header("content-type"), "application/x-www-form-urlencoded");
}

TEST(LoopbackServer, KeepsMultipartPartsInOrder) {
    LoopbackServer server;
    server.answer("upload", Reply::json(R"({"code":"0"})"));
    // The picture's bytes hold a line break and a zero byte, and its file name a semicolon; none
    // of them may end the part or the name. The s suffix keeps what follows the zero byte in the
    // string.
    const std::string body =
        "--XyZ\r\nContent-Disposition: form-data; name=\"acttype\"\r\n\r\nupload\r\n"
        "--XyZ\r\nContent-Disposition: form-data; name=\"pic\"; filename=\"a;b.jpg\"\r\n"
        "Content-Type: image/jpeg\r\n\r\n\xff\xd8\r\n\x00z\r\n"
        "--XyZ\r\nContent-Disposition: form-data; name=\"note\"\r\n\r\n\r\n"
        "--XyZ--\r\n"s;
    auto client = clientFor(server);
    auto res = client.Post("/up", body, "multipart/form-data; boundary=XyZ");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->body, R"({"code":"0"})");
    auto request = server.lastRequest();
    // Shows that the library handed over the raw body, and the next check that the mark on the
    // content type is gone.
    EXPECT_EQ(request.body, body);
    EXPECT_EQ(request.header("Content-Type"), "multipart/form-data; boundary=XyZ");
    ASSERT_EQ(request.parts.size(), 3u);
    EXPECT_EQ(request.parts[1].name, "pic");
    EXPECT_EQ(request.parts[1].fileName, "a;b.jpg");
    EXPECT_EQ(request.parts[1].contentType, "image/jpeg");
    // The length is given because the literal holds a zero byte, at which it would otherwise be
    // cut.
    EXPECT_EQ(request.parts[1].bytes, std::string("\xff\xd8\r\n\x00z", 6));
    // "pic" is missing here because a part with a file name is not a form field.
    EXPECT_EQ(request.fieldNames(), (std::vector<std::string>{"acttype", "note"}));
    EXPECT_EQ(request.field("note"), "");
}

TEST(LoopbackServer, MalformedMultipartIsRecordedWithoutParts) {
    // The first body never reaches its closing boundary and the second has no boundary in its
    // content type. The third is only a closing boundary, named in quotes, and counts as well
    // formed.
    EXPECT_FALSE(testsupport::parseMultipart("--a\r\nno end", "multipart/form-data; boundary=a"));
    EXPECT_FALSE(testsupport::parseMultipart("--a--", "multipart/form-data"));
    EXPECT_TRUE(testsupport::parseMultipart("--a--", "multipart/form-data; boundary=\"a\""));
}

TEST(LoopbackServer, SequencesRepeatTheirLastReplyAndPathsBeatActtype) {
    LoopbackServer server;
    server.answerSequence("n", {Reply::json("1"), Reply::json("2")});
    server.answerPath("/special", Reply::raw("path"));
    auto client = clientFor(server);
    std::vector<std::string> bodies;
    // Three requests against two replies, so the last one has to repeat.
    for (int i = 0; i < 3; ++i)
        bodies.push_back(client.Post("/", "acttype=n", "application/x-www-form-urlencoded")->body);
    EXPECT_EQ(bodies, (std::vector<std::string>{"1", "2", "2"}));
    // This request matches the sequence as well, so the body shows which rule wins.
    EXPECT_EQ(client.Post("/special", "acttype=n", "application/x-www-form-urlencoded")->body, "path");
    auto other = client.Get("/nothing?x=1");
    ASSERT_TRUE(other);
    // A GET on a path without an answer falls through to the default.
    EXPECT_EQ(other->body, R"({"code":"404","message":"unknown"})");
    EXPECT_EQ(server.lastRequest().query, "x=1");
    // Three sequence posts, one to /special and one GET.
    EXPECT_EQ(server.requestCount(), 5u);
}

TEST(LoopbackServer, RawRepliesHonourRanges) {
    LoopbackServer server;
    server.answerPath("/file", Reply::raw("0123456789"));
    server.answerPath("/page", Reply::json("0123456789"));
    auto client = clientFor(server);
    struct Case {
        std::string path, range;
        int status;
        std::string body, contentRange;
    };
    // Offset 10 is the first one past the ten bytes. The page is a json() reply, which is not
    // rangeable, so its Range is ignored and the whole body comes with a 200.
    const Case cases[] = {
        {"/file", "", 200, "0123456789", ""},
        {"/file", "bytes=4-", 206, "456789", "bytes 4-9/10"},
        {"/file", "bytes=10-", 416, "", "bytes */10"},
        {"/page", "bytes=4-", 200, "0123456789", ""},
    };
    for (const auto& c : cases) {
        httplib::Headers headers;
        if (!c.range.empty()) headers.emplace("Range", c.range);
        auto res = client.Get(c.path, headers);
        ASSERT_TRUE(res) << c.path << " " << c.range;
        EXPECT_EQ(res->status, c.status) << c.range;
        EXPECT_EQ(res->body, c.body) << c.range;
        EXPECT_EQ(res->get_header_value("Content-Range"), c.contentRange) << c.range;
    }
}

TEST(LoopbackServer, ClosedReplyEndsTheConnectionWithoutAnswer) {
    LoopbackServer server;
    server.setDefault(Reply::closed());
    auto client = clientFor(server);
    EXPECT_FALSE(client.Get("/x"));
    // The request is recorded before the connection is closed, so it counts although the client
    // got nothing.
    EXPECT_GE(server.requestCount(), 1u);
}

TEST(LoopbackServer, CustomHandlerComesFirstAndHeadersAreSent) {
    LoopbackServer server;
    server.answerPath("/a", Reply::raw("path"));
    server.setHandler([](const testsupport::RecordedRequest& r) -> std::optional<Reply> {
        // The path has an answer too, so the 500 proves that the handler was asked first.
        if (r.path == "/a") return Reply::httpStatus(500, "custom").withHeader("Set-Cookie", "s=1");
        return std::nullopt;
    });
    auto client = clientFor(server);
    auto res = client.Get("/a");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 500);
    EXPECT_EQ(res->body, "custom");
    EXPECT_EQ(res->get_header_value("Set-Cookie"), "s=1");
}

TEST(LoopbackServer, StopsPromptlyWhileAReplyIsDelayed) {
    auto server = std::make_unique<LoopbackServer>();
    server->setDefault(Reply::delayed(60000, Reply::empty()));
    // The request blocks, so it needs its own thread. The port is copied beforehand, which keeps
    // that thread away from the server object while it is destroyed.
    std::thread caller([port = server->port()] {
        httplib::Client client("127.0.0.1", port);
        client.Get("/slow");
    });
    // Makes sure the request has reached the server before it is destroyed.
    ASSERT_TRUE(server->waitForRequests(1));
    server.reset();  // must not wait out the delay
    caller.join();
}

}  // namespace
