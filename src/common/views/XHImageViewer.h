#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/base/Color.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/lists/ScrollView.h"
#include "platform/ui/view/GestureRecognizer.h"
#include "src/common/views/XHImageViewerDelegate.h"
#include "src/common/views/XHWholePictures.h"
#include "src/common/views/XHZoomingImageView.h"

// Shows photos full screen. A screen lends it the image views it shows and the one tapped; the
// tapped photo flies from its place to the middle while the screen behind shrinks a little,
// then the photos page sideways and zoom. A tap closes the viewer, and so does dragging the
// photo 100 points up or down; the photo flies back. Esc (and the back keys) close it too; the
// arrow keys and the wheel turn the pages. "保存到相册" saves the current photo into the photo
// library. The photos go back where they were when it closes, and it forgets them. Only the
// pages next to the one shown exist, whatever the number of photos.
//
//   auto viewer = ui::View::create<XHImageViewer>();
//   viewer->showWithImageViews({thumb1, thumb2, thumb3}, tapped.get());
class XHImageViewer : public ui::View {
  public:
    static constexpr double kAnimationSeconds = 0.3;
    static constexpr const char* kSaveTitle = "保存到相册";

    XHImageViewer();
    explicit XHImageViewer(ui::Rect ignored);
    std::string className() const override { return "XHImageViewer"; }

    XHImageViewerDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(XHImageViewerDelegate* delegate) { delegate_.reset(delegate); }
    double backgroundScale() const { return backgroundScale_; }
    void setBackgroundScale(double scale) { backgroundScale_ = scale; }

    // The pager's colour (shown opaque); the viewer itself stays clear.
    void setBackgroundColor(ui::Color color);

    // The whole pictures of the photos, by their order, each shown while its page is near the
    // one in sight (see XHWholePictures); set before showing.
    void setWholePictures(std::vector<std::string> urls) { wholeUrls_ = std::move(urls); }
    std::size_t wholePictureCount() const { return wholePictures_ ? wholePictures_->wholeCount() : 0; }

    // Opens on the selected photo (the first when it is not among them); the views that are not
    // image views are left out, and with none nothing is shown.
    void showWithImageViews(const std::vector<ui::ViewPtr>& views, const ui::View* selected);
    void setImageViewsFromArray(const std::vector<ui::ViewPtr>& views);
    void showWithSelectedView(ui::ImageView* photo);

    long pageIndex() const;
    ui::ImageView* currentView() const;
    void save();
    void tappedScrollView();
    void prepareToDismiss();
    void dismissWithAnimate();
    void didPan(ui::GestureRecognizer& pan);
    // Keys go to the viewer while it shows, not to the screen behind it.
    bool keyPressed(const ui::KeyPress& press) override;

    ui::ScrollView* scrollView() const { return scrollView_.get(); }
    const std::vector<std::shared_ptr<ui::ImageView>>& imgViews() const { return imgViews_; }
    ui::Button* saveButton() const { return saveButton_.get(); }

  protected:
    void didCreate() override;

  private:
    ui::Rect fitted(const ui::ImageView& photo) const;
    void tilePages();
    void restore(ui::ImageView& photo);
    // Every photo but the one shown back in its place.
    void restoreAllBut(const ui::ImageView* shown);
    void forgetPhotos();
    ui::View* rootView() const;

    ui::WeakDelegate<XHImageViewerDelegate> delegate_;
    double backgroundScale_ = 0.95;
    ui::Color pagerColour_ = ui::Color::white(0.1);
    std::shared_ptr<ui::ScrollView> scrollView_;
    std::vector<std::shared_ptr<ui::ImageView>> imgViews_;
    std::map<long, std::shared_ptr<XHZoomingImageView>> pages_;  // by photo, near the one shown
    std::shared_ptr<ui::Button> saveButton_;
    bool tapAdded_ = false;
    std::vector<std::string> wholeUrls_;
    std::unique_ptr<XHWholePictures> wholePictures_;
};
