#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/base/Image.h"
#include "platform/ui/controls/Button.h"
#include "src/common/views/DynamicScrollView.h"
#include "src/common/views/PRO_SelectImageView.h"

// The box in which a composer collects the photos of a post: an add button and below it the
// grid of picked photos. The box picks nothing itself (its add button asks the owner, which
// runs the pickers and keeps its own limit); it grows and shrinks with its photos and tells
// the owner its height after each change. Photos go out as JPEG data in the grid's order.
//
//   auto strip = ui::View::create<selectImageView>(ui::Rect(15, y, width, 80));
//   strip->setDelegate(owner);              // addImage(), heightChanged(h)
//   strip->addImage(pickedImages);          // in the order picked
//   if (strip->totalCount() + n > 10) ...   // the owner's limit
//   auto jpegs = strip->getAllImage();      // when sending
class selectImageView : public ui::View, public PRO_retImageFrame {
  public:
    // Photos are sent no larger than this on their long side (in pixels; the pickers' and the
    // camera's photos are at scale 1, so also in points) and at this JPEG quality, so that a
    // photo of a printed notice stays readable.
    static constexpr double kSendLongSide = 1600;
    static constexpr double kSendQuality = 0.7;

    using ui::View::View;
    std::string className() const override { return "selectImageView"; }

    PRO_SelectImageView* delegate() const { return delegate_.get(); }
    void setDelegate(PRO_SelectImageView* delegate) { delegate_.reset(delegate); }

    // Appends the images in order and lays the box out; an empty list does nothing.
    void addImage(const std::vector<ui::ImagePtr>& images);
    long totalCount() const { return viewImage_->getImageCount(); }
    // The photos as JPEG data, in the grid's order.
    std::vector<std::string> getAllImage() const;
    // The add button's action.
    void add1();
    void resetImageFrame() override;

    ui::Button& addButton() { return *btnAdd_; }
    DynamicScrollView& grid() { return *viewImage_; }

  protected:
    void didCreate() override;

  private:
    std::shared_ptr<ui::Button> btnAdd_;
    std::shared_ptr<DynamicScrollView> viewImage_;
    ui::WeakDelegate<PRO_SelectImageView> delegate_;
};
