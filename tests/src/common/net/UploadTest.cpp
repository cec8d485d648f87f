/*
 * Sends uploads through netApi to the fixture's server and checks the multipart requests it
 * recorded: part names, file names, order and bytes. The upload helper sets the server's reply,
 * starts the request and waits for the handler, so a test can read server.lastRequest() as soon as
 * it returns. The avatar test does these steps itself because it needs another overload and
 * another reply. The last test inspects the request objects directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/src/common/net/GatewayFixture.h"

namespace {

// The defaulted equality lets a test compare a whole list of file parts at once, order included.
struct PartName {
    std::string field, fileName;
    friend bool operator==(const PartName&, const PartName&) = default;
};

// A part without a file name counts as a form field and is left out, so the result holds just the
// files, in the order sent.
std::vector<PartName> fileParts(const testsupport::RecordedRequest& request) {
    std::vector<PartName> names;
    for (const auto& part : request.parts) {
        if (!part.fileName.empty()) names.push_back({part.name, part.fileName});
    }
    return names;
}

// Every form field comes before the first file.
bool fieldsPrecedeFiles(const testsupport::RecordedRequest& request) {
    // Once a file was seen, a later form field fails the check: type, image, userid gives false,
    // type, userid, image gives true. A request without files passes.
    bool seenFile = false;
    for (const auto& part : request.parts) {
        if (!part.fileName.empty()) {
            seenFile = true;
        } else if (seenFile) {
            return false;
        }
    }
    return true;
}

// GoogleTest finds this function through the argument's namespace and prints a mismatch as
// imageFile:image_0.png instead of raw bytes.
void PrintTo(const PartName& part, std::ostream* os) {
    *os << part.field << ":" << part.fileName;
}

class UploadTest : public GatewayFixture {
  protected:
    std::shared_ptr<Outcome> upload(const core::Value& values, const std::vector<std::string>& images,
                                    const std::vector<std::string>& videos) {
        // Set before the request starts, so that the reply is ready when the upload arrives.
        server.answer("upfilelist", testsupport::Reply::json(R"({"code":"200","message":"上传成功"})"));
        auto outcome = std::make_shared<Outcome>();
        netApi::updateImagesWith(values, images, videos, recordInto(outcome));
        EXPECT_TRUE(waitForHandler(outcome));
        // The ASSERT macros need a void function, so this helper uses EXPECT and returns the
        // outcome even after a timeout. A test that reads the response checks it for null first.
        EXPECT_EQ(outcome->calls, 1);
        return outcome;
    }
};

TEST_F(UploadTest, ThreeImagesNoVideo) {
    logInAs("42");
    auto outcome =
        upload(core::Value::dictionary({{"type", "4"}, {"contentid", "88"}}), {"img0", "img1", "img2"}, {});
    ASSERT_NE(outcome->response, nullptr);
    EXPECT_EQ(outcome->response->code, "200");
    const auto request = server.lastRequest();
    EXPECT_EQ(fileParts(request),
              (std::vector<PartName>{
                  {"imageFile", "image_0.png"}, {"imageFile", "image_1.png"}, {"imageFile", "image_2.png"}}));
    // The caller's two values keep their order and come first; the other four fields are added on
    // the way out.
    EXPECT_EQ(request.fieldNames(),
              (std::vector<std::string>{"type", "contentid", "acttype", "regsource", "keystr", "userid"}));
    EXPECT_EQ(request.acttype(), "upfilelist");
    EXPECT_TRUE(fieldsPrecedeFiles(request));
    EXPECT_EQ(request.parts.back().bytes, "img2");
    EXPECT_EQ(request.parts.back().contentType, "application/octet-stream");
    EXPECT_NE(request.header("Content-Type").find("multipart/form-data"), std::string::npos);
    EXPECT_NE(request.header("Connection"), "close");
}

TEST_F(UploadTest, AnEmptyVideoIsSkippedButKeepsItsIndex) {
    upload(core::Value::dictionary({{"type", "6"}, {"contentid", "9"}}), {"img0"}, {"", "movie bytes"});
    const auto request = server.lastRequest();
    // The index comes from the place in the caller's list: the empty video at 0 sends no part, and
    // the next one is still video_1.
    EXPECT_EQ(fileParts(request),
              (std::vector<PartName>{{"imageFile", "image_0.png"}, {"videoFile", "video_1"}}));
    EXPECT_EQ(request.parts.back().bytes, "movie bytes");
    EXPECT_TRUE(fieldsPrecedeFiles(request));
}

TEST_F(UploadTest, AvatarUnderTheCallersFieldAndOperation) {
    logInAs("42");
    server.answer(
        "upfilelist",
        testsupport::Reply::json(R"({"code":"200","imagelist":[{"imagepath":"http://127.0.0.1/a.jpg"}]})"));
    auto outcome = std::make_shared<Outcome>();
    // Four leading bytes and the five characters of " jpeg" make the length of 9.
    const std::string jpeg("\xff\xd8\xff\xe0 jpeg", 9);
    netApi::updateImagesWith(core::Value::dictionary({{"type", "1"}}), {jpeg}, "imageFile", "upfilelist", 0,
                             recordInto(outcome));
    ASSERT_TRUE(waitForHandler(outcome));
    ASSERT_NE(outcome->response, nullptr);
    EXPECT_EQ(outcome->response->result["imagelist"].at(0)["imagepath"],
              core::Value("http://127.0.0.1/a.jpg"));
    const auto request = server.lastRequest();
    EXPECT_EQ(request.field("type"), "1");
    // An absent field reads as an empty string here; the list of names below proves that contentid
    // wasn't sent at all.
    EXPECT_EQ(request.field("contentid"), "");
    EXPECT_EQ(request.fieldNames(),
              (std::vector<std::string>{"type", "acttype", "regsource", "keystr", "userid"}));
    EXPECT_EQ(fileParts(request), (std::vector<PartName>{{"imageFile", "image_0.png"}}));
    EXPECT_EQ(request.parts.back().bytes, jpeg);
    EXPECT_TRUE(fieldsPrecedeFiles(request));
}

TEST_F(UploadTest, UploadRequestsKeepTheConnectionAndWaitTwentyFiveSeconds) {
    auto media = netApi::uploadRequestWith(core::Value(), {"a"}, {"b"}, nullptr);
    auto avatar = netApi::uploadRequestWith(core::Value(), {"a"}, "imageFile", "upfilelist", 5, nullptr);
    // Both overloads must agree on these settings. They differ in the tag: the avatar request
    // carries the 5 passed in, the media request takes none and stays at 0.
    for (const auto& request : {media, avatar}) {
        EXPECT_TRUE(request->keepAlive());
        EXPECT_EQ(request->timeoutSeconds(), 25);
    }
    EXPECT_EQ(avatar->tag(), 5);
    EXPECT_EQ(media->tag(), 0);
}

}  // namespace
