/*
 * Checks that movies can be read, sampled for a frame and converted, using movies generated on the
 * spot in a temporary directory that goes away with each test. Most conversions go through
 * convert(), which starts a session, turns the event loop until the completion runs and returns
 * the session; its output is then probed separately with testmedia::inspect. The cancel and waiter
 * tests build their session by hand, because they must act between the start and the end.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <set>

#include "platform/media/MovieExportSession.h"
#include "platform/media/MovieFile.h"
#include "platform/media/pickers/MovieFrame.h"
#include "tests/support/EventLoop.h"
#include "tests/support/media/TestMedia.h"

namespace {

using media::MovieExportSession;
using Status = media::MovieExportSession::Status;

class MovieTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    std::string path(const std::string& name) const {
        return dir.filePath(QString::fromStdString(name)).toStdString();
    }
    std::string movie(const std::string& name, testmedia::MovieSpec spec) {
        const std::string p = path(name);
        std::string error;
        // EXPECT and not ASSERT, since a fatal assertion returns without a value and does not
        // compile in a function that returns a string.
        EXPECT_TRUE(testmedia::writeMovie(p, spec, &error)) << error;
        return p;
    }
    // Runs a conversion to its end on the event loop.
    std::shared_ptr<MovieExportSession> convert(const std::string& input, double limit,
                                                std::vector<double>* progress = nullptr) {
        auto session =
            MovieExportSession::create(input, MovieExportSession::uniqueOutputPath(path("out"), "movie"));
        session->setMaximumDuration(limit);
        // Set before the start so that no early report is missed. The handler keeps a bare
        // pointer, so the caller's vector must live as long as the session can report.
        if (progress) session->setProgressHandler([progress](double f) { progress->push_back(f); });
        bool done = false;
        session->exportAsynchronously([&done](MovieExportSession&) { done = true; });
        EXPECT_TRUE(testsupport::waitUntil([&] { return done; }, 60000));
        return session;
    }
    QTemporaryDir dir;
};

TEST_F(MovieTest, FactsOfAMovie) {
    const auto info = media::MovieInfo::read(movie("a.mp4", {.seconds = 5, .width = 160, .height = 96}));
    ASSERT_TRUE(info.readable) << info.error;
    EXPECT_NEAR(info.duration, 5.0, 0.1);
    EXPECT_EQ(info.width, 160);
    EXPECT_EQ(info.height, 96);
    EXPECT_TRUE(info.hasAudio);
}

TEST_F(MovieTest, DamagedAndMissingFilesAreNotReadable) {
    const std::string corrupt = path("broken.mp4");
    ASSERT_TRUE(testmedia::writeCorruptMovie(corrupt));
    for (const std::string& p : {corrupt, path("missing.mp4")}) {
        const auto info = media::MovieInfo::read(p);
        EXPECT_FALSE(info.readable) << p;
        EXPECT_FALSE(info.error.empty());
        EXPECT_FALSE(info.hasDuration());
        // An unreadable file gives a null frame, so a caller must check the result even for a time
        // near the start.
        EXPECT_EQ(media::movieFrame(p, 1.0 / 60), nullptr);
    }
}

TEST_F(MovieTest, FrameIsUprightAndScaledDown) {
    const std::string p = movie("b.mp4", {.seconds = 2, .width = 320, .height = 240});
    auto full = media::movieFrame(p, 1.0 / 60);
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->pixelSize(), ui::Size(320, 240));
    auto small = media::movieFrame(p, 1.0, 100);
    ASSERT_NE(small, nullptr);
    // The third argument bounds the long side: 320 comes down to 100, and 240 * 100 / 320 gives
    // 75.
    EXPECT_EQ(small->pixelSize(), ui::Size(100, 75));
}

TEST_F(MovieTest, ConversionMakesFastStartMpeg4WithSound) {
    std::vector<double> progress;
    auto session = convert(movie("c.mp4", {.seconds = 5, .width = 1280, .height = 720}), 60, &progress);
    ASSERT_EQ(session->status(), Status::Completed) << session->error();
    const auto facts = testmedia::inspect(session->outputPath());
    ASSERT_TRUE(facts.readable);
    EXPECT_NE(facts.container.find("mp4"), std::string::npos);
    EXPECT_EQ(facts.videoCodec, "h264");
    EXPECT_EQ(facts.audioCodec, "aac");
    EXPECT_NEAR(facts.duration, 5.0, 0.2);
    // With the moov index ahead of the media data, a player can start before it has the whole
    // file.
    EXPECT_TRUE(facts.moovBeforeMdat);
    // Medium quality: the long side comes down to 640.
    EXPECT_EQ(facts.width, 640);
    // 720 * 640 / 1280 = 360, so the shape is kept.
    EXPECT_EQ(facts.height, 360);
    // An empty list counts as sorted, so it is ruled out first. Equal neighbours pass the sort
    // check: progress may stand still but not go back.
    ASSERT_FALSE(progress.empty());
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_DOUBLE_EQ(session->progress(), 1.0);
}

TEST_F(MovieTest, LongMovieIsCutToTheLimitWithItsSound) {
    auto session = convert(movie("long.mp4", {.seconds = 70, .width = 160, .height = 120, .fps = 10}), 60);
    ASSERT_EQ(session->status(), Status::Completed) << session->error();
    const auto facts = testmedia::inspect(session->outputPath());
    EXPECT_NEAR(facts.duration, 60.0, 0.2);
    EXPECT_EQ(facts.audioCodec, "aac");
    // The sound track is measured by itself, because the length of the whole file need not show a
    // track that stopped early.
    EXPECT_NEAR(facts.audioDuration, 60.0, 0.2);
}

TEST_F(MovieTest, DamagedMovieFailsAndLeavesNoFile) {
    const std::string corrupt = path("broken.mp4");
    ASSERT_TRUE(testmedia::writeCorruptMovie(corrupt));
    auto session = convert(corrupt, 60);
    EXPECT_EQ(session->status(), Status::Failed);
    EXPECT_FALSE(session->error().empty());
    EXPECT_FALSE(QFile::exists(QString::fromStdString(session->outputPath())));
}

TEST_F(MovieTest, CancelledConversionReportsCancelledAndLeavesNoFile) {
    auto session = MovieExportSession::create(movie("d.mp4", {.seconds = 20, .width = 640, .height = 480}),
                                              MovieExportSession::uniqueOutputPath(path("out"), "movie"));
    int completions = 0;
    session->exportAsynchronously([&](MovieExportSession&) { ++completions; });
    // No turn of the event loop lies between start and cancel here; the completion must still have
    // come once by the time waitUntilFinished() returns.
    session->cancel();
    session->waitUntilFinished();
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(session->status(), Status::Cancelled);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(session->outputPath())));
    // Gives a second completion still queued on the event loop the chance to arrive and be
    // counted.
    testsupport::spinEventLoop(20);
    EXPECT_EQ(completions, 1);
}

TEST_F(MovieTest, WaitersRunAfterTheCompletionAndAtOnceWhenDone) {
    auto session = MovieExportSession::create(movie("e.mp4", {.seconds = 2}),
                                              MovieExportSession::uniqueOutputPath(path("out"), "movie"));
    std::vector<std::string> order;
    session->exportAsynchronously([&](MovieExportSession&) { order.push_back("completion"); });
    session->notifyWhenFinished([&] { order.push_back("waiter"); });
    session->waitUntilFinished();
    EXPECT_EQ(order, (std::vector<std::string>{"completion", "waiter"}));
    // Nothing turns the event loop between this call and the check, so a waiter added after the
    // end has to run inside the call.
    session->notifyWhenFinished([&] { order.push_back("late"); });
    EXPECT_EQ(order.back(), "late");
}

TEST_F(MovieTest, OutputNamesAreNeverReused) {
    std::set<std::string> names;
    // The test writes no file between these calls, so looking for existing files alone could give
    // the same name again; the set drops repeats and would then hold fewer than 50.
    for (int i = 0; i < 50; ++i) names.insert(MovieExportSession::uniqueOutputPath(path("out"), "movie"));
    EXPECT_EQ(names.size(), 50u);
}

}  // namespace
