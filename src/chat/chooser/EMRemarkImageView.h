#pragma once

#include <memory>
#include <string>

#include "platform/ui/base/Image.h"
#include "platform/ui/view/View.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

// A rounded picture resting on the bottom edge with a caption over its lower third.
class EMRemarkImageView : public ui::View {
  public:
    explicit EMRemarkImageView(ui::Rect frame);
    std::string className() const override { return "EMRemarkImageView"; }

    const ui::ImagePtr& image() const { return image_; }
    void setImage(ui::ImagePtr image);
    const std::string& remark() const { return remark_; }
    void setRemark(const std::string& remark);

    long index = 0;        // for callers
    bool editing = false;  // for callers

    ui::ImageView& imageView() const { return *imageView_; }
    ui::Label& remarkLabel() const { return *remarkLabel_; }

  protected:
    void didCreate() override;

  private:
    ui::ImagePtr image_;
    std::string remark_;
    std::shared_ptr<ui::ImageView> imageView_;
    std::shared_ptr<ui::Label> remarkLabel_;
};
