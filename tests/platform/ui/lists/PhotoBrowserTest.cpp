/*
 * Drives a photo browser over an in-memory album and checks paging, zooming, the action button and
 * loading from files. The browser asks the album for photos by index and shows them on pages
 * inside a paging scroll view, keeping only the current page and its neighbours. Most checks
 * follow a drag or an index change; pictures from files arrive later, so that test waits for them.
 */
#include <gtest/gtest.h>

#include <QImage>

#include "platform/core/AppHome.h"
#include "platform/core/FileUtils.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/browsing/PhotoBrowser.h"
#include "tests/platform/ui/UiPrinters.h"
#include "tests/platform/ui/lists/ListTestSupport.h"
#include "tests/support/EventLoop.h"

using namespace ui;
using liststest::ManualClockTest;

namespace {

struct Album : PhotoBrowserDataSource {
    std::vector<PhotoBrowserPhotoPtr> photos;
    int asked = 0;
    long numberOfPhotosInPhotoBrowser(PhotoBrowser&) override { return static_cast<long>(photos.size()); }
    PhotoBrowserPhotoPtr photoAtIndex(PhotoBrowser&, long index) override {
        ++asked;
        // An index past the end gives null, the same answer as a missing photo inside the album.
        return index < static_cast<long>(photos.size()) ? photos[index] : nullptr;
    }
};

ImagePtr picture(int w, int h) {
    QImage pixels(w, h, QImage::Format_RGB32);
    pixels.fill(Qt::blue);
    return std::make_shared<Image>(pixels);
}

class PhotoBrowserTest : public ManualClockTest {
  protected:
    // Declared before the browser, the album is destroyed after it, as the browser is given only a
    // raw pointer.
    Album album;
    std::shared_ptr<PhotoBrowser> browser;
    // Fill the album before calling this: the layout at the end builds the first pages from it.
    void open() {
        browser = ViewController::create<PhotoBrowser>(&album);
        browser->view()->setFrame(Rect(0, 0, 320, 480));
        browser->view()->layoutIfNeeded();
    }
};

}  // namespace

TEST_F(PhotoBrowserTest, PagesSwipeSnapAndOnlyNeighboursAreKept) {
    for (int i = 0; i < 5; ++i) album.photos.push_back(PhotoBrowserPhoto::withImage(picture(640, 480)));
    open();
    EXPECT_EQ(browser->title(), "1 / 5");
    ASSERT_NE(browser->pageAt(0), nullptr);
    // A picture of 640 by 480 is halved to fit the width, giving 320 by 240, and centred: (480 -
    // 240) / 2 = 120.
    EXPECT_EQ(browser->pageAt(0)->imageView()->frame(), Rect(0, 120, 320, 240));
    EXPECT_EQ(browser->pageAt(2), nullptr);

    ScrollView* paging = browser->pagingScrollView();
    paging->dragBegan();
    // 200 points is more than half of the 320 point page, so a release without speed snaps forward
    // to page 1.
    paging->dragMoved({-200, 0});
    paging->dragEnded({0, 0});
    advance(500);
    EXPECT_EQ(paging->contentOffset().x, 320);
    EXPECT_EQ(browser->currentIndex(), 1);
    EXPECT_EQ(browser->title(), "2 / 5");

    browser->setCurrentPhotoIndex(4);
    EXPECT_EQ(browser->title(), "5 / 5");
    EXPECT_NE(browser->pageAt(3), nullptr);
    // Page 1 was current before the jump and is now three pages away, so it is let go.
    EXPECT_EQ(browser->pageAt(1), nullptr);
    // Five photos, five requests: page 1 was first a neighbour and then current, yet its photo was
    // not asked for again.
    EXPECT_EQ(album.asked, 5);
}

TEST_F(PhotoBrowserTest, APageZoomsItsPictureAndTheActionReportsTheCurrentPhoto) {
    album.photos = {PhotoBrowserPhoto::withImage(picture(640, 480)), nullptr};
    open();
    PhotoBrowserPage* page = browser->pageAt(0);
    page->toggleZoom();
    EXPECT_EQ(page->zoomScale(), 2);
    // The fitted picture of 320 by 240 doubles to 640 by 480 at scale 2.
    EXPECT_EQ(page->contentSize(), (Size{640, 480}));
    page->toggleZoom();
    EXPECT_EQ(page->zoomScale(), 1);

    // Starts at -1, which is no valid index, so an action that never ran cannot pass.
    long reported = -1;
    browser->onAction = [&](PhotoBrowser&, long index) { reported = index; };
    browser->setCurrentPhotoIndex(1);  // a missing photo shows as an empty page
    EXPECT_EQ(browser->pageAt(1)->imageView()->image(), nullptr);
    ASSERT_NE(browser->navigationItem().rightBarButtonItem(), nullptr);
    browser->navigationItem().rightBarButtonItem()->trigger();
    EXPECT_EQ(reported, 1);
}

TEST(PhotoBrowserPhotos, APhotoFromAFileAddressLoadsWhenItsPageShows) {
    std::string path = core::AppHome::tmp() + "/photo-browser.png";
    core::AppHome::ensureFolder(core::AppHome::tmp());
    ASSERT_TRUE(core::files::writeAtomically(path, picture(100, 50)->pngData()));
    Album album;
    // One photo uses a file address and the other a bare path, so both forms are tried.
    album.photos = {PhotoBrowserPhoto::withURL("file://" + path),
                    PhotoBrowserPhoto::withURL("/no/such/file.png")};
    auto browser = ViewController::create<PhotoBrowser>(&album);
    browser->view()->setFrame(Rect(0, 0, 320, 480));
    browser->view()->layoutIfNeeded();
    PhotoBrowserPage* page = browser->pageAt(0);
    ASSERT_TRUE(testsupport::waitUntil([&] { return page->imageView()->image() != nullptr; }));
    EXPECT_EQ(page->imageView()->image()->pixelSize(), (Size{100, 50}));
    // Page 1 loads as a neighbour without a swipe. Waiting for failed() matters, since an empty
    // image alone could also mean that loading is still under way.
    ASSERT_TRUE(testsupport::waitUntil([&] { return album.photos[1]->failed(); }));
    EXPECT_EQ(browser->pageAt(1)->imageView()->image(), nullptr);
}
