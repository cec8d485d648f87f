/*
 * Runs the image loader against a loopback HTTP server and a disk cache in a folder of its own. A
 * load looks in memory, then on disk, then downloads; the tests tell these apart by the server's
 * request count, the loader's decode count and the files on disk. Results arrive through the event
 * loop unless memory already has them, so tests wait for a callback count. Where nothing may
 * happen, they first let downloads, background work and the event loop run dry.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QImage>
#include <QTemporaryDir>
#include <memory>

#include "platform/core/AppHome.h"
#include "platform/core/FileUtils.h"
#include "platform/core/Scheduler.h"
#include "platform/core/Strings.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/base/Screen.h"
#include "platform/ui/browsing/ImageCache.h"
#include "platform/ui/browsing/ImageLoader.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "tests/support/EventLoop.h"
#include "tests/support/LoopbackServer.h"

using namespace ui;
using testsupport::Reply;

namespace {

// A valid PNG of the given pixel size; tests use different sizes to tell which picture arrived.
std::string png(int w, int h) {
    QImage pixels(w, h, QImage::Format_ARGB32);
    pixels.fill(Qt::red);
    return Image(pixels).pngData();
}

// Records what a load reported. The count of calls lets a test prove that a callback came once or
// not at all.
struct Outcome {
    int calls = 0;
    ImagePtr image;
    std::string error;
    ImageLoader::Completion record() {
        // The callback holds a pointer to this object, so an Outcome must stay in place until its
        // load has answered or been cancelled.
        return [this](const ImagePtr& i, const std::string& e) {
            ++calls;
            image = i;
            error = e;
        };
    }
};

class ImageLoaderTest : public ::testing::Test {
  protected:
    testsupport::LoopbackServer server;
    ImageCache cache{core::AppHome::caches() + "/ImageLoaderTest"};
    // Declared after the cache it is built on, so it is destroyed before it.
    ImageLoader loader{cache};
    std::shared_ptr<ImageView> view = View::create<ImageView>();
    ImagePtr placeholder = Image::solidColor(Color::gray(), {10, 10});

    // The folder is the same for each test, and a file left by an earlier one would turn an
    // expected download into a disk hit.
    void SetUp() override { cache.clearDisk(); }
    void TearDown() override {
        // Nothing of the loader may be left running when it goes.
        ASSERT_TRUE(testsupport::waitUntil([&] { return loader.runningDownloads() == 0; }));
        // The order follows the work: a finished download can queue background work, and that can
        // post results to the event loop.
        core::BackgroundQueue::waitForIdle();
        testsupport::spinEventLoop(20);
    }
    std::string url(const std::string& path) { return server.baseUrl() + path; }
};

}  // namespace

TEST_F(ImageLoaderTest, AMissDownloadsAndCachesAndLaterLoadsHitMemoryThenDisk) {
    server.answerPath("/a.png", Reply::raw(png(40, 30), "image/png"));
    Outcome first;
    loader.setImage(*view, url("/a.png"), placeholder, first.record());
    // The event loop has not run yet, so the placeholder must have been set within the call
    // itself.
    EXPECT_EQ(view->image(), placeholder);
    ASSERT_TRUE(testsupport::waitUntil([&] { return first.calls == 1; }));
    ASSERT_NE(first.image, nullptr);
    EXPECT_EQ(first.image->pixelSize(), (Size{40, 30}));
    EXPECT_EQ(view->image(), first.image);
    EXPECT_TRUE(core::files::exists(cache.diskPath(url("/a.png"))));
    // The file name is the MD5 of the full address, so the same address finds its file again.
    EXPECT_EQ(cache.diskPath(url("/a.png")), cache.folder() + "/" + core::md5Hex(url("/a.png")));

    // From memory: at once, no request.
    auto other = View::create<ImageView>();
    Outcome second;
    loader.setImage(*other, url("/a.png"), placeholder, second.record());
    // There is no waiting here: a memory hit calls back before setImage returns.
    EXPECT_EQ(second.calls, 1);
    EXPECT_EQ(other->image(), first.image);

    // From disk after the memory is cleared: still no request.
    cache.clearMemory();
    Outcome third;
    loader.load(url("/a.png"), third.record());
    ASSERT_TRUE(testsupport::waitUntil([&] { return third.calls == 1; }));
    EXPECT_EQ(third.image->pixelSize(), (Size{40, 30}));
    // One request has served all three loads.
    EXPECT_EQ(server.requestCount(), 1u);
}

TEST_F(ImageLoaderTest, ALaterRequestForTheSameViewCancelsTheEarlierOne) {
    server.answerPath("/slow.png", Reply::delayed(300, Reply::raw(png(8, 8), "image/png")));
    server.answerPath("/fast.png", Reply::raw(png(20, 10), "image/png"));
    Outcome slow, fast;
    loader.setImage(*view, url("/slow.png"), nullptr, slow.record());
    // Without this wait the first load could be cancelled before its download started, which is
    // the other case, tested further down.
    ASSERT_TRUE(server.waitForRequests(1));  // the first is downloading
    loader.setImage(*view, url("/fast.png"), nullptr, fast.record());
    ASSERT_TRUE(testsupport::waitUntil([&] { return fast.calls == 1; }));
    // The replaced download runs on to its end, so its file can be checked only after this.
    ASSERT_TRUE(testsupport::waitUntil([&] { return loader.runningDownloads() == 0; }));
    core::BackgroundQueue::waitForIdle();
    testsupport::spinEventLoop(50);
    EXPECT_EQ(slow.calls, 0);
    EXPECT_EQ(view->image()->pixelSize(), (Size{20, 10}));
    // The first picture's bytes are kept on disk for whoever asks next, but nobody decoded them.
    EXPECT_TRUE(core::files::exists(cache.diskPath(url("/slow.png"))));
    // The one decode is the fast picture's.
    EXPECT_EQ(loader.decodeCount(), 1);

    // A request cancelled before its download started sends nothing.
    cache.clearMemory();
    // Both calls are made without running the event loop in between, so the first is cancelled
    // before it reaches the network. The request count stays at the two from above, and the fast
    // picture comes from disk because memory was just cleared.
    Outcome dropped;
    loader.setImage(*view, url("/never.png"), nullptr, dropped.record());
    loader.setImage(*view, url("/fast.png"), nullptr, fast.record());
    ASSERT_TRUE(testsupport::waitUntil([&] { return fast.calls == 2; }));
    core::BackgroundQueue::waitForIdle();
    testsupport::spinEventLoop(50);
    EXPECT_EQ(dropped.calls, 0);
    EXPECT_EQ(server.requestCount(), 2u);
}

// A cell's picture comes decoded for the cell: its size, content mode and the screen's scale;
// each size is kept apart in memory, and all sizes share one download and one file on disk.
TEST_F(ImageLoaderTest, PicturesAreDecodedAtTheSizeTheyAreShownAtAndCachedBySize) {
    // With a scale of 2, a view of 20 by 20 points needs 40 by 40 pixels.
    Screen::setScale(2);
    QImage photo(400, 300, QImage::Format_RGB32);
    photo.fill(Qt::darkGreen);
    server.answerPath("/photo.jpg", Reply::raw(Image(photo).jpegData(0.8), "image/jpeg"));
    auto cell = View::create<ImageView>(Rect(0, 0, 20, 20));
    cell->setContentMode(ContentMode::AspectFill);
    auto banner = View::create<ImageView>(Rect(0, 0, 100, 30));
    banner->setContentMode(ContentMode::ScaleToFill);
    Outcome small, wide, whole;
    loader.setImage(*cell, url("/photo.jpg"), nullptr, small.record());
    loader.setImage(*banner, url("/photo.jpg"), nullptr, wide.record());
    ASSERT_TRUE(testsupport::waitUntil([&] { return small.calls == 1 && wide.calls == 1; }));
    // To fill 40 by 40 pixels the 400 by 300 photo is shrunk until its height is 40; its width is
    // then 53.3, rounded up to 54. In points that is 27 by 20.
    EXPECT_EQ(cell->image()->pixelSize(), (Size{54, 40}));
    EXPECT_EQ(cell->image()->size(), (Size{27, 20}));
    EXPECT_EQ(cell->image()->sourcePixelSize(), (Size{400, 300}));
    // Scaling to fill ignores the photo's proportions, so 100 by 30 points become exactly 200 by
    // 60 pixels.
    EXPECT_EQ(banner->image()->pixelSize(), (Size{200, 60}));
    EXPECT_EQ(server.requestCount(), 1u);
    // Four bytes a pixel: 8640 for the cell and 48000 for the banner. The full-size photo is not
    // held in memory.
    EXPECT_EQ(cache.memoryCost(), std::size_t(54 * 40 * 4 + 200 * 60 * 4));

    // The viewer asks for the whole picture: a decode of its own, from the disk copy.
    loader.load(url("/photo.jpg"), whole.record());
    ASSERT_TRUE(testsupport::waitUntil([&] { return whole.calls == 1; }));
    EXPECT_EQ(whole.image->pixelSize(), (Size{400, 300}));
    EXPECT_EQ(server.requestCount(), 1u);
    // Two decodes for the shown sizes and one for the whole picture.
    EXPECT_EQ(loader.decodeCount(), 3);

    // Asked again at the same size: from memory, no decode.
    auto again = View::create<ImageView>(Rect(0, 0, 20, 20));
    again->setContentMode(ContentMode::AspectFill);
    loader.setImage(*again, url("/photo.jpg"));
    // The very same image object is shared, since size, mode and scale all match.
    EXPECT_EQ(again->image(), cell->image());
    EXPECT_EQ(loader.decodeCount(), 3);
}

// A request given up while its picture downloads is never decoded; the bytes still go to disk.
TEST_F(ImageLoaderTest, ACancelledRequestIsNotDecoded) {
    server.answerPath("/late.png", Reply::delayed(200, Reply::raw(png(30, 30), "image/png")));
    Outcome out;
    auto ticket =
        loader.load(url("/late.png"), ShownSize{{10, 10}, 2, ContentMode::AspectFill}, out.record());
    // Cancelling only after the server has the request makes sure that a download is under way.
    ASSERT_TRUE(server.waitForRequests(1));
    loader.cancel(ticket);
    // A cancelled load gives no callback to wait for, so the file on disk marks the end of the
    // download.
    ASSERT_TRUE(
        testsupport::waitUntil([&] { return core::files::exists(cache.diskPath(url("/late.png"))); }));
    // A wrong decode or callback would get its chance to show up here, before the counts are
    // checked.
    core::BackgroundQueue::waitForIdle();
    testsupport::spinEventLoop(20);
    EXPECT_EQ(out.calls, 0);
    EXPECT_EQ(loader.decodeCount(), 0);
    EXPECT_EQ(cache.memoryCost(), 0u);
}

// A screen that sets the same picture several times in a row (building, then refreshing)
// cancels and asks again at once: what the cancelled requests find (nothing on disk yet) must
// not be taken for the last request's answer.
TEST_F(ImageLoaderTest, AskingAgainRightAfterCancellingGetsThePicture) {
    // A new address each round keeps memory and disk empty of the picture. Several rounds give a
    // badly timed answer more chances to appear.
    for (int i = 0; i < 5; ++i) {
        const std::string path = "/again" + std::to_string(i) + ".png";
        server.answerPath(path, Reply::raw(png(6, 6), "image/png"));
        Outcome out;
        // The three asks share one Outcome, so a count of 1 means that the two cancelled ones
        // stayed silent.
        for (int ask = 0; ask < 3; ++ask) loader.setImage(*view, url(path), placeholder, out.record());
        ASSERT_TRUE(testsupport::waitUntil([&] { return out.calls == 1; })) << path;
        ASSERT_TRUE(out.image) << path << ": " << out.error;
        EXPECT_EQ(view->image()->pixelSize(), (Size{6, 6}));
    }
}

TEST_F(ImageLoaderTest, FailuresKeepThePlaceholderReportTheReasonAndLeaveNothingOnDisk) {
    server.answerPath("/missing.png", Reply::httpStatus(404, "no"));
    server.answerPath("/page.png", Reply::raw("<html>error</html>", "text/html"));
    struct Case {
        std::string address;
        std::string errorPart;
        // The total since the start of the test, not the requests of this case: the two addresses
        // that are refused outright leave it at 2.
        std::size_t requests;
    };
    for (const Case& c : {Case{url("/missing.png"), "404", 1}, Case{url("/page.png"), "not a picture", 2},
                          Case{"", "not an image address", 2}, Case{"(null)", "not an image address", 2}}) {
        SCOPED_TRACE(c.address);
        Outcome out;
        loader.setImage(*view, c.address, placeholder, out.record());
        ASSERT_TRUE(testsupport::waitUntil([&] { return out.calls == 1; }));
        EXPECT_EQ(out.image, nullptr);
        EXPECT_NE(out.error.find(c.errorPart), std::string::npos) << out.error;
        EXPECT_EQ(view->image(), placeholder);
        EXPECT_EQ(server.requestCount(), c.requests);
        // The HTML page did download, yet its bytes must not stay in the cache, or a later load
        // would find them there instead of asking the server.
        EXPECT_FALSE(core::files::exists(cache.diskPath(c.address)));
    }
}

TEST_F(ImageLoaderTest, DownloadsRunAFewAtATimeAndOnePerAddress) {
    // The delay makes the downloads overlap, so that the limit on running ones comes into play.
    for (int i = 0; i < 6; ++i)
        server.answerPath("/p" + std::to_string(i) + ".png",
                          Reply::delayed(100, Reply::raw(png(4 + i, 4), "image/png")));
    // The views are kept alive here because a load for a view that has gone is not answered.
    std::vector<std::shared_ptr<ImageView>> views;
    int done = 0, peak = 0;
    for (int i = 0; i < 6; ++i) {
        for (int copy = 0; copy < 2; ++copy) {
            views.push_back(View::create<ImageView>());
            // Only a load that brings a picture counts, so reaching 12 also proves that none
            // failed.
            loader.setImage(*views.back(), url("/p" + std::to_string(i) + ".png"), nullptr,
                            [&](const ImagePtr& image, const std::string&) { done += image != nullptr; });
        }
    }
    ASSERT_TRUE(testsupport::waitUntil([&] {
        peak = std::max(peak, loader.runningDownloads());
        return done == 12;
    }));
    EXPECT_LE(peak, loader.maxConcurrentDownloads());
    // Twelve loads for six addresses: the second view of each address joins the first one's
    // download.
    EXPECT_EQ(server.requestCount(), 6u);
    // The last view is the second copy for i = 5, whose picture is 4 + 5 = 9 pixels wide.
    EXPECT_EQ(views[11]->image()->pixelSize(), (Size{9, 4}));
}

TEST_F(ImageLoaderTest, AButtonGetsItsImageForTheStateAndAGoneViewGetsNothing) {
    server.answerPath("/b.png", Reply::raw(png(12, 12), "image/png"));
    auto button = View::create<Button>();
    Outcome out;
    loader.setImage(*button, url("/b.png"), ControlStateHighlighted, nullptr, out.record());
    ASSERT_TRUE(testsupport::waitUntil([&] { return out.calls == 1; }));
    EXPECT_EQ(button->image(ControlStateHighlighted)->pixelSize(), (Size{12, 12}));

    // With the picture still in memory the load would be answered at once, before the view could
    // go away.
    cache.clearMemory();
    Outcome gone;
    auto doomed = View::create<ImageView>();
    loader.setImage(*doomed, url("/b.png"), nullptr, gone.record());
    doomed.reset();
    testsupport::spinEventLoop(200);
    core::BackgroundQueue::waitForIdle();
    testsupport::spinEventLoop(50);
    EXPECT_EQ(gone.calls, 0);
}

// Addresses from replies and peers may name local pictures only in the app's own folders and
// bundled resources, and only regular files within the picture size limit; the photo library's
// files are read wherever the user keeps them.
TEST_F(ImageLoaderTest, LocalPicturesComeOnlyFromTheAppsFoldersAndWithinTheLimit) {
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    const std::string elsewhere = outside.path().toStdString() + "/photo.png";
    // A valid picture, so a refusal can only be due to where it lies.
    ASSERT_TRUE(core::files::writeAtomically(elsewhere, png(16, 12)));
    const std::string own = core::AppHome::caches() + "/ImageLoaderTest-own.png";
    ASSERT_TRUE(core::files::writeAtomically(own, png(16, 12)));
    const std::string linked = core::AppHome::caches() + "/ImageLoaderTest-link.png";
    // A link or pipe left by an interrupted run would make symlink or mkfifo fail, since neither
    // replaces an existing file.
    core::files::removeFile(linked);
    // The link itself lies in an allowed folder but leads outside, so checking the address alone
    // would let it pass.
    ASSERT_EQ(::symlink(elsewhere.c_str(), linked.c_str()), 0);
    const std::string pipe = core::AppHome::caches() + "/ImageLoaderTest-pipe";
    core::files::removeFile(pipe);
    // Opening a pipe that nobody writes to blocks the reader, so the kind of file has to be
    // checked before reading.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::string huge = core::AppHome::caches() + "/ImageLoaderTest-huge.png";
    std::string bytes = png(16, 12);
    // One byte over the limit. The picture at the front is still whole, so the size is what gets
    // it refused.
    bytes.resize(std::size_t(net::HttpClient::kGetLimits.maxBytes) + 1);
    ASSERT_TRUE(core::files::writeAtomically(huge, bytes));
    const std::string bundled = core::Resources::path("images/VoiceSearchFeedback001@2x.png");
    ASSERT_FALSE(bundled.empty());

    struct Case {
        std::string address;
        bool shows;
    };
    for (const Case& c :
         {Case{"file:///dev/zero", false}, Case{"/dev/zero", false}, Case{"file:///etc/passwd", false},
          Case{"file://" + elsewhere, false}, Case{elsewhere, false}, Case{linked, false}, Case{pipe, false},
          Case{huge, false}, Case{"ftp://127.0.0.1/photo.png", false}, Case{"file://" + own, true},
          Case{own, true}, Case{bundled, true}}) {
        SCOPED_TRACE(c.address);
        // Clearing memory makes each accepted address decode again, which the total below relies
        // on: the app's own file twice, under its two spellings, and the bundled picture once.
        cache.clearMemory();
        Outcome out;
        loader.setImage(*view, c.address, placeholder, out.record());
        ASSERT_TRUE(testsupport::waitUntil([&] { return out.calls == 1; }));
        EXPECT_EQ(out.image != nullptr, c.shows) << out.error;
        EXPECT_EQ(view->image() != placeholder, c.shows);
    }
    EXPECT_EQ(loader.decodeCount(), 3) << "nothing refused was decoded";

    auto library = View::create<ImageView>(Rect(0, 0, 16, 12));
    // The same file that was refused above as an address is read when it is named as a library
    // file. This call takes no callback, so the test waits for the image itself.
    loader.setImageOfLibraryFile(*library, elsewhere);
    ASSERT_TRUE(testsupport::waitUntil([&] { return library->image() != nullptr; }));
    EXPECT_EQ(library->image()->sourcePixelSize(), (Size{16, 12}));
    core::files::removeFile(pipe);
    core::files::removeFile(linked);
}
