/*
 * Exercises a view that shows one picture from an address, taken from the disk cache, the web or a
 * local file, and reports one result for it to its delegate. Web pictures come from a loopback
 * server whose replies can be delayed, redirected or broken off, so that cancelling and failing
 * can be provoked at a known moment. The Reports delegate counts what comes back, and tests wait
 * on that count or let the event loop run to show that nothing more arrives. The image cache is
 * shared by the whole process, so each test uses picture paths of its own.
 */
#include "src/common/views/MyImageScrollView.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>
#include <optional>

#include <sys/inotify.h>
#include <unistd.h>

#include "platform/core/AppHome.h"
#include "platform/ui/browsing/ImageCache.h"
#include "tests/src/common/views/ViewTestSupport.h"
#include "tests/support/EventLoop.h"
#include "tests/support/LoopbackServer.h"

namespace {

using testsupport::Reply;

std::string pngOf(ui::Color color) {
    return ui::Image::solidColor(color, {8, 6})->pngData();
}

// One pixel is enough to tell the pictures apart, as each is a single colour. The image must not
// be null.
QColor centreColour(const ui::ImagePtr& image) {
    const QImage& q = image->qimage();
    return q.pixelColor(q.width() / 2, q.height() / 2);
}

class Reports : public MyImageScrollViewDelegate {
  public:
    void singleTouch(MyImageScrollView&, ui::Point) override { ++touches; }
    void didFinishDownload(MyImageScrollView&, const ui::ImagePtr& image) override {
        finished.push_back(image);
    }
    void didFailWithError(MyImageScrollView&) override { ++failures; }
    std::vector<ui::ImagePtr> finished;
    int failures = 0;
    int touches = 0;
    // Downloads that ended either way, without the touches; waitForReports waits on this sum.
    int reports() const { return int(finished.size()) + failures; }
};

class MyImageScrollViewTest : public ::testing::Test {
  protected:
    testsupport::LoopbackServer server;
    // Declared before host and view, so it is destroyed after them: the view holds a plain pointer
    // to it.
    Reports reports;
    std::shared_ptr<ui::View> host = ui::View::create(ui::Rect(0, 0, 320, 200));
    std::shared_ptr<MyImageScrollView> view = ui::View::create<MyImageScrollView>(ui::Rect(0, 0, 320, 150));

