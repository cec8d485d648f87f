/*
 * Shows the photo picker in a window over a temporary pictures folder of known files and drives it
 * by taps and direct calls. The picker reads the shared library in the background, so present()
 * lays out, waits for the background queue and lays out again before a test touches a cell. Ticks
 * are then checked through orderOf(), picked() and the cells, while the Owner delegate records
 * what is handed over or cancelled. The library and the progress display are shared by the whole
 * process and are put back after each test.
 */
#include "platform/media/pickers/PhotoPickerController.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "platform/core/Scheduler.h"
#include "platform/ui/base/Screen.h"
#include "platform/ui/overlays/HintOverlay.h"
#include "platform/ui/overlays/ProgressHUD.h"
#include "platform/ui/view/Renderer.h"
#include "platform/ui/view/Window.h"
#include "tests/support/EventLoop.h"
#include "tests/support/RenderFolder.h"
#include "tests/support/media/TestMedia.h"

namespace {

using media::PhotoPickerController;

// Stands in for the screen that opened the picker. Closing the picker is left to the delegate, so
// both callbacks dismiss it, and the tests can then check that the host presents nothing.
struct Owner : media::PhotoPickerControllerDelegate {
    // One entry for each hand-over, so an empty list means that nothing was delivered.
    std::vector<std::vector<media::PickedMedia>> finished;
    int cancels = 0;
    void didFinishPickingItems(PhotoPickerController& picker,
                               const std::vector<media::PickedMedia>& items) override {
        finished.push_back(items);
        picker.dismissViewController(false);
    }
    void photoPickerDidCancel(PhotoPickerController& picker) override {
        ++cancels;
        picker.dismissViewController(false);
    }
};

// A pictures folder of six photos, newest first "p0" (red) to "p5", and one movie in the middle.
class PhotoPickerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(pictures.isValid());
        const QColor colours[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::cyan, Qt::magenta};
        for (int i = 0; i < 6; ++i) {
            // Each photo has its own width, p0 300 up to p5 350, so a picture handed over later
            // can be told by its size.
            QImage image(300 + 10 * i, 200, QImage::Format_RGB32);
            image.fill(colours[i]);
            // Ages run 0, 2, 4, 6, 8 and 10 minutes, which fixes the order and leaves gaps between
            // the photos.
            write(QString("p%1.jpg").arg(i), image, i * 2);
        }
        movie = pictures.filePath("clip.mp4").toStdString();
        ASSERT_TRUE(testmedia::writeMovie(movie, {.seconds = 2}));
        // Five minutes falls between p2 at 4 and p3 at 6, so the movie lands at index 3 when both
        // kinds are listed.
        age(movie, 5);
        media::PhotoLibrary::shared().setPicturesFolder(pictures.path().toStdString());
        window->makeKeyAndVisible();
        window->setRootViewController(host);
    }
    void TearDown() override {
        media::PhotoLibrary::shared().reset();
        ui::ProgressHUD::dismiss();
    }
    void write(const QString& name, const QImage& image, int minutesAgo) {
        const QString p = pictures.filePath(name);
        ASSERT_TRUE(image.save(p, nullptr, 95));
        age(p.toStdString(), minutesAgo);
    }
    static void age(const std::string& path, int minutesAgo) {
        QFile f(QString::fromStdString(path));
        // The file must be open for its time to be set; ReadWrite keeps the contents.
        f.open(QIODevice::ReadWrite);
        f.setFileTime(QDateTime::currentDateTime().addSecs(-60 * minutesAgo),
                      QFileDevice::FileModificationTime);
    }
    // Opens a picker and returns it with its grid filled. An empty list of types leaves the
    // picker's own default, which lists photos and movies alike. Everything is set before
    // presenting, as the picker goes on to read the library.
    std::shared_ptr<PhotoPickerController> present(int maximum, std::vector<std::string> types) {
        auto picker = ui::ViewController::create<PhotoPickerController>();
        picker->setMaximumCount(maximum);
        if (!types.empty()) picker->setMediaTypes(std::move(types));
        picker->setDelegate(&owner);
        host->presentViewController(picker, false);
        window->layoutIfNeeded();
        core::BackgroundQueue::waitForIdle();  // the library, read off the main thread
        // The first layout ran while the list was still empty; this one makes the cells for the
        // assets just read.
        window->layoutIfNeeded();
        return picker;
    }
    std::vector<std::string> names(PhotoPickerController& picker) {
        std::vector<std::string> out;
        for (const auto& a : picker.assets()) out.push_back(a.displayName());
        return out;
    }
    void tapCell(PhotoPickerController& picker, std::size_t i) {
        auto* cell = picker.grid().cellAt(i);
        ASSERT_NE(cell, nullptr);
        // The point (30, 30) lies within a cell 78 wide and is converted because the window takes
        // taps in its own coordinates.
        window->sendTap(cell->convertPoint({30, 30}, nullptr));
    }
    // Waits until each asset's cell has its picture. A missing cell counts as not ready, so this
    // suits only libraries that fit on the screen whole, as two rows do here.
    bool thumbnailsShown(PhotoPickerController& picker) {
        return testsupport::waitUntil([&] {
            for (std::size_t i = 0; i < picker.assets().size(); ++i) {
                auto* cell = picker.grid().cellAt(i);
                if (!cell || !cell->thumbnail().image()) return false;
            }
            return true;
        });
    }
    void save(const std::string& name) {
        // Keeps a picture of the window for people to look at; the tests compare nothing with it.
        QImage shot = ui::Renderer::renderToImage(*window, window->bounds().size, 2);
        shot.save(QString::fromStdString(testsupport::renderPath(name + ".png")));
    }

    QTemporaryDir pictures;
    std::string movie;
    Owner owner;
    std::shared_ptr<ui::Window> window = ui::View::create<ui::Window>(ui::Rect(0, 0, 320, 568));
    std::shared_ptr<ui::ViewController> host = ui::ViewController::create<ui::ViewController>();
};

