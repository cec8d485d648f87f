/*
 * Covers what the operations of the sample server have in common: reply envelopes, likes, uploads,
 * unread counts, web pages and requests that are malformed or very long. Most tests send a form
 * and read the code, message or status of the reply. The upload tests go further and fetch the
 * returned address, to compare the bytes and the content type. Each test starts a fresh server,
 * which matters for likes and avatars because both are kept between calls.
 */
#include <gtest/gtest.h>

#include "tests/tools/sample-server/RunningSampleServer.h"
#include "tests/tools/sample-server/SampleIds.h"

namespace sampletest {
namespace {

// Starts with the PNG signature; the rest is filler, so it is no picture that could be decoded.
const std::string kPng = "\x89PNG\r\n\x1A\n fake picture";

TEST(FrameOperations, UnknownOperationNamesItself) {
    RunningSampleServer server;
    const core::Value reply = server.call("getnothing", {{"userid", kJoinedParentId}});
    // The whole reply is compared, so it may hold nothing beyond the code and the message.
    EXPECT_EQ(reply, core::Value::dictionary({{"code", "404"}, {"message", "未知的操作: getnothing"}}));
    EXPECT_EQ(server.call("")["message"].str(), "未知的操作: ");
}

// The three like operations behave alike but name their item by different form keys.
struct LikeCase {
    const char* acttype;
    const char* itemKey;
};

class LikeToggleTest : public testing::TestWithParam<LikeCase> {};

TEST_P(LikeToggleTest, SecondTapTakesTheLikeBackPerUser) {
    const LikeCase& c = GetParam();
    RunningSampleServer server;
    auto tap = [&](const char* userid, const char* item) {
        return server.call(c.acttype, {{c.itemKey, item}, {"userid", userid}});
    };
    const core::Value first = tap(kJoinedParentId, "12");
    ASSERT_EQ(first["code"].str(), "200");
    EXPECT_EQ(first["status"].str(), "1");
    EXPECT_EQ(first["assist"].str(), "1");
    // Another user and another item keep their own marks.
    EXPECT_EQ(tap(kUnjoinedParentId, "12")["status"].str(), "1");
    EXPECT_EQ(tap(kJoinedParentId, "13")["status"].str(), "1");

    // The first user's mark is taken back, while the second user's like on item 12 remains, so the
    // count is 1 and not 0. The third tap sets the mark again.
    const core::Value second = tap(kJoinedParentId, "12");
    EXPECT_EQ(second["status"].str(), "0");
    EXPECT_EQ(second["assist"].str(), "1");
    EXPECT_EQ(tap(kJoinedParentId, "12")["status"].str(), "1");
}

TEST_P(LikeToggleTest, RefusesWithoutUserOrItem) {
    const LikeCase& c = GetParam();
    RunningSampleServer server;
    EXPECT_EQ(server.call(c.acttype, {{c.itemKey, "12"}})["code"].str(), "401");
    EXPECT_EQ(server.call(c.acttype, {{"userid", kJoinedParentId}})["code"].str(), "400");
    // A refused like leaves nothing behind: the next tap is a first like.
    EXPECT_EQ(server.call(c.acttype, {{c.itemKey, "12"}, {"userid", kJoinedParentId}})["status"].str(), "1");
}

// The operation's name ends the test's name, so a failure shows which kind of like broke.
INSTANTIATE_TEST_SUITE_P(Likes, LikeToggleTest,
                         testing::Values(LikeCase{"assistnotice", "contid"},
                                         LikeCase{"assistclassspace", "spaceid"},
                                         LikeCase{"assisttopic", "topicid"}),
                         [](const auto& info) { return std::string(info.param.acttype); });

TEST(FrameOperations, KindsOfLikeAreSeparate) {
    RunningSampleServer server;
    server.call("assistnotice", {{"contid", "12"}, {"userid", kJoinedParentId}});
    // The same user and the same number 12, yet this is a first like. With one shared set of marks
    // it would take the notice's like back and answer "0".
    EXPECT_EQ(server.call("assisttopic", {{"topicid", "12"}, {"userid", kJoinedParentId}})["status"].str(),
              "1");
}

TEST(FrameOperations, AvatarUploadBecomesTheUsersHeadphoto) {
    RunningSampleServer server;
    // The part is named .png but holds JPEG bytes. The content type checked below is image/jpeg,
    // so it follows the bytes and not the name sent.
    const core::Value reply =
        server.upload({{"type", "1"}, {"userid", kJoinedParentId}}, {{"imageFile", "image_0.png", kJpeg}});
    ASSERT_EQ(reply["code"].str(), "200") << reply["message"].str();
    const std::string url = reply["imagelist"].at(0)["imagepath"].str();
    // A prefix test: the address must be absolute and lie in the upload folder.
    ASSERT_EQ(url.rfind(server.server().baseUrl() + "/talvo/upload/", 0), 0u) << url;

    const core::Value record = server.call("getuserinfo", {{"userid", kJoinedParentId}})["result"];
    EXPECT_EQ(record["headphoto"].str(), url);
    // The helper takes a path, so the server's base address is cut off first.
    const auto file = server.get(url.substr(server.server().baseUrl().size()));
    EXPECT_EQ(file.status, 200);
    EXPECT_EQ(file.body, kJpeg);
    EXPECT_EQ(file.contentType, "image/jpeg");
    // Nobody else's avatar moved.
    EXPECT_EQ(server.call("getuserinfo", {{"userid", kUnjoinedParentId}})["result"]["headphoto"].str(), "");
}

TEST(FrameOperations, ContentUploadKeepsEveryPartUnderItsContent) {
    RunningSampleServer server;
    // Four parts are sent, but the empty video_0 is dropped: two pictures and one video remain,
    // three attachments under type 4 and content 77.
    const core::Value reply = server.upload({{"type", "4"}, {"contentid", "77"}, {"userid", kJoinedParentId}},
                                            {{"imageFile", "image_0.png", kPng},
                                             {"imageFile", "image_1.png", kJpeg},
                                             {"videoFile", "video_1", kMovie},
                                             {"videoFile", "video_0", ""}});
    ASSERT_EQ(reply["code"].str(), "200");
    EXPECT_EQ(reply["imagelist"].size(), 2u);
    ASSERT_EQ(reply["videolist"].size(), 1u);
    const std::string video = reply["videolist"].at(0)["videopath"].str();
    // The video was sent without a file extension, and is still served as video/mp4.
    EXPECT_EQ(server.get(video.substr(server.server().baseUrl().size())).contentType, "video/mp4");
    server.server().withState(
        [](sample::SampleState& state) { EXPECT_EQ(state.uploads.attachments("4", "77").size(), 3u); });
    // The avatar of the uploader is not touched by other kinds.
    EXPECT_NE(server.call("getuserinfo", {{"userid", kJoinedParentId}})["result"]["headphoto"].str(),
              reply["imagelist"].at(0)["imagepath"].str());
}

// The boundary is quoted in the header but not in the body. A server that kept the quotes as part
// of the boundary would find no parts.
TEST(FrameOperations, AcceptsAQuotedBoundaryAsQtWritesIt) {
    RunningSampleServer server;
    const std::string boundary = "boundary_.oOo._MjQ1NTU=";
    // Builds one part by hand: the delimiter line, the disposition, an empty line that ends the
    // headers, then the value.
    auto field = [&](const std::string& disposition, const std::string& value) {
        return "--" + boundary + "\r\nContent-Disposition: form-data; " + disposition + "\r\n\r\n" + value +
               "\r\n";
    };
    // The operation's name travels as an ordinary field of the form, and the last boundary needs
    // two more hyphens to close the body.
    const std::string body = field("name=\"type\"", "1") + field("name=\"userid\"", kJoinedParentId) +
                             field("name=\"acttype\"", "upfilelist") +
                             field("name=\"imageFile\"; filename=\"image_0.png\"", kJpeg) + "--" + boundary +
                             "--\r\n";
    const core::Value reply = server.postRaw(body, "multipart/form-data; boundary=\"" + boundary + "\"");
    ASSERT_EQ(reply["code"].str(), "200") << reply["message"].str();
    const std::string url = reply["imagelist"].at(0)["imagepath"].str();
    EXPECT_EQ(server.get(url.substr(server.server().baseUrl().size())).body, kJpeg);
}

// Each request lacks or spoils one thing: the user, the type, the files, and last the picture,
// where a video is sent as an avatar.
TEST(FrameOperations, UploadRefusals) {
    RunningSampleServer server;
    const std::vector<RunningSampleServer::FilePart> picture{{"imageFile", "image_0.png", kPng}};
    EXPECT_EQ(server.upload({{"type", "1"}}, picture)["code"].str(), "401");
    EXPECT_EQ(server.upload({{"type", "9"}, {"userid", kJoinedParentId}}, picture)["message"].str(),
              "上传类型错误");
    EXPECT_EQ(server.upload({{"type", "1"}, {"userid", kJoinedParentId}}, {})["message"].str(),
              "没有收到文件");
    EXPECT_EQ(server
                  .upload({{"type", "1"}, {"userid", kJoinedParentId}},
                          {{"videoFile", "video_0", "movie"}})["message"]
                  .str(),
              "请上传头像图片");
}

TEST(FrameOperations, UploadedNamesCannotLeaveTheUploadFolder) {
    RunningSampleServer server;
    const core::Value reply = server.upload({{"type", "1"}, {"userid", kJoinedParentId}},
                                            {{"imageFile", "../../users.json", kPng}});
    const std::string url = reply["imagelist"].at(0)["imagepath"].str();
    const std::string name = url.substr(url.rfind('/') + 1);
    EXPECT_EQ(name.find('/'), std::string::npos);
    // The picture can be fetched by its bare name straight from the upload folder, so the folders
    // in the name sent did not decide where it was stored.
    EXPECT_EQ(server.get("/talvo/upload/" + name).body, kPng);
}

TEST(FrameOperations, UnreadCountsBelongToTheClassMembers) {
    RunningSampleServer server;
    const core::Value member =
        server.call("gethomenoread", {{"userid", kJoinedParentId}, {"classid", "101"}});
    ASSERT_EQ(member["code"].str(), "200");
    EXPECT_EQ(member["noticecount"].str(), "3");
    EXPECT_EQ(member["spacecount"].str(), "5");

    // Someone outside the class gets a normal reply with zeros and not a refusal, unlike the class
    // feed, which answers 403. An unknown class or a missing user is still an error.
    const core::Value outsider =
        server.call("gethomenoread", {{"userid", kUnjoinedParentId}, {"classid", "101"}});
    EXPECT_EQ(outsider["noticecount"].str(), "0");
    EXPECT_EQ(outsider["spacecount"].str(), "0");

    EXPECT_EQ(server.call("gethomenoread", {{"userid", kJoinedParentId}, {"classid", "999"}})["code"].str(),
              "404");
    EXPECT_EQ(server.call("gethomenoread", {{"classid", "101"}})["code"].str(), "401");
}

TEST(FrameOperations, LogoutWithoutUserSucceeds) {
    RunningSampleServer server;
    // No user is sent, and logging out still succeeds.
    EXPECT_EQ(server.call("userlogout")["code"].str(), "200");
}

TEST(FrameOperations, WebPagesHaveTitles) {
    RunningSampleServer server;
    for (const char* page : {"/talvo/html/about.html", "/talvo/html/help.html"}) {
        const auto answer = server.get(page);
        EXPECT_EQ(answer.status, 200) << page;
        EXPECT_EQ(answer.contentType, "text/html; charset=utf-8");
        EXPECT_NE(answer.body.find("<title>"), std::string::npos) << page;
    }
    EXPECT_EQ(server.get("/talvo/html/missing.html").status, 404);
    // %2e%2e is an encoded "..", which would lead from the html folder to the users.json above it.
    EXPECT_EQ(server.get("/talvo/html/%2e%2e/users.json").status, 404);
}

TEST(FrameOperations, LongFormsReachTheirOperation) {
    RunningSampleServer server;
    std::string nickname;
    // 3000 characters of three UTF-8 bytes each make 9000 bytes even before escaping. The answer
    // must come from the nickname's own limit of 32 characters, which shows that the long form was
    // read and passed on.
    for (int i = 0; i < 3000; ++i) nickname += "字";
    const core::Value reply =
        server.call("userupdate", {{"userid", kJoinedParentId}, {"nickname", nickname}});
    EXPECT_EQ(reply["message"].str(), "名称不能超过32个字");
}

TEST(FrameOperations, BrokenRequestsGetAReplyEnvelope) {
    RunningSampleServer server;
    // The two escapes decode to bytes that are not UTF-8. The request is refused as a whole, and
    // the old nickname read back below shows that nothing was stored.
    const core::Value badUtf8 =
        server.postRaw("acttype=userupdate&userid=1001&nickname=%FF%FE", "application/x-www-form-urlencoded");
    EXPECT_EQ(badUtf8["code"].str(), "400");
    EXPECT_EQ(server.call("getuserinfo", {{"userid", kJoinedParentId}})["result"]["nickname"].str(),
              "小明妈妈");

    // The body opens with the right boundary but has no part headers and no closing boundary. The
    // client still gets a code and a message it can read.
    const core::Value badMultipart = server.postRaw("--x\r\nbroken", "multipart/form-data; boundary=x");
    EXPECT_EQ(badMultipart["code"].str(), "400");
    EXPECT_EQ(badMultipart["message"].str(), "请求格式错误");
}

}  // namespace
}  // namespace sampletest
