/*
 * Attaches itself to a host view, slides a bar with two buttons in from above, and removes itself
 * once the bar has slid out. Both a button and a tap beside the bar end in show(false). showInView
 * has to come first, because it creates the bar that show moves.
 */
#include "src/common/teachcommon/viewcontrollers/class/albums/albumManagerView.h"

#include "platform/ui/view/Animation.h"
#include "src/common/help/UIItemHelpers.h"
#include "src/common/help/ViewFactories.h"

void albumManagerView::showInView(ui::View& host) {
    setFrame(host.bounds());
    setBackgroundColor(ui::Color::clear());
    setTag(kTag);
    // This view isn't in the host yet, so a match is another bar, and this one stays unattached.
    if (host.viewWithTag(kTag)) return;
    host.addSubview(sharedSelf());
    auto weak = weakSelf<albumManagerView>();
    // Added before the bar, so it lies beneath it and the buttons get their own taps.
    auto catcher = createColorView(this, ui::Color::clear(), bounds());
    addTapGesture(catcher.get(), [weak] {
        if (auto self = weak.lock()) self->touched();
    });
    const double w = bounds().width();
    viewBg_ = createColorView(this, C("#d3d3d3"), ui::Rect(0, -kBarHeight, w, kBarHeight));
    viewBg_->setClipsToBounds(true);
    viewBg_->setUserInteractionEnabled(true);
    auto action = [weak](ui::Button& sender) {
        if (auto self = weak.lock()) self->btnClicked(sender);
    };
    // Both buttons keep 40 points from the middle: at width 375 they span 77.5 to 147.5 and 227.5
    // to 297.5.
    createButton(viewBg_.get(), "createAlbum", "", action, "", ui::Rect(w / 2 - 110, 10, 70, 55))->setTag(0);
    createButton(viewBg_.get(), "managerAlbum", "", action, "", ui::Rect(w / 2 + 40, 10, 70, 55))->setTag(1);
    show(true);
}

void albumManagerView::show(bool showing) {
    auto self = sharedSelf<albumManagerView>();
    const double w = bounds().width();
    ui::animate(
        kAnimationSeconds,
        [self, showing, w] {
            self->viewBg_->setFrame(ui::Rect(0, showing ? 0 : -kBarHeight, w, kBarHeight));
            self->setBackgroundColor(showing ? ui::Color::black().withAlpha(0.5) : ui::Color::clear());
        },
        [self, showing](bool) {
            // Removal waits for the end of the slide; the captured self keeps the view alive until
            // then.
            if (!showing) self->removeFromSuperview();
        });
}

void albumManagerView::btnClicked(ui::Button& sender) {
    if (auto* d = delegate()) d->touchedByInedx(sender.tag());
    show(false);
}

void albumManagerView::touched() {
    show(false);
}
