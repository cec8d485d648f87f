/*
 * Checks which assets ImagePickerController offers, what it hands to its delegate when one is
 * picked, and how it goes away when it has no delegate. The fixture fills the shared PhotoLibrary
 * with a real picture, a movie and a broken picture in a temporary directory, and shows a window
 * with a host controller to present from. Scheduler runs on a manual clock, so animations move
 * only when finishAnimations advances it. The picker filters the library by media type, and
 * pickAsset takes an index into that filtered list.
 */
#include <gtest/gtest.h>

#include <QCameraDevice>
#include <QImage>
#include <QMediaDevices>
#include <QTemporaryDir>
#include <fstream>

#include "platform/core/Scheduler.h"
#include "platform/media/pickers/ImagePickerController.h"
#include "platform/media/pickers/PhotoLibrary.h"
#include "platform/ui/view/Window.h"

namespace {

using media::ImagePickerController;
using media::ImagePickerSourceType;
using media::PhotoLibrary;

struct RecordingDelegate : media::ImagePickerControllerDelegate {
    std::vector<media::PickedMedia> picked;
    int cancels = 0;
    void didFinishPickingMedia(ImagePickerController&, const media::PickedMedia& media) override {
        picked.push_back(media);
    }
    void imagePickerControllerDidCancel(ImagePickerController&) override { ++cancels; }
};

class ImagePickerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The manual clock comes first, so that nothing the window starts runs on real time.
        core::Scheduler::useManualClock();
        ImagePickerController::setCameraAvailableForTesting(false);
        window = ui::View::create<ui::Window>(ui::Rect(0, 0, 320, 568));
        window->makeKeyAndVisible();
        host = ui::ViewController::create<ui::ViewController>();
        window->setRootViewController(host);
        ASSERT_TRUE(dir.isValid());
        picture = path("class.png");
        // The odd size of 8 by 6 is recognised again when the decoded image is checked.
        QImage image(8, 6, QImage::Format_RGB32);
        image.fill(Qt::green);
        ASSERT_TRUE(image.save(QString::fromStdString(picture)));
        movie = path("party.mp4");
        // The content is plain text, yet the file is offered as a movie, so the type must come
        // from its name.
        std::ofstream(movie) << "not really a movie";
        broken = path("broken.jpg");
        std::ofstream(broken) << "no picture here";
        // The order matters, since tests pick by index: with pictures offered, 0 is class.png and
        // 1 is broken.jpg.
        PhotoLibrary::shared().setAssets({picture, movie, broken});
    }
    void TearDown() override {
        // The library, the camera setting and the clock are shared by the whole process, so each
        // is set back for the next test. The window is released while the clock is still manual.
        PhotoLibrary::shared().reset();
        ImagePickerController::setCameraAvailableForTesting(false);
        window.reset();
        core::Scheduler::useRealClock();
    }
    std::string path(const char* name) const { return dir.filePath(name).toStdString(); }
    // Moves the clock on by 1000 ms in one step, which has to cover the whole of a present or
    // dismiss animation.
    static void finishAnimations() { core::Scheduler::advance(core::Scheduler::Millis(1000)); }

    QTemporaryDir dir;
    std::string picture, movie, broken;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::ViewController> host;
};

TEST_F(ImagePickerTest, TestsStandInForAMachineWithOrWithoutACamera) {
    EXPECT_FALSE(ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType::Camera));
    EXPECT_TRUE(ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType::PhotoLibrary));
    ImagePickerController::setCameraAvailableForTesting(true);
    EXPECT_TRUE(ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType::Camera));
}

TEST_F(ImagePickerTest, TheLibraryOffersOnlyTheAllowedMediaTypes) {
    auto picker = ui::ViewController::create<ImagePickerController>();
    // Asks the picker afresh on each call, so the same lambda shows the effect of every setter.
    auto names = [&] {
        std::vector<std::string> out;
        for (const auto& asset : picker->offeredAssets()) out.push_back(asset.displayName());
        return out;
    };
    // broken.jpg is on offer although it cannot be decoded; that comes out only when it is picked.
    EXPECT_EQ(names(), (std::vector<std::string>{"class.png", "broken.jpg"}));
    picker->setMediaTypes({media::kMediaTypeMovie});
    EXPECT_EQ(names(), (std::vector<std::string>{"party.mp4"}));
    picker->setSourceType(ImagePickerSourceType::Camera);
    EXPECT_TRUE(names().empty()) << "a camera offers no library";
}

