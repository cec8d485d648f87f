/*
 * Runs a modal picker over the photo library. loadView builds the bar and the grid, and the items
 * come in through takeAssets, either from a read in the background or at once when assets() is
 * asked first. Taps reach toggle, which edits picked_, a list of indexes into the filtered assets_
 * in the order of picking; update then brings the ticks and the done button in line. done copies
 * the picked items, reads the photos on a background queue and passes the result to the delegate,
 * and finishing_ holds off other input meanwhile.
 */
#include "platform/media/pickers/PhotoPickerController.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/Scheduler.h"
#include "platform/ui/overlays/HintOverlay.h"
#include "platform/ui/overlays/ProgressHUD.h"

namespace media {

void PhotoPickerControllerDelegate::didFinishPickingItems(PhotoPickerController& picker,
                                                          const std::vector<PickedMedia>&) {
    picker.dismissViewController(true);
}

void PhotoPickerControllerDelegate::photoPickerDidCancel(PhotoPickerController& picker) {
    picker.dismissViewController(true);
}

std::string emptyLibraryText(bool movies) {
    std::string text =
        movies ? "把视频放进下面的文件夹，就会出现在这里：" : "把照片放进下面的文件夹，就会出现在这里：";
    for (const auto& folder : PhotoLibrary::shared().folders()) text += "\n" + folder;
    return text;
}

PhotoPickerController::PhotoPickerController() = default;

// The picks are indexes into the filtered list, so they mean nothing once the filter changes and
// go together with it. Without a view nothing is read here: loadView or assets() reads later with
// the new types.
void PhotoPickerController::setMediaTypes(std::vector<std::string> types) {
    mediaTypes_ = std::move(types);
    assets_.reset();
    picked_.clear();
    if (isViewLoaded()) loadAssets();
}

// find compares std::string with a C string, so the text counts and not the pointer. An empty list
// of types allows nothing.
bool PhotoPickerController::allows(const PhotoAsset& asset) const {
    const char* wanted = asset.isMovie ? kMediaTypeMovie : kMediaTypeImage;
    return std::find(mediaTypes_.begin(), mediaTypes_.end(), wanted) != mediaTypes_.end();
}

const std::vector<PhotoAsset>& PhotoPickerController::assets() {
    if (!assets_) takeAssets(PhotoLibrary::shared().assets());
    return *assets_;
}

// Each read carries its own number. Two calls in a row take 1 and 2; when the first answers,
// loads_ is 2 and its result is dropped. The weak pointer lets the picker go away while a read is
// under way.
void PhotoPickerController::loadAssets() {
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    PhotoLibrary::shared().loadAssets([weak, load = ++loads_](std::vector<PhotoAsset> library) {
        auto self = std::static_pointer_cast<PhotoPickerController>(weak.lock());
        // Read meanwhile by assets(), or superseded by a later read.
        if (!self || self->assets_ || load != self->loads_) return;
        self->takeAssets(std::move(library));
    });
}

void PhotoPickerController::takeAssets(std::vector<PhotoAsset> library) {
    ++loads_;  // a read still under way is not shown
    // An engaged but empty list means read and nothing found, so assets() does not go to the
    // library again.
    assets_.emplace();
    for (auto& a : library) {
        if (allows(a)) assets_->push_back(std::move(a));
    }
    // Before the view exists there is no grid to fill; loadView hands over assets_ itself.
    if (!isViewLoaded()) return;
    grid_->setAssets(*assets_);
    update();
}

// The number comes from the position in picked_. With {7, 2, 9} picked, item 2 is number 2; once 7
// is unticked it becomes number 1.
int PhotoPickerController::orderOf(std::size_t index) const {
    auto it = std::find(picked_.begin(), picked_.end(), index);
    return it == picked_.end() ? 0 : int(it - picked_.begin()) + 1;
}

std::string PhotoPickerController::limitText() const {
    const bool moviesOnly = mediaTypes_.size() == 1 && mediaTypes_[0] == kMediaTypeMovie;
    return "最多只能选择" + std::to_string(maximumCount_) + (moviesOnly ? "个视频" : "张照片");
}

bool PhotoPickerController::toggle(std::size_t index) {
    // assets() reads the library on the spot if that has not happened yet, so the index is checked
    // against a real list even before the view loads.
    if (finishing_ || index >= assets().size()) return false;
    // Unticking comes first, so it works at the maximum too. With a maximum of 3 and three picked,
    // a tap on one of them leaves two, while a tap on a fourth is refused.
    if (auto it = std::find(picked_.begin(), picked_.end(), index); it != picked_.end()) {
        picked_.erase(it);
    } else if (maximumCount_ == 1 && !picked_.empty()) {
        picked_ = {index};  // one to pick: the tick moves
    } else if (maximumCount_ > 0 && int(picked_.size()) >= maximumCount_) {
        if (isViewLoaded()) {
            auto hint = ui::HintOverlay::showAdded(*view(), true);
            hint->setUserInteractionEnabled(false);
            hint->setMode(ui::HintOverlayMode::Text);
            hint->setLabelText(limitText());
            hint->hide(true, 1.5);
        }
        return false;
    } else {
        picked_.push_back(index);
    }
    update();
    return true;
}

// bar_ and grid_ are made in loadView, so before that there is nothing to refresh. Picks made
// earlier are shown by the call at the end of loadView.
void PhotoPickerController::update() {
    if (!isViewLoaded()) return;
    grid_->refreshTicks();
    bar_->right().setEnabled(!picked_.empty());
}

void PhotoPickerController::cancel() {
    if (finishing_) return;
    // The delegate may drop the last outside reference to the picker while it is being told; this
    // one keeps the object alive until the call returns.
    auto keep = shared_from_this();
    if (auto* d = delegate()) {
        d->photoPickerDidCancel(*this);
    } else {
        dismissViewController(true);
    }
}

void PhotoPickerController::done() {
    if (finishing_ || picked_.empty()) return;
    // From here on toggle, cancel and a second done do nothing until the result is back.
    finishing_ = true;
    // Copies, so the background work never touches the picker, which may change or be gone by
    // then.
    std::vector<PhotoAsset> chosen;
    for (auto i : picked_) chosen.push_back(assets()[i]);
    ui::ProgressHUD::show();
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    core::BackgroundQueue::run<std::vector<PickedMedia>>(
        [chosen]() {
            std::vector<PickedMedia> items;
            for (const auto& asset : chosen) {
                PickedMedia item;
                item.mediaURL = item.referenceURL = asset.path;
                if (asset.isMovie) {
                    item.mediaType = kMediaTypeMovie;
                } else {
                    item.mediaType = kMediaTypeImage;
                    item.originalImage = ui::Image::fromFile(asset.path);
                    // A photo that cannot be read is left out and the rest keep their order: of
                    // three picked with one unreadable, the delegate gets two. A movie is passed
                    // on by path without being opened here.
                    if (!item.originalImage) {
                        core::debugLog("cannot read the picture " + asset.path);
                        continue;
                    }
                }
                items.push_back(std::move(item));
            }
            return items;
        },
        [weak, wanted = chosen.size()](std::vector<PickedMedia> items) {
            auto self = std::static_pointer_cast<PhotoPickerController>(weak.lock());
            // done() put the progress display up, so it has to come down even when the picker no
            // longer exists.
            if (!self) {
                ui::ProgressHUD::dismiss();
                return;
            }
            self->finishing_ = false;
            // Nothing could be read: the picker stays open with its ticks, and the user can choose
            // again.
            if (items.empty() && wanted > 0) {
                ui::ProgressHUD::dismissWithError("无法读取所选的照片");
                return;
            }
            ui::ProgressHUD::dismiss();
            if (auto* d = self->delegate()) {
                d->didFinishPickingItems(*self, items);
            } else {
                self->dismissViewController(true);
            }
        });
}

void PhotoPickerController::loadView() {
    const ui::Rect frame = screenBounds();
    auto root = ui::View::create(frame);
    root->setBackgroundColor(ui::Color::white());
    // The picker owns the bar and the grid, and they own the callbacks below. A shared pointer in
    // those would form a cycle that keeps the picker alive for good.
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    auto self = [weak] { return std::static_pointer_cast<PhotoPickerController>(weak.lock()); };

    bar_ = ui::View::create<PickerBar>(ui::Rect(0, 0, frame.width(), PickerBar::kHeight));
    const bool moviesOnly = mediaTypes_.size() == 1 && mediaTypes_[0] == kMediaTypeMovie;
    const bool photosOnly = mediaTypes_.size() == 1 && mediaTypes_[0] == kMediaTypeImage;
    const std::string title = moviesOnly ? "视频" : photosOnly ? "照片" : "照片和视频";
    bar_->setTitle(title);
    // The bar is the picker's own; the window's title reads the screen's.
    setTitle(title);
    bar_->setLeft(kCancelTitle, [self] {
        if (auto s = self()) s->cancel();
    });
    bar_->setRight(kDoneTitle, [self] {
        if (auto s = self()) s->done();
    });
    root->addSubview(bar_);

    grid_ = ui::View::create<PhotoGridView>(
        ui::Rect(0, PickerBar::kHeight, frame.width(), frame.height() - PickerBar::kHeight));
    grid_->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    grid_->setEmptyText(moviesOnly ? "没有视频" : "没有照片", emptyLibraryText(moviesOnly));
    grid_->orderOf = [weak](std::size_t i) {
        auto s = std::static_pointer_cast<PhotoPickerController>(weak.lock());
        return s ? s->orderOf(i) : 0;
    };
    grid_->onTap = [weak](std::size_t i) {
        if (auto s = std::static_pointer_cast<PhotoPickerController>(weak.lock())) s->toggle(i);
    };
    root->addSubview(grid_);
    setView(root);
    // Comes after setView, since update returns early while no view is loaded.
    update();
    // assets() or toggle() may have read the library before the view was made; then no second read
    // is needed.
    if (assets_) {
        grid_->setAssets(*assets_);
    } else {
        loadAssets();
    }
}

}  // namespace media
