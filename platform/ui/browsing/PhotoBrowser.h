#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/ui/browsing/PhotoBrowserDataSource.h"
#include "platform/ui/browsing/PhotoBrowserPage.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/lists/ScrollView.h"

namespace ui {

class Button;

// A full-screen screen of photos, one page each, swiped sideways; each page zooms. The title
// shows "n / count"; the action button (when shown and someone takes its report: the screen,
// or else the desktop's share sheet) reports the current photo; presented as the root of its own stack,
// "完成" dismisses it; navigation arrows at the bottom step through the photos; a tap hides and shows the
// controls unless they always show. The arrow keys and the wheel turn the pages too. Only the
// pages next to the current one are kept.
class PhotoBrowser : public ViewController, public ScrollViewDelegate {
  public:
    explicit PhotoBrowser(PhotoBrowserDataSource* dataSource = nullptr);
    std::string className() const override { return "PhotoBrowser"; }

    PhotoBrowserDataSource* dataSource() const { return dataSource_.get(); }
    void setDataSource(PhotoBrowserDataSource* dataSource) { dataSource_.reset(dataSource); }

    bool displayActionButton() const { return displayActionButton_; }
    void setDisplayActionButton(bool v);
    bool displayNavArrows() const { return displayNavArrows_; }
    void setDisplayNavArrows(bool v);
    bool displaySelectionButtons() const { return displaySelectionButtons_; }
    void setDisplaySelectionButtons(bool v) { displaySelectionButtons_ = v; }
    bool alwaysShowControls() const { return alwaysShowControls_; }
    void setAlwaysShowControls(bool v);
    bool zoomPhotosToFill() const { return zoomPhotosToFill_; }
    void setZoomPhotosToFill(bool v) { zoomPhotosToFill_ = v; }
    // No grid of thumbnails is offered; the settings are kept for the callers that set them.
    bool enableGrid() const { return enableGrid_; }
    void setEnableGrid(bool v) { enableGrid_ = v; }
    bool startOnGrid() const { return startOnGrid_; }
    void setStartOnGrid(bool v) { startOnGrid_ = v; }

    using Action = std::function<void(PhotoBrowser&, long index)>;
    // Called by the action button with the current photo's index.
    Action onAction;
    // What the desktop offers for the current photo when the screen takes no report of its own
    // (the system's share sheet), for every browser; installed once at start-up.
    static void setSystemAction(Action action);

    void reloadData();
    long numberOfPhotos() const { return count_; }
    long currentIndex() const { return current_; }
    void setCurrentPhotoIndex(long index);
    void showNextPhoto(bool animated);
    void showPreviousPhoto(bool animated);
    bool controlsHidden() const { return controlsHidden_; }
    void setControlsHidden(bool hidden);
    void triggerAction();

    ScrollView* pagingScrollView() const { return paging_.get(); }
    // The page of a photo while it is kept, else null.
    PhotoBrowserPage* pageAt(long index) const;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    void scrollViewDidScroll(ScrollView&) override;
    bool keyPressed(const KeyPress& press) override;

  private:
    void layoutPages();
    void tilePages();
    void updateControls();
    PhotoBrowserPhotoPtr photo(long index);

    WeakDelegate<PhotoBrowserDataSource> dataSource_;
    bool displayActionButton_ = true;
    bool displayNavArrows_ = false;
    bool displaySelectionButtons_ = false;
    bool alwaysShowControls_ = false;
    bool zoomPhotosToFill_ = true;
    bool enableGrid_ = true;
    bool startOnGrid_ = false;
    bool controlsHidden_ = false;
    long count_ = 0;
    long current_ = 0;
    std::shared_ptr<ScrollView> paging_;
    ViewPtr toolbar_;
    std::shared_ptr<Button> previous_, next_;
    std::map<long, std::shared_ptr<PhotoBrowserPage>> pages_;
    std::map<long, PhotoBrowserPhotoPtr> photos_;
    double pageWidth_ = 0;
};

}  // namespace ui
