/*
 * Builds a strip of equally wide tabs, each a label with a textless button of the same frame on
 * top, and moves a red underline to the tapped one. setData ends the first round by calling tap
 * itself, so the first title is reported the same way as a touch. The delegate hears of a tap
 * after the underline has arrived, and a rebuild in between drops that report.
 */
#include "src/common/views/segmentView.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/view/Animation.h"
#include "src/common/help/CreationUIItemHelper.h"
#include "src/common/help/UIItemHelpers.h"
#include "src/common/help/ViewFactories.h"

void segmentView::setData(const core::Value& titles) {
    clearSubviews(this);
    // Cleared before the check for an empty list, so that a slide still running from the old strip
    // is recognised as stale even when no new tabs follow.
    viewSlide_.reset();
    const std::size_t count = titles.size();
    if (count == 0) return;
    const double W = bounds().width(), H = bounds().height();
    const float w = float(W / double(count));
    auto weak = weakSelf<segmentView>();
    for (std::size_t i = 0; i < count; ++i) {
        auto label = createLabel(this, objectAtIndexSafe(titles, i).toString(), ui::Color::black(),
                                 systemFont(fontSize_), ui::TextAlignment::Center, ui::Rect());
        // 18 points each side, less where the title would not fit (five titles on a narrow
        // screen): a title is never cut.
        const double needed = std::ceil(label->sizeThatFits({W, H}).width);
        const double inset = std::clamp((double(w) - needed) / 2, 0.0, 18.0);
        // With four titles on 320 points w is 80. A 40-point title would get inset 20, held to 18,
        // and a frame 44 wide; a 70-point title gets inset 5 and exactly 70. The 3 points left
        // below hold the underline.
        const ui::Rect frame(w * float(i) + inset, 0, w - 2 * inset, H - 3);
        label->setFrame(frame);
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
    // Holding the old underline also keeps its address from being reused, so the comparison after
    // the slide can tell a rebuilt strip for certain.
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
