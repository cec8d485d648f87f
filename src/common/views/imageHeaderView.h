#pragma once

#include <memory>

#include "platform/core/Value.h"
#include "platform/ui/controls/ImageView.h"

// The round avatar of the me header: an image view filling the view, kept round (corner
// radius half its height) whatever size the view is given.
class imageHeaderView : public ui::View {
  public:
    explicit imageHeaderView(ui::Rect frame = {});
    std::string className() const override { return "imageHeaderView"; }

    // The picture at the address ("%@" of the value), "default_imageHeader" until it arrives
    // and when it does not.
    void setHeaderWithUrl(const core::Value& url);
    void setHeaderWithImage(const ui::ImagePtr& image);

    ui::ImageView& imageView() const { return *vieweImage_; }
    void layoutSubviews() override;

  protected:
    void didCreate() override;

  private:
    void keepRound();

    std::shared_ptr<ui::ImageView> vieweImage_;
};
