/*
 * Drives the video box from its empty look through choosing a movie, converting it and reading the
 * bytes to send. Each test has its own owner and box, while the generated movies sit in one
 * temporary folder shared by the suite. Conversion outlasts the call to addVido, so a test waits
 * on isConverting or whenVideoReady before it relies on video(). Those bytes are written back to
 * disk and inspected, so codecs and durations are judged on what would be sent, not on the source
 * movie.
 */
#include "src/common/views/addVideoView.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "platform/core/AppHome.h"
#include "platform/core/FileUtils.h"
#include "platform/ui/overlays/AlertView.h"
#include "platform/ui/overlays/ProgressHUD.h"
#include "src/common/help/UIItemHelpers.h"
#include "tests/src/common/views/ViewTestSupport.h"
#include "tests/support/EventLoop.h"
#include "tests/support/media/TestMedia.h"

namespace {

// Counts the calls from the box, so a test can tell none, one and a repeated call apart.
class Owner : public PRO_addVideoView {
  public:
    void addVieo() override { ++addTaps; }
    void videoHasLoad() override { ++loads; }
    int addTaps = 0;
    int loads = 0;
};

// Movies made once for the whole suite: 5 and 70 seconds, and a damaged file.
class VideoBoxTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // Static and made by hand, because the fixture object is rebuilt for each test but the
        // movies must outlast them all. Deleting the QTemporaryDir also removes its directory.
        folder = new QTemporaryDir;
        shortMovie = folder->filePath("five.mp4").toStdString();
        longMovie = folder->filePath("seventy.mp4").toStdString();
        corrupt = folder->filePath("broken.mp4").toStdString();
        std::string error;
        ASSERT_TRUE(testmedia::writeMovie(shortMovie, {.seconds = 5, .width = 320, .height = 240}, &error))
            << error;
        // 70 seconds is past the one-minute limit, so this is the movie that must be cut.
        ASSERT_TRUE(testmedia::writeMovie(longMovie, {.seconds = 70, .fps = 10}, &error)) << error;
        ASSERT_TRUE(testmedia::writeCorruptMovie(corrupt));
    }
    static void TearDownTestSuite() {
        delete folder;
        folder = nullptr;
    }
    void SetUp() override {
        window->addSubview(box);
        box->setDelegate(&owner);
    }
    // The visible alerts are not tied to one box. A warning left open here would spoil the next
    // test that counts them.
    void TearDown() override {
        for (auto& alert : ui::AlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(0, false);
    }
    // True means only that the conversion ended, not that it worked: the damaged movie passes this
    // wait too.
    static bool converted(addVideoView& b) {
        return testsupport::waitUntil([&] { return !b.isConverting(); }, 60000);
    }
    // What the box would upload, as a file.
    testmedia::MediaFacts uploaded(const addVideoView& b) {
        // One file name is reused, so each call overwrites the last result. A box without a video
        // gives an empty file here.
        const std::string p = folder->filePath("uploaded.mp4").toStdString();
        core::files::writeAtomically(p, b.video().value_or(""));
        return testmedia::inspect(p);
    }
    // QDir sorts by name unless told otherwise, so two listings of the same files compare equal.
    static std::vector<std::string> convertedFiles() {
        return [] {
            std::vector<std::string> out;
            for (const auto& n :
                 QDir(QString::fromStdString(core::AppHome::library())).entryList({"Caches-vedio*"}))
                out.push_back(n.toStdString());
            return out;
        }();
    }

    static inline QTemporaryDir* folder = nullptr;
    static inline std::string shortMovie, longMovie, corrupt;
    std::shared_ptr<ui::Window> window = viewtest::keyWindow();
    Owner owner;
    std::shared_ptr<addVideoView> box = ui::View::create<addVideoView>(ui::Rect(15, 300, 290, 80));
};

TEST_F(VideoBoxTest, EmptyBoxAsksItsOwner) {
    EXPECT_EQ(box->addButton().frame(), ui::Rect(30, 3, 250, 74));
    EXPECT_FALSE(box->addButton().isHidden());
    EXPECT_EQ(box->thumbnail().frame(), ui::Rect(105, 0, 80, 80));
    EXPECT_EQ(box->backgroundColor(), C("#e5e5e5"));
    EXPECT_FALSE(box->video().has_value());
    // The point is in the button's own coordinates and a null target means the window: x is 15 +
    // 30 + 120 = 165, y is 300 + 3 + 30 = 333.
    window->sendTap(box->addButton().convertPoint({120, 30}, nullptr));
    EXPECT_EQ(owner.addTaps, 1);
    // An empty path is ignored and must not be reported as a load.
    box->addVido("");
    EXPECT_EQ(owner.loads, 0);
    viewtest::renderToFile(*box, "video_box_empty");
}