TEST_F(ImagePickerTest, PickingAPictureHandsTheDecodedImageToTheDelegate) {
    auto picker = ui::ViewController::create<ImagePickerController>();
    auto delegate = std::make_shared<RecordingDelegate>();
    picker->setDelegate(delegate.get());
    picker->setAllowsEditing(true);
    ASSERT_TRUE(picker->pickAsset(0));
    ASSERT_EQ(delegate->picked.size(), 1u);
    const auto& media = delegate->picked[0];
    EXPECT_EQ(media.mediaType, media::kMediaTypeImage);
    ASSERT_TRUE(media.originalImage);
    EXPECT_EQ(media.originalImage->pixelSize(), (ui::Size{8, 6}));
    // Editing is allowed but nothing is edited, so the edited image is filled in and equals the
    // original.
    EXPECT_EQ(media.editedImage, media.originalImage);
    EXPECT_EQ(media.mediaURL, picture);
}

TEST_F(ImagePickerTest, AnUnreadablePictureOrAMissingIndexIsNotReported) {
    auto picker = ui::ViewController::create<ImagePickerController>();
    auto delegate = std::make_shared<RecordingDelegate>();
    picker->setDelegate(delegate.get());
    // The index counts offered assets, not the library: there the movie sits at 1, but it is
    // filtered out and broken.jpg moves up. Index 7 is past the end.
    EXPECT_FALSE(picker->pickAsset(1)) << "broken.jpg";
    EXPECT_FALSE(picker->pickAsset(7));
    EXPECT_TRUE(delegate->picked.empty());
}

TEST_F(ImagePickerTest, PickingAMovieGivesItsFile) {
    auto picker = ui::ViewController::create<ImagePickerController>();
    auto delegate = std::make_shared<RecordingDelegate>();
    picker->setDelegate(delegate.get());
    picker->setMediaTypes({media::kMediaTypeMovie});
    // With movies alone on offer, party.mp4 is at index 0 although it is second in the library.
    ASSERT_TRUE(picker->pickAsset(0));
    ASSERT_EQ(delegate->picked.size(), 1u);
    EXPECT_EQ(delegate->picked[0].mediaType, media::kMediaTypeMovie);
    EXPECT_EQ(delegate->picked[0].mediaURL, movie);
    // No picture comes with a movie; the delegate gets the path of the file.
    EXPECT_FALSE(delegate->picked[0].originalImage);
}

TEST_F(ImagePickerTest, WithoutADelegateTheChoiceAndTheCancelButtonDismissThePicker) {
    for (bool pick : {true, false}) {
        auto picker = ui::ViewController::create<ImagePickerController>();
        host->presentViewController(picker, true);
        // The picker is presented with animation, and on the manual clock that finishes only when
        // time is advanced. The same holds for the dismissal below.
        finishAnimations();
        ASSERT_EQ(host->presentedViewController(), picker.get());
        if (pick) {
            picker->pickAsset(0);
        } else {
            picker->cancel();
        }
        finishAnimations();
        EXPECT_EQ(host->presentedViewController(), nullptr) << (pick ? "pick" : "cancel");
    }
}

TEST_F(ImagePickerTest, ItsViewIsAGridOfTheOfferedAssetsAndATapPicks) {
    auto picker = ui::ViewController::create<ImagePickerController>();
    auto delegate = std::make_shared<RecordingDelegate>();
    picker->setDelegate(delegate.get());
    host->presentViewController(picker, false);
    // Layout gives the cells their places, so it has to come before one is looked up and tapped.
    window->layoutIfNeeded();
    auto* grid = picker->grid();
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->assets().size(), 2u);  // the pictures; the movie is not asked for
    EXPECT_TRUE(grid->emptyView().isHidden());
    auto* cell = grid->cellAt(0);
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(cell->tick().isHidden()) << "one tap picks: no ticks";
    // The point 20, 20 lies in the cell's own coordinates and is converted to those of the window,
    // which receives the tap.
    window->sendTap(cell->convertPoint({20, 20}, nullptr));
    ASSERT_EQ(delegate->picked.size(), 1u);
    // Ties the tapped cell to the asset with the same index in the grid.
    EXPECT_EQ(delegate->picked[0].mediaURL, grid->assets()[0].path);
    EXPECT_TRUE(delegate->picked[0].originalImage);
}

TEST_F(ImagePickerTest, TheCameraIsThereWhenTheMachineListsOne) {
    // nullopt lifts the override, so the answer follows the real devices. Comparing it with Qt's
    // own list lets the test pass on machines with and without a camera.
    ImagePickerController::setCameraAvailableForTesting(std::nullopt);
    EXPECT_EQ(ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType::Camera),
              !QMediaDevices::videoInputs().isEmpty());
    EXPECT_TRUE(ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType::PhotoLibrary));
}

}  // namespace
