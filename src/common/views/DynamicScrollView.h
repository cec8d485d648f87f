#pragma once

#include <memory>
#include <vector>

#include "platform/ui/base/Image.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/lists/ScrollView.h"
#include "platform/ui/view/GestureRecognizer.h"
#include "src/common/views/PRO_SelectImageView.h"

// The grid of a picked-image strip: the photos four to a row, each with a delete badge in its
// corner; a long press and a drag over another photo swaps the two. The grid is as high as its
// rows and tells its strip after every layout.
class DynamicScrollView : public ui::View {
  public:
    static constexpr double kAnimationSeconds = 0.3;
    static constexpr double kBadgeSize = 25;

    // `images` is kept as given; no photo is made from it.
    DynamicScrollView(ui::Rect frame, std::vector<ui::ImagePtr> images);
    std::string className() const override { return "DynamicScrollView"; }

    // Adds a photo at the end and lays the grid out.
    void addImageView(const ui::ImagePtr& image);
    // Makes the photo view (badge and long press) and appends it, without layout.
    void createImageViewswithImageName(const ui::ImagePtr& image);
    long getImageCount() const { return long(imageViews_.size()); }
    // Places the photos and reports to the strip.
    void reseImagePos();
    // A photo's delete badge was tapped.
    void deleteAction(ui::Button& badge);
    // The long press of a photo: began, changed and ended drag it.
    void longAction(ui::GestureRecognizer& press);
    // Index of the first photo other than `view` whose frame holds the point; -1 when none.
    long indexOfPoint(ui::Point point, const ui::View* view) const;

    ui::ScrollView& scrollView() { return *scrollView_; }
    // The photos in display order, the order of the strip's getAllImage.
    const std::vector<std::shared_ptr<ui::ImageView>>& imageViews() const { return imageViews_; }
    const std::vector<ui::ImagePtr>& images() const { return images_; }
    bool isDeleting() const { return isDeleting_; }
    PRO_retImageFrame* delagate() const { return delagate_.get(); }
    void setDelagate(PRO_retImageFrame* delegate) { delagate_.reset(delegate); }

  protected:
    void didCreate() override;

  private:
    std::shared_ptr<ui::ScrollView> scrollView_;
    std::vector<std::shared_ptr<ui::ImageView>> imageViews_;
    std::vector<ui::ImagePtr> images_;
    ui::WeakDelegate<PRO_retImageFrame> delagate_;
    double width_ = 0;
    double height_ = 0;
    double singleWidth_ = 0;
    ui::Point startPoint_;
    ui::Point originPoint_;
    bool isContain_ = false;
    bool isDeleting_ = false;
};