TEST_F(PhotoPickerTest, GridOfFourToARowNewestFirst) {
    auto picker = present(10, {});
    EXPECT_EQ(names(*picker), (std::vector<std::string>{"p0.jpg", "p1.jpg", "p2.jpg", "clip.mp4", "p3.jpg",
                                                        "p4.jpg", "p5.jpg"}));
    // Four cells and three gaps of 2 share the width of 320: 314 / 4 = 78.5, rounded down to 78.
    // The fifth cell then starts the second row at y = 80.
    const double side = std::floor((320 - 3 * 2) / 4.0);
    EXPECT_EQ(picker->grid().cellAt(0)->frame(), ui::Rect(0, 0, side, side));
    EXPECT_EQ(picker->grid().cellAt(3)->frame().y(), 0);
    EXPECT_EQ(picker->grid().cellAt(4)->frame().x(), 0);
    EXPECT_EQ(picker->grid().cellAt(4)->frame().y(), side + 2);
    EXPECT_EQ(picker->bar().titleLabel().text(), "照片和视频");
    EXPECT_FALSE(picker->bar().right().isEnabled()) << "nothing picked yet";
    ASSERT_TRUE(thumbnailsShown(*picker));
    // Thumbnails are decoded to cover the cell at the screen's scale, not whole.
    const ui::Size shown = picker->grid().cellAt(5)->thumbnail().image()->pixelSize();
    // Covering a square means the shorter side fills it. Cell 5 is p4, 340 by 200, so its height
    // is what must come to 78 times the scale, for instance 156 at a scale of 2.
    EXPECT_EQ(std::min(shown.width, shown.height), side * ui::Screen::scale());
    EXPECT_EQ(picker->grid().cellAt(3)->lengthLabel().text(), "0:02");
    EXPECT_TRUE(picker->grid().emptyView().isHidden());
}

// The picker shows at once and lists the library once it has been read off the main thread,
// without saying meanwhile that it is empty.
TEST_F(PhotoPickerTest, OpensAtOnceAndShowsTheLibraryOnceRead) {
    // Built without present(), which would wait for the library and hide the state between opening
    // and reading.
    auto picker = ui::ViewController::create<PhotoPickerController>();
    host->presentViewController(picker, false);
    window->layoutIfNeeded();
    EXPECT_EQ(picker->grid().cellAt(0), nullptr);
    EXPECT_TRUE(picker->grid().emptyView().isHidden());
    core::BackgroundQueue::waitForIdle();
    window->layoutIfNeeded();
    // Index 6 is the last of the seven assets, so the whole list has arrived.
    ASSERT_NE(picker->grid().cellAt(6), nullptr);
    EXPECT_EQ(picker->grid().cellAt(6)->automationText(), "p5.jpg");
    EXPECT_TRUE(picker->grid().emptyView().isHidden());
}

TEST_F(PhotoPickerTest, TicksCarryTheOrderPickedAndCloseUpWhenOneGoes) {
    // With photos only the movie drops out, so index i is simply photo pi.
    auto picker = present(10, {media::kMediaTypeImage});
    EXPECT_EQ(names(*picker).size(), 6u) << "photos only";
    for (std::size_t i : {2, 0, 5}) tapCell(*picker, i);
    // Orders count from 1, and 0 means not picked.
    EXPECT_EQ(picker->orderOf(2), 1);
    EXPECT_EQ(picker->orderOf(0), 2);
    EXPECT_EQ(picker->orderOf(5), 3);
    EXPECT_EQ(picker->grid().cellAt(5)->tick().automationText(), "3");
    EXPECT_TRUE(picker->bar().right().isEnabled());
    ASSERT_TRUE(thumbnailsShown(*picker));
    window->layoutIfNeeded();
    save("photo_picker");
    // Taking away the second pick moves the third up to 2, while the first stays as it was. The
    // cell's tick must be renewed too, not just the picker's own list.
    tapCell(*picker, 0);
    EXPECT_EQ(picker->orderOf(0), 0);
    EXPECT_EQ(picker->orderOf(5), 2);
    EXPECT_EQ(picker->grid().cellAt(5)->tick().automationText(), "2");
    EXPECT_EQ(picker->grid().cellAt(0)->tick().automationText(), "");
}

