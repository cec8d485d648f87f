// The desktop's share sheet behind a photo browser's action button.
#include "platform/media/pickers/PhotoShareSheet.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include "platform/media/pickers/PhotoLibrary.h"
#include "platform/ui/browsing/PhotoBrowser.h"
#include "platform/ui/browsing/PhotoBrowserPhoto.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/overlays/ActionSheet.h"
#include "platform/ui/overlays/ProgressHUD.h"
#include "platform/ui/view/Window.h"
#include "tests/support/EventLoop.h"

namespace {

// Serves a fixed list of photos to the browser. The index is signed and may lie outside the list
// on either side, so both ends are tested before the cast, and an outside index gives null.
struct Photos : ui::PhotoBrowserDataSource {
    std::vector<ui::PhotoBrowserPhotoPtr> photos;
    long numberOfPhotosInPhotoBrowser(ui::PhotoBrowser&) override { return long(photos.size()); }
    ui::PhotoBrowserPhotoPtr photoAtIndex(ui::PhotoBrowser&, long index) override {
        return index >= 0 && index < long(photos.size()) ? photos[std::size_t(index)] : nullptr;
    }
};

class PhotoShareSheetTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(pictures.isValid());
        media::PhotoLibrary::shared().setPicturesFolder(pictures.path().toStdString());
        window->makeKeyAndVisible();
        window->setRootViewController(host);
    }
    void TearDown() override {
        // The action belongs to the PhotoBrowser class and would outlive the test; left in place,
        // it would give the button to the test that expects none.
        ui::PhotoBrowser::setSystemAction(nullptr);
        media::PhotoLibrary::shared().reset();
        ui::ProgressHUD::dismiss();
    }
    std::shared_ptr<ui::PhotoBrowser> present(ui::PhotoBrowserPhotoPtr photo) {
        source.photos = {std::move(photo)};
        // The browser gets a plain pointer to the source, so the source must outlive it.
        auto browser = ui::ViewController::create<ui::PhotoBrowser>(&source);
        auto stack = ui::ViewController::create<ui::NavigationController>(browser);
        host->presentViewController(stack, false);
        window->layoutIfNeeded();
        return browser;
    }
    // Finds the sheet among the window's direct subviews, since it is not part of the host's view.
    // A sheet that is there but not visible is passed over, and null means none is shown.
    ui::ActionSheet* shownSheet() const {
        for (const auto& view : window->subviews())
            if (auto* sheet = dynamic_cast<ui::ActionSheet*>(view.get()); sheet && sheet->isVisible())
                return sheet;
        return nullptr;
    }
    // Presses "保存到相册" on the sheet the action button brings up.
    void saveThroughTheSheet(ui::PhotoBrowser& browser) {
        const auto& share = browser.navigationItem().rightBarButtonItem();
        ASSERT_NE(share, nullptr);
        EXPECT_EQ(share->title(), "分享");
        // Runs the button's action directly, without a tap. The sheet has to be up when this
        // returns, as nothing waits before it is looked up.
        share->trigger();
        auto* sheet = shownSheet();
        ASSERT_NE(sheet, nullptr);
        ASSERT_EQ(sheet->buttonTitleAtIndex(sheet->firstOtherButtonIndex()), "保存到相册");
        EXPECT_EQ(sheet->buttonTitleAtIndex(sheet->cancelButtonIndex()), "取消");
        sheet->pressButton(sheet->firstOtherButtonIndex());
    }
    // Lists plain files only; folders and hidden files do not count as saved pictures.
    QStringList saved() const { return QDir(pictures.path()).entryList(QDir::Files); }

    QTemporaryDir pictures;
    // Declared before the window and the host, so it is destroyed after them and stays valid while
    // they go.
    Photos source;
    std::shared_ptr<ui::Window> window = ui::View::create<ui::Window>(ui::Rect(0, 0, 320, 568));
    std::shared_ptr<ui::ViewController> host = ui::ViewController::create<ui::ViewController>();
};

TEST_F(PhotoShareSheetTest, SavesTheShownPhotoIntoThePicturesFolder) {
    QImage pixels(64, 48, QImage::Format_RGB32);
    pixels.fill(Qt::darkCyan);
    media::installPhotoShareSheet();
    auto browser = present(ui::PhotoBrowserPhoto::withImage(std::make_shared<ui::Image>(pixels)));
    // The photo must be on its page first, for a photo still loading is refused, as the next test
    // shows.
    ASSERT_TRUE(testsupport::waitUntil([&] {
        auto* page = browser->pageAt(0);
        return page && page->imageView() && page->imageView()->image();
    }));
    saveThroughTheSheet(*browser);
    ASSERT_TRUE(testsupport::waitUntil([&] { return saved().size() == 1; }));
    // Read back through the folder listing, because the library picks the file's name and the test
    // does not know it.
    QImage back(pictures.filePath(saved().front()));
    EXPECT_EQ(back.size(), pixels.size());
    // Waited for separately, since the message may come after the file has appeared.
    EXPECT_TRUE(testsupport::waitUntil([] { return ui::ProgressHUD::status() == "已保存到相册"; }));
}

TEST_F(PhotoShareSheetTest, APhotoStillLoadingIsNotSavedAndSaysSo) {
    media::installPhotoShareSheet();
    // Nobody answers on the discard port: the page shows no picture.
    auto browser = present(ui::PhotoBrowserPhoto::withURL("http://127.0.0.1:9/photo.jpg"));
    saveThroughTheSheet(*browser);
    // The refusal is checked without waiting: it must be said during the press itself, and no file
    // may follow from it.
    EXPECT_EQ(ui::ProgressHUD::status(), "图片还没有加载完，无法保存");
    EXPECT_TRUE(saved().isEmpty());
}

TEST_F(PhotoShareSheetTest, WithoutTheSheetOrAReportTheButtonIsNotShown) {
    // The sheet is not installed here, and that alone separates this setup from the test above,
    // where the same kind of photo has the button.
    auto browser = present(ui::PhotoBrowserPhoto::withURL("http://127.0.0.1:9/photo.jpg"));
    EXPECT_EQ(browser->navigationItem().rightBarButtonItem(), nullptr);
}

}  // namespace