    void SetUp() override {
        // The view needs a superview before it loads anything, since leaving one is what cancels a
        // download.
        host->addSubview(view);
        view->setDelegateForMyImageScrollView(&reports);
    }
    std::string url(const std::string& path) const { return server.baseUrl() + path; }
    bool waitForReports(int n) {
        // It stops at n or more, so a report too many does not hang the wait; tests that care
        // compare the exact count afterwards.
        return testsupport::waitUntil([&] { return reports.reports() >= n; });
    }
};

bool isKept(const std::string& address) {
    return ui::ImageCache::shared().diskData(address).has_value();
}

TEST_F(MyImageScrollViewTest, CachedSourceShowsAtOnceWithoutSpinnerOrRequest) {
    const std::string address = url("/cached/a.png");
    ASSERT_TRUE(ui::ImageCache::shared().storeOnDisk(address, pngOf(ui::Color::green())));
    view->setWithsrc(address, "");
    // The report has come before setWithsrc returned, so a cached picture needs no turn of the
    // event loop.
    ASSERT_EQ(reports.finished.size(), 1u);
    EXPECT_TRUE(view->imageView().image());
    EXPECT_EQ(view->activity(), nullptr);
    // Gives a request sent by mistake the time to reach the server before the count is read.
    testsupport::spinEventLoop(50);
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(MyImageScrollViewTest, DownloadShowsASpinnerThenThePictureAndKeepsIt) {
    server.answerPath("/ads/1.png", Reply::raw(pngOf(ui::Color::blue()), "image/png"));
    const std::string address = url("/ads/1.png");
    view->setWithsrc(address, "");
    // The spinner is up as soon as the call returns, while the picture stays null until the event
    // loop has brought the reply.
    ASSERT_NE(view->activity(), nullptr);
    EXPECT_TRUE(view->activity()->isAnimating());
    EXPECT_EQ(view->imageView().image(), nullptr);

    ASSERT_TRUE(waitForReports(1));
    ASSERT_EQ(reports.finished.size(), 1u);
    EXPECT_EQ(centreColour(view->imageView().image()), QColor(Qt::blue));
    EXPECT_FALSE(view->activity()->isAnimating());
    EXPECT_TRUE(view->activity()->isHidden());
    EXPECT_EQ(view->imageView().contentMode(), ui::ContentMode::AspectFill);
    EXPECT_TRUE(view->clipsToBounds());
    EXPECT_TRUE(isKept(address));
    EXPECT_EQ(server.lastRequest().method, "GET");

    view->setWithsrc(address);  // the cached copy, fitted whole
    // Asking again for a kept picture reports again at once, while the server's count stays at
    // one.
    EXPECT_EQ(reports.finished.size(), 2u);
    EXPECT_EQ(view->imageView().contentMode(), ui::ContentMode::AspectFit);
    EXPECT_EQ(server.requestCount(), 1u);
}

TEST_F(MyImageScrollViewTest, ANewSourceCancelsTheDownloadUnderWay) {
    server.answerPath("/slow.png", Reply::delayed(300, Reply::raw(pngOf(ui::Color::red()), "image/png")));
    server.answerPath("/fast.png", Reply::raw(pngOf(ui::Color::green()), "image/png"));
    view->setWithsrc(url("/slow.png"), "");
    // Waits until the slow request has reached the server, so that the second source replaces a
    // download truly under way and not one still waiting to start.
    ASSERT_TRUE(server.waitForRequests(1));
    view->setWithsrc(url("/fast.png"), "");
    ASSERT_TRUE(waitForReports(1));
    ASSERT_TRUE(server.waitForRequests(2));
    // 500 ms is longer than the slow reply's delay of 300 ms, so a red picture or a second report
    // would have shown by now.
    testsupport::spinEventLoop(500);  // the slow reply has come back by now
    ASSERT_EQ(reports.reports(), 1);
    EXPECT_EQ(centreColour(view->imageView().image()), QColor(Qt::green));
}

TEST_F(MyImageScrollViewTest, BytesThatAreNotAPictureAreDroppedAndReportedAsAFailure) {
    // The reply arrives in full, but its body is HTML, so the download succeeds as a transfer and
    // fails as a picture.
    server.answerPath("/broken.png", Reply::httpStatus(404, "<html>not found</html>"));
    view->setFailedImgName("get_photo2");
    view->setWithsrc(url("/broken.png"), "ico_defult_pic@2x.png");
    ASSERT_TRUE(waitForReports(1));
    EXPECT_EQ(reports.failures, 1);
    // Had the bytes been kept, the next load would find them in the cache in place of a picture.
    EXPECT_FALSE(isKept(url("/broken.png")));
    ASSERT_NE(view->defaultLoadView(), nullptr);
    EXPECT_EQ(view->defaultLoadView()->image()->name(), "get_photo2");
    // The placeholder's frame follows the failure picture, 27 by 17 points.
    EXPECT_EQ(view->defaultLoadView()->frame().size, (ui::Size{27, 17}));
}

TEST_F(MyImageScrollViewTest, NetworkFailureKeepsTheDefaultPicture) {
    server.answerPath("/gone.png", Reply::closed());
    view->setWithsrc(url("/gone.png"), "ico_defult_pic@2x.png");
    ui::ImageView* placeholder = view->defaultLoadView();
    ASSERT_NE(placeholder, nullptr);
    ASSERT_TRUE(placeholder->image());
    EXPECT_EQ(view->activity(), nullptr);  // a default picture instead of a spinner
    ASSERT_TRUE(waitForReports(1));
    EXPECT_EQ(reports.failures, 1);
    // The same view as before the failure still sits inside the image view; with no failure
    // picture named, the default one simply stays.
    EXPECT_EQ(placeholder->superview(), &view->imageView());
    EXPECT_TRUE(placeholder->image());
}

TEST_F(MyImageScrollViewTest, EmptySourceFailsWithoutARequest) {
    view->setWithsrc("", "ico_defult_pic@2x.png");
    // The failure is reported inside the call, like a cached success, so callers must expect the
    // delegate to run before setWithsrc returns.
    EXPECT_EQ(reports.failures, 1);
    ui::ImageView* placeholder = view->defaultLoadView();
    ASSERT_NE(placeholder, nullptr);
    // The placeholder is centred in the 320 by 150 view, at 160 and 75.
    EXPECT_EQ(placeholder->frame().midX(), 160);
    EXPECT_EQ(placeholder->frame().midY(), 75);
    testsupport::spinEventLoop(50);
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(MyImageScrollViewTest, ARedirectedPictureIsKeptUnderTheAddressAskedFor) {
    server.answerPath("/moved.png", Reply::redirect("/new/place.png"));
    server.answerPath("/new/place.png", Reply::raw(pngOf(ui::Color::blue()), "image/png"));
    view->setWithsrc(url("/moved.png"), "");
    ASSERT_TRUE(waitForReports(1));
    ASSERT_EQ(reports.finished.size(), 1u);
    // The count is noted and not written out as a number, because the redirect costs requests of
    // its own; what matters is that the second load adds none.
    const std::size_t requests = server.requestCount();
    view->setWithsrc(url("/moved.png"), "");
    EXPECT_EQ(reports.finished.size(), 2u);
    testsupport::spinEventLoop(50);
    EXPECT_EQ(server.requestCount(), requests);
}

TEST_F(MyImageScrollViewTest, LeavingTheSuperviewCancelsTheDownload) {
    server.answerPath("/late.png", Reply::delayed(200, Reply::raw(pngOf(ui::Color::red()), "image/png")));
    view->setWithsrc(url("/late.png"), "");
    ASSERT_TRUE(server.waitForRequests(1));
    ASSERT_TRUE(view->isDownloading());
    view->removeFromSuperview();
    // Cancelling takes effect at once; the 400 ms that follow outlast the 200 ms delay, to show
    // that the late reply reports nothing.
    EXPECT_FALSE(view->isDownloading());
    testsupport::spinEventLoop(400);
    EXPECT_EQ(reports.reports(), 0);
}

// Cancelled before its turn, a picture is not asked for at all.
TEST_F(MyImageScrollViewTest, ASourceReplacedAtOnceIsNeverAskedFor) {
    server.answerPath("/never.png", Reply::raw(pngOf(ui::Color::red()), "image/png"));
    server.answerPath("/instead.png", Reply::raw(pngOf(ui::Color::green()), "image/png"));
    // Both sources are set with no turn of the event loop between them, so the first has not gone
    // out when the second replaces it.
    view->setWithsrc(url("/never.png"), "");
    view->setWithsrc(url("/instead.png"), "");
    ASSERT_TRUE(waitForReports(1));
    testsupport::spinEventLoop(100);
    EXPECT_EQ(server.requestCount(), 1u);
    EXPECT_EQ(server.lastRequest().path, "/instead.png");
}

TEST_F(MyImageScrollViewTest, AViewFreedDuringItsDownloadIsNotTouched) {
    server.answerPath("/late2.png", Reply::delayed(200, Reply::raw(pngOf(ui::Color::red()), "image/png")));
    view->setWithsrc(url("/late2.png"), "");
    ASSERT_TRUE(server.waitForRequests(1));
    std::weak_ptr<MyImageScrollView> weak = view;
    // The superview and the test each own the view, so both have to let go. That it is then freed
    // shows that the running download does not own it, and the reply that comes 200 ms later must
    // find nobody to call.
    view->removeFromSuperview();
    view.reset();
    EXPECT_TRUE(weak.expired());
    testsupport::spinEventLoop(400);
    EXPECT_EQ(reports.reports(), 0);
}

TEST_F(MyImageScrollViewTest, InvisibleViewOnlyReports) {
    const std::string address = url("/hidden.png");
    ui::ImageCache::shared().storeOnDisk(address, pngOf(ui::Color::green()));
    view->setAlpha(0);
    view->setWithsrc(address, "");
    EXPECT_EQ(reports.finished.size(), 1u);
    // The picture is found and reported, but a view with an alpha of 0 is not given it to hold.
    EXPECT_EQ(view->imageView().image(), nullptr);
}

// What was done to a file, seen by the kernel (inotify): whether the app opened or read it.
class FileWatch {
  public:
    // fd_ is -1 if either the queue or the watch could not be made, and isWatching tells. The
    // queue is non-blocking, so that seen() can empty it and return instead of waiting for the
    // next event.
    explicit FileWatch(const std::string& path) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        if (fd_ >= 0 && inotify_add_watch(fd_, path.c_str(), IN_OPEN | IN_ACCESS) < 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~FileWatch() {
        if (fd_ >= 0) ::close(fd_);
    }
    bool isWatching() const { return fd_ >= 0; }
    struct Seen {
        bool opened = false, read = false;
    };
    // Takes in the events that wait in the queue and adds them to seen_, so a later call still
    // includes what an earlier one found.
    Seen seen() {
        // The events are read in place through a cast pointer, so the buffer needs the alignment
        // of inotify_event.
        alignas(inotify_event) char buffer[4096];
        for (ssize_t n; (n = ::read(fd_, buffer, sizeof buffer)) > 0;) {
            for (char* at = buffer; at < buffer + n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                seen_.opened = seen_.opened || (event->mask & IN_OPEN);
                seen_.read = seen_.read || (event->mask & IN_ACCESS);
                // Events vary in length: after the fixed part come len bytes of name, so stepping
                // by the struct's size alone would land in the middle of a name.
                at += sizeof(inotify_event) + event->len;
            }
        }
        return seen_;
    }

  private:
    int fd_;
    Seen seen_;
};

// A picture address from a server may name the web, or a file the app keeps under its home
// within the picture size limit; any other local file (by a bare path or a file URL, the
// process's own environment) is not even opened, and one past the limit is not read.
TEST_F(MyImageScrollViewTest, LocalFilesAreReadOnlyInsideTheAppHomeAndWithinTheLimit) {
    QTemporaryDir outside;
    // QTemporaryDir replaces the X's with random letters, which gives this test a fresh folder
    // within the app's home.
    QTemporaryDir inside(QString::fromStdString(core::AppHome::tmp() + "/pictures-XXXXXX"));
    ASSERT_TRUE(outside.isValid() && inside.isValid());
    auto write = [](const QTemporaryDir& dir, const std::string& name, const std::string& bytes) {
        const std::string path = dir.filePath(QString::fromStdString(name)).toStdString();
        // The stream is a temporary, closed at the end of this statement, so the bytes are on file
        // before the path is returned.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    };
    const std::string png = pngOf(ui::Color::red());
    const std::string kept = write(inside, "kept.png", png);
    const std::string elsewhere = write(outside, "elsewhere.png", png);
    // A picture's start, then more than the limit.
    const std::string large = write(inside, "large.png", png + std::string(std::size_t(17) << 20, '\0'));
    const struct {
        const char* what;
        std::string address, watched;
        // What is expected: whether the picture shows, and whether the kernel saw the file opened
        // and read. The oversized file is opened but not read, so its size has to be known before
        // any of its bytes are taken.
        bool shown, opened, read;
    } cases[] = {
        {"a picture the app keeps", kept, kept, true, true, true},
        {"a bare path elsewhere", elsewhere, elsewhere, false, false, false},
        {"a file URL elsewhere", "file://" + elsewhere, elsewhere, false, false, false},
        {"a file past the limit in the home", large, large, false, true, false},
        // Not watched: the kernel tells nothing of files under /proc.
        {"the process's environment", "/proc/self/environ", "", false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<FileWatch> watch;
        if (!c.watched.empty()) {
            // The watch begins after the file was written, so the test's own writing is not
            // counted as an opening.
            watch.emplace(c.watched);
            ASSERT_TRUE(watch->isWatching());
        }
        // Reports add up over the cases, so each case waits for one more than it started with.
        const int before = reports.reports();
        view->setWithsrc(c.address, "");
        ASSERT_TRUE(waitForReports(before + 1));
        // The view is used again for every case, so the refused addresses also have to clear the
        // picture shown by the first.
        EXPECT_EQ(bool(view->imageView().image()), c.shown);
        if (c.shown) {
            EXPECT_EQ(centreColour(view->imageView().image()), QColor(Qt::red));
        }
        if (watch) {
            const FileWatch::Seen seen = watch->seen();
            EXPECT_EQ(seen.opened, c.opened);
            EXPECT_EQ(seen.read, c.read);
        }
    }
    testsupport::spinEventLoop(50);
    EXPECT_EQ(server.requestCount(), 0u);
}

// Pages showing the same picture (a carousel's ring repeats its ends) share its pixels.
TEST_F(MyImageScrollViewTest, PagesOfTheSamePictureShareItsPixels) {
    const std::string address = url("/ads/ring.png");
    ASSERT_TRUE(ui::ImageCache::shared().storeOnDisk(address, pngOf(ui::Color::green())));
    auto other = ui::View::create<MyImageScrollView>(ui::Rect(0, 0, 320, 150));
    host->addSubview(other);
    view->setWithsrc(address, "");
    other->setWithsrc(address, "");
    // Without this check, two null pictures would pass the comparison below.
    ASSERT_TRUE(view->imageView().image());
    // This compares the pointers, not the colours: both views must hold the very same image
    // object.
    EXPECT_EQ(view->imageView().image(), other->imageView().image());
}

TEST_F(MyImageScrollViewTest, TouchesAreReported) {
    auto window = viewtest::keyWindow();
    window->addSubview(host);
    // y = 100 is within the view's 150 points of height, so the tap meets the view and not just
    // its host.
    window->sendTap({100, 100});
    EXPECT_EQ(reports.touches, 1);
}

}  // namespace
