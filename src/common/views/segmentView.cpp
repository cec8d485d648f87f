#include "src/common/views/segmentView.h"

#include "platform/ui/view/Animation.h"
#include "src/common/help/CreationUIItemHelper.h"
#include "src/common/help/UIItemHelpers.h"
#include "src/common/help/ViewFactories.h"

void segmentView::setData(const core::Value& titles) {
    clearSubviews(this);
    viewSlide_.reset();
    const std::size_t count = titles.size();
    if (count == 0) return;
    const double W = bounds().width(), H = bounds().height();
    const float w = float(W / double(count));
    auto weak = weakSelf<segmentView>();
    for (std::size_t i = 0; i < count; ++i) {
        const ui::Rect frame(w * float(i) + 18, 0, w - 36, H - 3);
        createLabel(this, objectAtIndexSafe(titles, i).toString(), ui::Color::black(), systemFont(fontSize_),
                    ui::TextAlignment::Center, frame);
        auto button = createButton(
            this, "", "",
            [weak](ui::Button& b) {
                if (auto self = weak.lock()) self->tap(b);
            },
            "", frame);
        button->setTag(long(i) + 1);
        if (i == 0) {
            viewSlide_ = createImageView(this, "", ui::Rect());
            viewSlide_->setBackgroundColor(ui::Color::red());
            tap(*button);
        }
    }
}

void segmentView::tap(ui::Button& button) {
    if (!viewSlide_) return;
    const ui::Rect target(button.frame().x(), bounds().height() - 3, button.frame().width(), 2);
    const long index = button.tag() - 1;
    auto weak = weakSelf<segmentView>();
    auto slide = viewSlide_;
    ui::animate(
        kSlideSeconds, [slide, target] { slide->setFrame(target); },
        [weak, index, slide](bool) {
            auto self = weak.lock();
            // A rebuild since the tap made its index stale.
            if (!self || self->viewSlide_ != slide) return;
            if (auto* d = self->delegate_.get()) d->touchedIndex(index);
        });
}