TEST_F(VideoBoxTest, ShortMovieShowsItsFrameAndBecomesMpeg4) {
    // A file URL must work as well as the plain paths used by the other tests. Nothing waits
    // before the checks below, so picture, look and owner call are due by the time addVido
    // returns.
    box->addVido("file://" + shortMovie);
    EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
    EXPECT_EQ(owner.loads, 1);
    ASSERT_NE(box->videoFrame(), nullptr);
    EXPECT_EQ(box->videoFrame()->pixelSize(), ui::Size(320, 240));
    EXPECT_EQ(box->thumbnail().image(), box->videoFrame());
    EXPECT_TRUE(box->addButton().isHidden());
    EXPECT_EQ(box->backgroundColor(), ui::Color::white());
    EXPECT_EQ(box->frame().height(), 90);
    EXPECT_EQ(box->thumbnail().center().y, 45);
    EXPECT_TRUE(box->isConverting());
    EXPECT_EQ(ui::ProgressHUD::status(), addVideoView::kConvertingText);
    EXPECT_FALSE(box->video().has_value()) << "nothing to send before the conversion ends";
    viewtest::renderToFile(*box, "video_box_loaded");

    ASSERT_TRUE(converted(*box));
    EXPECT_NE(ui::ProgressHUD::kind(), ui::ProgressHUD::Kind::Busy);
    const auto facts = uploaded(*box);
    EXPECT_EQ(facts.videoCodec, "h264");
    EXPECT_EQ(facts.audioCodec, "aac");
    EXPECT_NEAR(facts.duration, 5.0, 0.2);
    // With the index ahead of the media data, a player can start before the whole file has
    // arrived.
    EXPECT_TRUE(facts.moovBeforeMdat);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(box->videoPath().rfind(core::AppHome::library() + "/Caches-vedio", 0), 0u);
}

TEST_F(VideoBoxTest, LongMovieIsCutToAMinuteWithItsSoundAfterAWarning) {
    box->addVido(longMovie);
    // The alert is never answered in this test, so the conversion must go ahead without waiting
    // for the button.
    auto alerts = ui::AlertView::visibleAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->message(), addVideoView::kTooLongText);
    EXPECT_EQ(alerts[0]->buttonTitleAtIndex(0), "确定");
    ASSERT_TRUE(converted(*box));
    const auto facts = uploaded(*box);
    EXPECT_NEAR(facts.duration, 60.0, 0.2);
    EXPECT_EQ(facts.audioCodec, "aac");
    // Sound is measured apart from the picture, as a cut of the video track alone would leave 70
    // seconds of audio.
    EXPECT_NEAR(facts.audioDuration, 60.0, 0.2);
}

TEST_F(VideoBoxTest, DamagedMovieSaysSoSendsNothingAndCanBeChosenAgain) {
    box->addVido(corrupt);
    bool ready = false;
    // The callback also runs after a failure, so a sender has to look at video() before using it.
    box->whenVideoReady([&] { ready = true; });
    ASSERT_TRUE(converted(*box));
    EXPECT_TRUE(ready);
    EXPECT_EQ(ui::ProgressHUD::kind(), ui::ProgressHUD::Kind::Error);
    EXPECT_EQ(ui::ProgressHUD::status(), addVideoView::kFailedText);
    EXPECT_FALSE(box->video().has_value());
    EXPECT_FALSE(box->addButton().isHidden());
    EXPECT_EQ(box->thumbnail().image(), nullptr);
    EXPECT_EQ(box->backgroundColor(), C("#e5e5e5"));

    // The same box is used again, which shows that a failure leaves no state blocking the next
    // choice.
    box->addVido(shortMovie);
    ASSERT_TRUE(converted(*box));
    EXPECT_TRUE(box->video().has_value());
    EXPECT_EQ(uploaded(*box).videoCodec, "h264");
}

TEST_F(VideoBoxTest, SendWaitsForARunningConversion) {
    box->addVido(shortMovie);
    std::optional<std::size_t> sent;
    // An empty optional means not called yet, while 0 means called without a video. The size check
    // further down rules out the second.
    box->whenVideoReady([&] { sent = box->video() ? box->video()->size() : 0; });
    EXPECT_FALSE(sent.has_value());
    ASSERT_TRUE(testsupport::waitUntil([&] { return sent.has_value(); }, 60000));
    EXPECT_GT(*sent, 1000u);
    // Nothing running: at once.
    bool again = false;
    box->whenVideoReady([&] { again = true; });
    EXPECT_TRUE(again);
}

TEST_F(VideoBoxTest, TwoBoxesWriteFilesOfTheirOwn) {
    auto other = ui::View::create<addVideoView>(ui::Rect(15, 400, 290, 80));
    window->addSubview(other);
    // Both conversions are started before either is waited for, from the same source, so a name
    // derived from the source alone would clash.
    box->addVido(shortMovie);
    other->addVido(shortMovie);
    ASSERT_TRUE(converted(*box));
    ASSERT_TRUE(converted(*other));
    EXPECT_NE(box->videoPath(), other->videoPath());
    EXPECT_TRUE(core::files::exists(box->videoPath()));
    EXPECT_TRUE(core::files::exists(other->videoPath()));
    EXPECT_EQ(box->video(), other->video());
}

TEST_F(VideoBoxTest, BoxThatGoesAwayLeavesNoFileBehind) {
    // Compared with a snapshot rather than with an empty list, since the library folder may
    // already hold converted files.
    const auto before = convertedFiles();
    box->addVido(longMovie);
    // The conversion is writing its file...
    ASSERT_TRUE(testsupport::waitUntil([&] { return convertedFiles().size() > before.size(); }, 60000));
    ASSERT_TRUE(box->isConverting());
    // Both owners have to let go, the superview and this test, or the box would live on.
    box->removeFromSuperview();
    box.reset();
    // The file may disappear some time after the box, hence a wait instead of a direct check.
    EXPECT_TRUE(testsupport::waitUntil([&] { return convertedFiles() == before; }, 60000));
}

}  // namespace
