/*
 * Runs the reply, topic and class space composers against a scripted server and checks the
 * requests they make, what the user sees and what the opener learns. A send creates the item,
 * uploads photos or a movie under the id the create answered with, and deletes that id again if
 * the upload fails. Tests script the answers by operation name before they send, then read the
 * recorded requests. Success shows as a composer gone from the top and a tag or notification set;
 * failure leaves the composer on top with its contents.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "ComposerFixture.h"
#include "platform/core/NotificationCenter.h"
#include "platform/media/pickers/PhotoLibrary.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/overlays/ActionSheet.h"
#include "platform/ui/overlays/ProgressHUD.h"
#include "src/posts/composer/newZoneViewController.h"
#include "src/posts/composer/replayViewController.h"
#include "tests/src/common/views/ViewTestSupport.h"
#include "tests/support/EventLoop.h"
#include "tests/support/media/TestMedia.h"

namespace {

using postsamples::created;
using ::testing::ElementsAre;

// Gives the operation names in the order the server recorded them. "flush" and "userlogout" are
// dropped, so that tests can compare the whole list exactly without those two upsetting it.
std::vector<std::string> operations(const std::vector<testsupport::RecordedRequest>& requests) {
    std::vector<std::string> names;
    for (const auto& request : requests) {
        if (request.acttype() != "flush" && request.acttype() != "userlogout")
            names.push_back(request.acttype());
    }
    return names;
}

class ReplyComposerTest : public ComposerFixture {
  protected:
    // The composer gets its fields before it is pushed, since the push lays it out and the subject
    // line is built from them. It is handed the opener's own tags, which is why tests can read the
    // outcome from the opener: "1" after a reply went through, "" when none did.
    std::shared_ptr<replayViewController> openReply(long what,
                                                    const std::string& subject = "家长开放日邀请") {
        auto composer = ui::ViewController::create<replayViewController>();
        composer->subject = subject;
        composer->id = "5301";
        composer->replayWhat = what;
        composer->repayTag = opener->repayTag;
        composer->refrshTag = opener->refrshTag;
        push(composer);
        return composer;
    }
};

TEST_F(ReplyComposerTest, AReplyWithThreePhotosIsCreatedThenUploadedUnderItsId) {
    auto composer = openReply(0);
    EXPECT_EQ(composer->getTitle(), "回复");
    EXPECT_EQ(composer->subjectLine().text(), "回复 家长开放日邀请");
    EXPECT_EQ(composer->titleField(), nullptr);
    EXPECT_EQ(composer->movieBox(), nullptr) << "a reply carries no movie";
    EXPECT_GE(composer->contentView().frame().minY(), composer->subjectLine().frame().maxY() + 15);
    viewtest::renderToFile(*window, "reply-composer");

    // Both answers are scripted before the send, because the upload follows the create without the
    // test stepping in. The id "r900" given here has to come back as the upload's contentid.
    server.answer("replynotice", created("r900"));
    server.answer("upfilelist", ok());
    typeText(*composer, "收到，谢谢老师！");
    addPhotos(*composer, 3);
    sendAndSettle(*composer);

    const auto requests = server.requests();
    EXPECT_THAT(operations(requests), ElementsAre("replynotice", "upfilelist"));
    const auto create = requestsOf("replynotice").at(0);
    EXPECT_EQ(create.field("contid"), "5301");
    EXPECT_EQ(create.field("content"), "收到，谢谢老师！");
    const auto upload = requestsOf("upfilelist").at(0);
    EXPECT_EQ(upload.field("type"), "3");
    EXPECT_EQ(upload.field("contentid"), "r900");
    // Parts without a file name are left out, so the list holds just the photos. It is compared in
    // order, which pins the numbering from image_0 to the order in the strip.
    std::vector<std::string> files;
    for (const auto& part : upload.parts) {
        if (!part.fileName.empty()) files.push_back(part.name + ":" + part.fileName);
    }
    EXPECT_THAT(files,
                ElementsAre("imageFile:image_0.png", "imageFile:image_1.png", "imageFile:image_2.png"));
    // The names end in .png, but the bytes have to open with FF D8 FF, the start of a JPEG, so the
    // extension does not tell the format.
    for (const auto& part : upload.parts) {
        if (!part.fileName.empty()) {
            EXPECT_EQ(part.bytes.substr(0, 3), "\xFF\xD8\xFF") << "photos go as JPEG";
        }
    }

    EXPECT_FALSE(isOnTop(*composer));
    EXPECT_EQ(opener->repayTag.str(), "1");
    EXPECT_EQ(opener->refrshTag.str(), "1");
}

// One row per kind of item. The number in `what` selects the create operation, the field that
// carries the item's id, and the upload's type. With what = 1, for example, the composer sends
// "replyspace" with spaceid = "5301", and then an upload of type "5".
struct KindCase {
    long what;
    const char* operation;
    const char* idKey;
    const char* uploadKind;
};

class ReplyKindTest : public ReplyComposerTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(ReplyKindTest, EachKindOfItemHasItsOperationKeyAndUploadKind) {
    // The empty subject also covers the other wording of the subject line: a prompt to write,
    // where a given subject would be named after "回复".
    auto composer = openReply(GetParam().what, "");
    EXPECT_EQ(composer->subjectLine().text(), "写下您的回复");
    server.answer(GetParam().operation, created("r1"));
    server.answer("upfilelist", ok());
    typeText(*composer, "好的");
    addPhotos(*composer, 1);
    sendAndSettle(*composer);
    ASSERT_EQ(requestsOf(GetParam().operation).size(), 1u);
    // The id is "5301" for each kind, as openReply sets it; just the key it travels under changes.
    EXPECT_EQ(requestsOf(GetParam().operation)[0].field(GetParam().idKey), "5301");
    EXPECT_EQ(requestsOf("upfilelist").at(0).field("type"), GetParam().uploadKind);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ReplyKindTest,
                         ::testing::Values(KindCase{0, "replynotice", "contid", "3"},
                                           KindCase{1, "replyspace", "spaceid", "5"},
                                           KindCase{2, "replytopic", "topicid", "7"}));

TEST_F(ReplyComposerTest, AFailedUploadTakesTheReplyBackAndKeepsEverythingForASecondSend) {
    auto composer = openReply(0);
    server.answer("replynotice", created("r901"));
    // The upload is answered, but with a code that means failure. The reply already exists on the
    // server by then, so it must be deleted under the id from its own create, "r901".
    server.answer("upfilelist", testsupport::Reply::json(R"({"code":"413","message":"上传空间已满"})"));
    server.answer("deletereply", ok());
    typeText(*composer, "这是小明的画");
    addPhotos(*composer, 2);
    sendAndSettle(*composer);

    EXPECT_THAT(operations(server.requests()), ElementsAre("replynotice", "upfilelist", "deletereply"));
    EXPECT_EQ(requestsOf("deletereply").at(0).field("replyid"), "r901");
    EXPECT_TRUE(isOnTop(*composer)) << "the composer stays with what the parent wrote";
    EXPECT_EQ(composer->contentView().text(), "这是小明的画");
    EXPECT_EQ(composer->photoStrip()->totalCount(), 2);
    EXPECT_EQ(opener->repayTag.str(), "") << "no reply was counted";
    EXPECT_TRUE(composer->sendButton().isEnabled());

    // The second try makes the one reply there is.
    server.answer("replynotice", created("r902"));
    server.answer("upfilelist", ok());
    sendAndSettle(*composer);
    EXPECT_EQ(requestsOf("replynotice").size(), 2u);
    EXPECT_EQ(requestsOf("deletereply").size(), 1u);
    EXPECT_EQ(requestsOf("upfilelist").back().field("contentid"), "r902");
    EXPECT_FALSE(isOnTop(*composer));
}

TEST_F(ReplyComposerTest, AFailedUploadSaysSoForASecond) {
    auto composer = openReply(0);
    server.answer("replynotice", created("r903"));
    // Here the upload gets no usable answer at all, unlike the refusal with a code in the test
    // before.
    server.answer("upfilelist", testsupport::Reply::closed());
    typeText(*composer, "好");
    addPhotos(*composer, 1);
    // The message stays up for just a second, so the test does not wait for all requests to
    // finish, as sendAndSettle would. It waits for the error to appear and measures from there.
    tapSend(*composer);
    settle([] { return !progressError().empty(); });
    expectErrorShownFor("上传文件失败", 1.0);
}

TEST_F(ReplyComposerTest, ACreateWithoutAnIdUploadsNothing) {
    auto composer = openReply(0);
    // The create succeeds but its answer carries no id, so there is nothing to put the photo
    // under. The composer must neither upload nor delete, and it stays on top.
    server.answer("replynotice", ok());
    typeText(*composer, "好");
    addPhotos(*composer, 1);
    sendAndSettle(*composer);
    EXPECT_THAT(operations(server.requests()), ElementsAre("replynotice"));
    EXPECT_TRUE(isOnTop(*composer));
}

TEST_F(ReplyComposerTest, AReplyWithoutPhotosIsCreatedAndTheComposerGoesAtOnce) {
    auto composer = openReply(0);
    server.answer("replynotice", created("r904"));
    typeText(*composer, "收到");
    // No answer is scripted for "upfilelist", since without photos the create alone completes the
    // send and sets both tags.
    sendAndSettle(*composer);
    EXPECT_THAT(operations(server.requests()), ElementsAre("replynotice"));
    EXPECT_FALSE(isOnTop(*composer));
    EXPECT_EQ(opener->repayTag.str(), "1");
    EXPECT_EQ(opener->refrshTag.str(), "1");
}

TEST_F(ReplyComposerTest, AnEmptyReplyIsRefusedAndTwoQuickTapsSendOne) {
    auto composer = openReply(0);
    // Nothing has been typed yet, so the refusal must come before any request is made.
    tapSend(*composer);
    expectErrorShownFor("请填写回复的内容", 1.0);
    EXPECT_THAT(operations(server.requests()), ElementsAre());

    // The delayed answer keeps the first create in flight while the second tap arrives. With an
    // immediate answer the composer could be gone by then, and the test would prove nothing about
    // repeated taps.
    server.answer("replynotice", testsupport::Reply::delayed(200, created("r905")));
    typeText(*composer, "收到");
    tapSend(*composer);
    tapSend(*composer);
    // The count is taken after the answer has come, so that a second create sent late would be
    // seen too.
    settle([] { return net::HttpClient::shared().inFlight() == 0; });
    EXPECT_EQ(requestsOf("replynotice").size(), 1u);
}

class TopicComposerTest : public ComposerFixture {
  protected:
    // As with a reply, the opener's refresh tag is shared before the push, and tests read from it
    // whether the topic was made.
    std::shared_ptr<newSubjectViewController> openTopic() {
        auto composer = ui::ViewController::create<newSubjectViewController>();
        composer->forumid = "1";
        composer->refrshTag = opener->refrshTag;
        push(composer);
        return composer;
    }
};

TEST_F(TopicComposerTest, TheFormIsCheckedInOrder) {
    auto composer = openTopic();
    EXPECT_EQ(composer->getTitle(), "发话题");
    viewtest::renderToFile(*window, "topic-composer");
    struct Case {
        std::string title, content, refusal;
    };
    const std::string longTitle(201, 'a');
    // Each case breaks one rule and keeps the other field valid, so the message shown can be tied
    // to that rule. A title of "<null>" counts as missing, and 201 characters is the first length
    // over the limit; the next test sends exactly 200.
    for (const Case& c :
         {Case{"", "内容", "请填写话题标题"}, Case{"<null>", "内容", "请填写话题标题"},
          Case{longTitle, "内容", "话题标题限制200字以内"}, Case{"标题", "", "请填写话题内容"}}) {
        composer->titleField()->setText(c.title);
        composer->contentView().setText(c.content);
        tapSend(*composer);
        // The wait for each message to go keeps it from being taken for the next case's refusal.
        expectErrorShownFor(c.refusal, 1.0);
    }
    expectNothingSent("addtopic");
}

TEST_F(TopicComposerTest, ATopicOfExactly200CharactersWithAMovieWaitsForItsConversion) {
    // QTemporaryDir removes its folder when it goes out of scope, so it has to last as long as the
    // conversion reads the movie.
    QTemporaryDir folder;
    const std::string movie = folder.filePath("walk.mp4").toStdString();
    ASSERT_TRUE(testmedia::writeMovie(movie, {.seconds = 3}));
    auto composer = openTopic();
    composer->titleField()->setText(std::string(200, 'a'));
    typeText(*composer, "植物园一日游");
    composer->movieBox()->addVido("file://" + movie);
    // The waiting is tested only if the conversion is still running when the button is tapped, so
    // this is a precondition and not a result.
    ASSERT_TRUE(composer->movieBox()->isConverting());

    server.answer("addtopic", created("7100"));
    server.answer("upfilelist", ok());
    tapSend(*composer);
    EXPECT_EQ(ui::ProgressHUD::status(), "正在转码，请稍后...");
    EXPECT_TRUE(requestsOf("addtopic").empty()) << "nothing goes before the movie is ready";
    ASSERT_TRUE(testsupport::waitUntil([&] { return !composer->movieBox()->isConverting(); }, 60000));
    // Zero requests in flight is also true before the create has started, so the upload must have
    // been recorded as well. Otherwise the wait could end too early.
    settle([&] { return !requestsOf("upfilelist").empty() && net::HttpClient::shared().inFlight() == 0; });
    const auto upload = requestsOf("upfilelist").at(0);
    EXPECT_EQ(upload.field("type"), "6");
    EXPECT_EQ(upload.field("contentid"), "7100");
    std::string sent;
    for (const auto& part : upload.parts) {
        if (part.name == "videoFile") sent = part.bytes;
    }
    ASSERT_FALSE(sent.empty()) << "the converted movie went out";
    // The uploaded bytes are compared with the converted movie the box holds, not with the source
    // file.
    EXPECT_EQ(sent, *composer->movieBox()->video());
    EXPECT_EQ(opener->refrshTag.str(), "1");
}

TEST_F(TopicComposerTest, AMovieWhoseConversionFailsWhileTheSendWaitsSendsNothing) {
    QTemporaryDir folder;
    const std::string movie = folder.filePath("broken.mp4").toStdString();
    // The file is there but cannot be converted, so the failure comes from the conversion, after
    // the send has already begun to wait for it.
    ASSERT_TRUE(testmedia::writeCorruptMovie(movie));
    auto composer = openTopic();
    composer->titleField()->setText("运动会");
    typeText(*composer, "六十米跑");
    composer->movieBox()->addVido(movie);
    ASSERT_TRUE(composer->movieBox()->isConverting());

    tapSend(*composer);
    EXPECT_EQ(ui::ProgressHUD::status(), "正在转码，请稍后...");
    EXPECT_FALSE(composer->sendButton().isEnabled());
    ASSERT_TRUE(testsupport::waitUntil([&] { return !composer->movieBox()->isConverting(); }, 60000));
    // Gives a create that was wrongly started after the failure the time to be recorded, before
    // the test checks that there is none.
    settle([] { return net::HttpClient::shared().inFlight() == 0; });

    EXPECT_TRUE(requestsOf("addtopic").empty()) << "no topic without its movie";
    EXPECT_EQ(ui::ProgressHUD::kind(), ui::ProgressHUD::Kind::Error);
    EXPECT_EQ(ui::ProgressHUD::status(), "视频转码失败");
    EXPECT_TRUE(composer->sendButton().isEnabled()) << "the parent can choose again and send";
    EXPECT_FALSE(composer->movieBox()->video());
    EXPECT_EQ(composer->contentView().text(), "六十米跑");
    EXPECT_EQ(opener->refrshTag.str(), "");
}

TEST_F(TopicComposerTest, AFailedUploadDeletesTheTopicAndAPhotoComesFromTheLibrary) {
    QTemporaryDir folder;
    const std::string photo = folder.filePath("drawing.png").toStdString();
    ASSERT_TRUE(ui::Image::solidColor(ui::Color::red(), ui::Size{40, 30})
                    ->qimage()
                    .save(QString::fromStdString(photo)));
    // The photo library is shared by the whole process. It is reset as soon as the photo has been
    // handed over, so that this asset does not reach later tests.
    media::PhotoLibrary::shared().setAssets({photo});
    auto composer = openTopic();
    pickPhotos(*composer, 1);
    EXPECT_EQ(composer->photoStrip()->totalCount(), 1);
    media::PhotoLibrary::shared().reset();

    composer->titleField()->setText("推荐课外书");
    typeText(*composer, "大家看看");
    server.answer("addtopic", created("7101"));
    // The message is empty, so the code alone has to mark the upload as failed. The topic is then
    // deleted under "7101", the id from its create.
    server.answer("upfilelist", testsupport::Reply::json(R"({"code":"500","message":""})"));
    sendAndSettle(*composer);
    EXPECT_THAT(operations(server.requests()), ElementsAre("addtopic", "upfilelist", "deletetopic"));
    EXPECT_EQ(requestsOf("deletetopic").at(0).field("topicid"), "7101");
    EXPECT_TRUE(isOnTop(*composer));
    EXPECT_EQ(opener->refrshTag.str(), "");
}

TEST_F(TopicComposerTest, ThePickersPhotosComeAllOrNoneUpToTen) {
    QTemporaryDir folder;
    std::vector<std::string> photos;
    for (int i = 0; i < 8; ++i) {
        photos.push_back(folder.filePath(QString("photo-%1.png").arg(i)).toStdString());
        ASSERT_TRUE(ui::Image::solidColor(ui::Color::rgb255(30 * i, 90, 160), ui::Size{40, 30})
                        ->qimage()
                        .save(QString::fromStdString(photos.back())));
    }
    media::PhotoLibrary::shared().setAssets(photos);
    auto composer = openTopic();
    addPhotos(*composer, 3);
    // 3 and 8 are more than ten: none is taken; 3 and 7 are: all seven, in the order picked.
    for (int count : {8, 7}) {
        pickPhotos(*composer, count);
        if (count == 8) {
            EXPECT_EQ(composer->photoStrip()->totalCount(), 3);
            EXPECT_THAT(alertMessages(), ElementsAre("最多只能添加10张照片"));
            // The alert has to go before the second round taps the add button beneath it.
            closeOverlays();
        }
    }
    media::PhotoLibrary::shared().reset();
    EXPECT_EQ(composer->photoStrip()->totalCount(), 10);
}

class SpaceComposerTest : public ComposerFixture {};

TEST_F(SpaceComposerTest, APostIsWrittenIntoTheCurrentClassAndToldToTheList) {
    auto composer = ui::ViewController::create<newZoneViewController>();
    push(composer);
    EXPECT_EQ(composer->getTitle(), "发动态");
    EXPECT_EQ(composer->titleField(), nullptr);
    viewtest::renderToFile(*window, "space-composer");
    // Counts the "newZone" notifications, by which this composer reports a new post; it is given
    // no tag from the opener. The observer is in place before the send, so none can be missed.
    int told = 0;
    auto observation = core::NotificationCenter::defaultCenter().addObserver(
        "newZone", [&](const core::Notification&) { ++told; });
    server.answer("addclassspace", created("6100"));
    typeText(*composer, "今天的课间操");
    sendAndSettle(*composer);
    const auto create = requestsOf("addclassspace").at(0);
    EXPECT_EQ(create.field("content"), "今天的课间操");
    EXPECT_EQ(create.field("type"), "1");
    // The class is the one the fixture made current in SetUp; the test never gives it to the
    // composer.
    EXPECT_EQ(create.field("classid"), "12");
    EXPECT_TRUE(requestsOf("upfilelist").empty());
    EXPECT_EQ(told, 1);
    EXPECT_FALSE(isOnTop(*composer));
}

TEST_F(SpaceComposerTest, AFailedUploadDeletesThePostAndNothingIsToldToTheList) {
    auto composer = ui::ViewController::create<newZoneViewController>();
    push(composer);
    int told = 0;
    auto observation = core::NotificationCenter::defaultCenter().addObserver(
        "newZone", [&](const core::Notification&) { ++told; });
    server.answer("addclassspace", created("6101"));
    server.answer("upfilelist", testsupport::Reply::closed());
    typeText(*composer, "植树节");
    addPhotos(*composer, 2);
    sendAndSettle(*composer);
    EXPECT_EQ(requestsOf("deletespace").at(0).field("spaceid"), "6101");
    // The create did succeed, so this shows that the notification waits for the upload and is not
    // sent on the create's answer.
    EXPECT_EQ(told, 0);
    EXPECT_TRUE(isOnTop(*composer));
    EXPECT_EQ(composer->photoStrip()->totalCount(), 2);
}

}  // namespace