TEST_F(PhotoPickerTest, TheMaximumIsKeptAndSaid) {
    auto picker = present(3, {media::kMediaTypeImage});
    for (std::size_t i : {0, 1, 2}) EXPECT_TRUE(picker->toggle(i));
    // The fourth pick is refused and changes nothing: its order stays 0 and the three earlier
    // picks remain.
    EXPECT_FALSE(picker->toggle(3));
    EXPECT_EQ(picker->orderOf(3), 0);
    EXPECT_EQ(picker->picked().size(), 3u);
    bool said = false;
    for (auto& v : picker->view()->subviews()) {
        // The hint is looked for among the picker's own subviews; its text must carry the maximum
        // that was set, 3.
        if (auto* hint = dynamic_cast<ui::HintOverlay*>(v.get()))
            said = hint->labelText() == "最多只能选择3张照片";
    }
    EXPECT_TRUE(said);
}

TEST_F(PhotoPickerTest, OneMovieOnlyAndTheTickMoves) {
    auto picker = present(1, {media::kMediaTypeMovie});
    EXPECT_EQ(names(*picker), std::vector<std::string>{"clip.mp4"});
    EXPECT_EQ(picker->bar().titleLabel().text(), "视频");
    ASSERT_TRUE(picker->toggle(0));
    ASSERT_TRUE(picker->toggle(0));  // untick
    EXPECT_TRUE(picker->picked().empty());
    // All seven assets are listed now, so index 1 is a photo and index 3 the movie. With a maximum
    // of 1 the second pick replaces the first, unlike the larger maximum above, where it is
    // refused.
    auto both = present(1, {});
    both->toggle(1);
    both->toggle(3);
    EXPECT_EQ(both->picked(), std::vector<std::size_t>{3});
}

TEST_F(PhotoPickerTest, DoneHandsOverFullSizeItemsInTheOrderPicked) {
    auto picker = present(10, {});
    picker->done();
    EXPECT_TRUE(owner.finished.empty()) << "nothing picked: nothing happens";
    for (std::size_t i : {3, 4, 0}) tapCell(*picker, i);  // the movie, p3, p0
    window->sendTap(picker->bar().right().convertPoint({20, 20}, nullptr));
    // Finishing has begun, but the items come later through the event loop, so the test must wait
    // before reading them.
    EXPECT_TRUE(picker->isFinishing());
    ASSERT_TRUE(testsupport::waitUntil([&] { return !owner.finished.empty(); }));
    const auto& items = owner.finished[0];
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].mediaType, media::kMediaTypeMovie);
    // The reference is a canonical path, and the temporary folder may itself be reached through a
    // symbolic link, so the expected path is resolved as well.
    EXPECT_EQ(items[0].referenceURL,
              QFileInfo(QString::fromStdString(movie)).canonicalFilePath().toStdString());
    EXPECT_FALSE(items[0].originalImage);
    EXPECT_EQ(items[1].mediaType, media::kMediaTypeImage);
    ASSERT_TRUE(items[1].originalImage);
    // The width of 330 shows that this is p3 at its full size and not the small picture made for
    // its cell.
    EXPECT_EQ(items[1].originalImage->pixelSize(), ui::Size(330, 200));
    EXPECT_EQ(items[2].originalImage->pixelSize(), ui::Size(300, 200));
    EXPECT_EQ(host->presentedViewController(), nullptr);
}

TEST_F(PhotoPickerTest, CancelTellsTheOwner) {
    auto picker = present(10, {});
    // One photo is ticked first, to show that cancelling drops the picks and does not hand them
    // over.
    picker->toggle(0);
    window->sendTap(picker->bar().left().convertPoint({20, 20}, nullptr));
    EXPECT_EQ(owner.cancels, 1);
    EXPECT_TRUE(owner.finished.empty());
    EXPECT_EQ(host->presentedViewController(), nullptr);
}

TEST_F(PhotoPickerTest, AnEmptyLibrarySaysWherePhotosComeFrom) {
    QTemporaryDir empty;
    // Replaces the filled folder from SetUp, and must come before present(), which has the library
    // read.
    media::PhotoLibrary::shared().setPicturesFolder(empty.path().toStdString());
    auto picker = present(10, {media::kMediaTypeImage});
    EXPECT_TRUE(picker->assets().empty());
    auto& blank = picker->grid().emptyView();
    EXPECT_FALSE(blank.isHidden());
    EXPECT_TRUE(picker->grid().collectionView().isHidden());
    std::string said;
    // The texts are joined so that the message and the folder's path may stand in different
    // labels.
    for (auto& v : blank.subviews()) said += v->automationText() + "\n";
    EXPECT_NE(said.find("没有照片"), std::string::npos);
    EXPECT_NE(said.find(empty.path().toStdString()), std::string::npos);
    window->layoutIfNeeded();
    save("photo_picker_empty");
}

}  // namespace
