#pragma once

#include <memory>

#include "platform/core/Value.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "src/common/views/PRO_segmentViewDelegate.h"

// A row of text tabs with a sliding red underline. The strip keeps no selected index: the
// underline's place is its only trace, and a tap on the current title reports it again.
class segmentView : public ui::View {
  public:
    static constexpr double kSlideSeconds = 0.3;

    using ui::View::View;
    std::string className() const override { return "segmentView"; }

    PRO_segmentViewDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(PRO_segmentViewDelegate* delegate) { delegate_.reset(delegate); }
    // Read by the next setData.
    int fontSize() const { return fontSize_; }
    void setFontSize(int size) { fontSize_ = size; }

    // Rebuilds the strip from an array of titles and selects the first (reported 0.3 s later).
    void setData(const core::Value& titles);
    // What a title's button does: slides the underline under it, then reports its index.
    void tap(ui::Button& button);

    ui::ImageView* slide() const { return viewSlide_.get(); }

  private:
    ui::WeakDelegate<PRO_segmentViewDelegate> delegate_;
    int fontSize_ = 19;
    std::shared_ptr<ui::ImageView> viewSlide_;
};
