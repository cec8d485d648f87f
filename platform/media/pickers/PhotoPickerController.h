#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/media/pickers/ImagePickerController.h"
#include "platform/media/pickers/PhotoGridView.h"
#include "platform/media/pickers/PhotoLibrary.h"
#include "platform/media/pickers/PickerBar.h"
#include "platform/ui/base/DelegateLifetime.h"
#include "platform/ui/controllers/ViewController.h"

namespace media {

class PhotoPickerController;

// Told what the user picked. Both defaults dismiss the picker.
class PhotoPickerControllerDelegate : public virtual ui::DelegateLifetime {
  public:
    // The items in the order they were picked: a photo with its full-size upright image, a
    // movie with its file (mediaURL and referenceURL).
    virtual void didFinishPickingItems(PhotoPickerController& picker, const std::vector<PickedMedia>& items);
    virtual void photoPickerDidCancel(PhotoPickerController& picker);
};

// The multi-photo picker, presented modally: the photo library as a grid four to a row, newest
// first; a tap ticks an item with its order number (a second tap unticks it and the later
// numbers close up), up to a maximum; "完成" hands the picked items over in the order picked,
// "取消" gives up. It can be limited to photos or to movies; with a maximum of one, a tap on
// another item moves the tick. An empty library says which folders photos come from.
//
//   auto picker = ui::ViewController::create<PhotoPickerController>();
//   picker->setMaximumCount(10);
//   picker->setMediaTypes({kMediaTypeImage});        // photos only
//   picker->setDelegate(this);
//   presentViewController(picker, true);
class PhotoPickerController : public ui::ViewController {
  public:
    static constexpr const char* kDoneTitle = "完成";
    static constexpr const char* kCancelTitle = "取消";

    PhotoPickerController();
    std::string className() const override { return "PhotoPickerController"; }

    // 0: no limit.
    int maximumCount() const { return maximumCount_; }
    void setMaximumCount(int count) { maximumCount_ = count; }
    // Both by default.
    const std::vector<std::string>& mediaTypes() const { return mediaTypes_; }
    void setMediaTypes(std::vector<std::string> types);

    PhotoPickerControllerDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(PhotoPickerControllerDelegate* delegate) { delegate_.reset(delegate); }

    // The library's items that the media types allow, as the grid shows them. The picker reads
    // the library off the main thread when its view loads, and shows the items once they come;
    // asked before that, this reads it at once.
    const std::vector<PhotoAsset>& assets();
    // A tap on an item: ticks or unticks it. False when it was refused (the maximum reached;
    // the picker says so).
    bool toggle(std::size_t index);
    // The item's place among the picked (1 on), 0 when not picked.
    int orderOf(std::size_t index) const;
    const std::vector<std::size_t>& picked() const { return picked_; }
    // "完成": reads the picked photos at full size off the main thread, then tells the
    // delegate. Nothing picked: nothing happens.
    void done();
    // "取消".
    void cancel();
    // The pictures are being read for done().
    bool isFinishing() const { return finishing_; }

    void loadView() override;
    PhotoGridView& grid() { return *grid_; }
    PickerBar& bar() { return *bar_; }

  private:
    bool allows(const PhotoAsset& asset) const;
    // Reads the library off the main thread for the grid.
    void loadAssets();
    // The library's items, of which the media types allow some, for the list and the grid.
    void takeAssets(std::vector<PhotoAsset> library);
    void update();
    std::string limitText() const;

    int maximumCount_ = 0;
    std::vector<std::string> mediaTypes_{kMediaTypeImage, kMediaTypeMovie};
    std::optional<std::vector<PhotoAsset>> assets_;
    // Counts the reads of the library, so that only the latest is shown.
    unsigned long loads_ = 0;
    std::vector<std::size_t> picked_;
    bool finishing_ = false;
    ui::WeakDelegate<PhotoPickerControllerDelegate> delegate_;
    std::shared_ptr<PhotoGridView> grid_;
    std::shared_ptr<PickerBar> bar_;
};

using PhotoPickerControllerPtr = std::shared_ptr<PhotoPickerController>;

// What an empty library says: where its photos come from.
std::string emptyLibraryText(bool movies);

}  // namespace media
