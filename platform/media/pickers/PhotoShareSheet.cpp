/*
 * Registers the action that a full-screen photo browser runs for its photo: a sheet with one
 * entry, which saves the picture to the photo library and reports the outcome.
 */
#include "platform/media/pickers/PhotoShareSheet.h"

#include "platform/media/pickers/PhotoLibrary.h"
#include "platform/ui/browsing/PhotoBrowser.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/overlays/ActionSheet.h"
#include "platform/ui/overlays/ProgressHUD.h"

namespace media {

void installPhotoShareSheet() {
    ui::PhotoBrowser::setSystemAction([](ui::PhotoBrowser& browser, long index) {
        // The picture as shown now: a photo still loading has none to save.
        auto* page = browser.pageAt(index);
        ui::ImagePtr image = page && page->imageView() ? page->imageView()->image() : nullptr;
        auto sheet = ui::ActionSheet::make("", nullptr, "取消", "", {"保存到相册"});
        const long save = sheet->firstOtherButtonIndex();
        // The image is captured when the sheet opens, so turning the page afterwards does not
        // change what is saved. A photo without an image still gets the sheet, and pressing save
        // then shows an error.
        sheet->setClickHandler([image, save](long pressed) {
            if (pressed != save) return;
            if (!image) {
                ui::ProgressHUD::showErrorWithStatus("图片还没有加载完，无法保存");
                return;
            }
            PhotoLibrary::shared().saveImage(image, [](const std::string& path, const std::string&) {
                // An empty path is the sign of failure; the second string is not used.
                if (path.empty())
                    ui::ProgressHUD::showErrorWithStatus("保存图片失败");
                else
                    ui::ProgressHUD::showSuccessWithStatus("已保存到相册");
            });
        });
        sheet->showInView(browser.isViewLoaded() ? browser.view().get() : nullptr);
    });
}

}  // namespace media
