/*
 * Builds a box with an indicator and two labels, and fades it in and out over a view. Setters that
 * change what the box holds or where it sits ask for layout, and layoutSubviews measures the
 * visible parts and places them. Each show, and each hide that takes effect, raises generation_.
 * Delayed and animated work carries the number it began with, so a callback from an earlier state
 * finds a mismatch and does nothing.
 */
#include "platform/ui/overlays/HintOverlay.h"

#include <algorithm>

#include "platform/core/Scheduler.h"
#include "platform/ui/controls/ActivityIndicator.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/overlays/OverlayBox.h"
#include "platform/ui/view/Animation.h"

namespace ui {

namespace {
constexpr double kMaxTextWidth = 260;
constexpr double kGap = 4;
constexpr double kDimAlpha = 0.4;
}  // namespace

HintOverlay::HintOverlay() = default;

void HintOverlay::didCreate() {
    setBackgroundColor(Color::clear());
    setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    // Starts transparent, so that the first animated show has something to fade from.
    setAlpha(0);
    box_ = overlaybox::addBox(*this);
    indicator_ = View::create<ActivityIndicator>(ActivityIndicatorStyle::WhiteLarge);
    indicator_->startAnimating();
    box_->addSubview(indicator_);
    label_ = overlaybox::addText(*box_, 16);
    details_ = overlaybox::addText(*box_, 12);
}

std::shared_ptr<HintOverlay> HintOverlay::showAdded(View& view, bool animated) {
    auto overlay = forView(view);
    view.addSubview(overlay);
    overlay->show(animated);
    return overlay;
}

bool HintOverlay::hideFor(View& view, bool animated) {
    const auto& subs = view.subviews();
    for (auto it = subs.rbegin(); it != subs.rend(); ++it) {
        if (auto overlay = std::dynamic_pointer_cast<HintOverlay>(*it)) {
            // The flag is read only in finishHiding, so it still reaches an overlay that is
            // already fading out. The walk ends right after, because a hide without animation can
            // take the overlay out of the view at once.
            overlay->setRemoveFromSuperViewOnHide(true);
            overlay->hide(animated);
            return true;
        }
    }
    return false;
}

void HintOverlay::show(bool animated) {
    ++generation_;
    showing_ = true;
    // Layout runs before the animation block, so the box takes its place at once and only the
    // alpha fades.
    setNeedsLayout();
    layoutIfNeeded();
    if (animated)
        ui::animate(kFadeSeconds, [this] { setAlpha(1); });
    else
        setAlpha(1);
}

void HintOverlay::hide(bool animated) {
    // A second hide leaves the running fade and its completion alone.
    if (!showing_) return;
    showing_ = false;
    // If show made the number 1, this hide makes it 2 and hands 2 to finishHiding; a show during
    // the fade makes it 3, and the late callback no longer matches.
    unsigned generation = ++generation_;
    auto weak = weakSelf<HintOverlay>();
    auto done = [weak, generation](bool) {
        if (auto self = weak.lock()) self->finishHiding(generation);
    };
    if (animated)
        ui::animate(
            kFadeSeconds, [this] { setAlpha(0); }, done);
    else {
        setAlpha(0);
        done(true);
    }
}

void HintOverlay::hide(bool animated, double delaySeconds) {
    // Reads the number without raising it: a show or a hide during the delay raises it and so
    // cancels this call.
    unsigned generation = generation_;
    auto weak = weakSelf<HintOverlay>();
    core::Scheduler::after(std::chrono::milliseconds(static_cast<long long>(delaySeconds * 1000)),
                           [weak, generation, animated] {
                               auto overlay = weak.lock();
                               if (overlay && overlay->generation_ == generation) overlay->hide(animated);
                           });
}

void HintOverlay::finishHiding(unsigned generation) {
    // Shown again while fading out: stays.
    if (generation != generation_) return;
    // Keeps the overlay alive to the end of the method, since leaving the superview may drop the
    // last other reference while completion_ is still needed.
    auto self = sharedSelf();
    if (removeOnHide_) removeFromSuperview();
    // Moved to a local first, so the callback can set a new completion without replacing itself
    // while it runs.
    if (auto completion = std::move(completion_)) completion();
}

void HintOverlay::setMode(HintOverlayMode mode) {
    mode_ = mode;
    setNeedsLayout();
}

std::string HintOverlay::labelText() const {
    return label_->text();
}

void HintOverlay::setLabelText(const std::string& text) {
    overlaybox::setText(*label_, text);
    setNeedsLayout();
}

std::string HintOverlay::detailsLabelText() const {
    return details_->text();
}

void HintOverlay::setDetailsLabelText(const std::string& text) {
    overlaybox::setText(*details_, text);
    setNeedsLayout();
}

void HintOverlay::setCustomView(ViewPtr view) {
    // The old view goes first; passing null only removes it, and CustomView mode then lays out
    // with no top part.
    if (customView_) customView_->removeFromSuperview();
    customView_ = std::move(view);
    if (customView_) box_->addSubview(customView_);
    setNeedsLayout();
}

void HintOverlay::setDimsBackground(bool dims) {
    dims_ = dims;
    setBackgroundColor(dims ? Color::black().withAlpha(kDimAlpha) : Color::clear());
}

void HintOverlay::setMargin(double margin) {
    margin_ = margin;
    setNeedsLayout();
}

void HintOverlay::setXOffset(double x) {
    xOffset_ = x;
    setNeedsLayout();
}

void HintOverlay::setYOffset(double y) {
    yOffset_ = y;
    setNeedsLayout();
}

Rect HintOverlay::boxFrame() const {
    return box_->frame();
}

void HintOverlay::layoutSubviews() {
    Rect b = bounds();
    // The top part: the indicator, the custom view or nothing.
    View* top = nullptr;
    indicator_->setHidden(mode_ != HintOverlayMode::Indeterminate);
    if (customView_) customView_->setHidden(mode_ != HintOverlayMode::CustomView);
    if (mode_ == HintOverlayMode::Indeterminate) top = indicator_.get();
    if (mode_ == HintOverlayMode::CustomView) top = customView_.get();
    // The indicator measures itself, while a custom view keeps the size it already has, so it must
    // be sized before layout.
    Size topSize =
        top ? (top == indicator_.get() ? indicator_->sizeThatFits({}) : top->frame().size) : Size{};
    // Leaves one margin on each side inside the box and another outside it: a view 320 wide with
    // margin 20 allows min(260, 240) = 240.
    double maxText = std::min(kMaxTextWidth, b.width() - 4 * margin_);
    Size text = label_->text().empty() ? Size{} : label_->sizeThatFits({maxText, 0});
    Size detail = details_->text().empty() ? Size{} : details_->sizeThatFits({maxText, 0});
    text.width = std::min(text.width, maxText);
    detail.width = std::min(detail.width, maxText);
    double contentW = std::max({topSize.width, text.width, detail.width});
    double contentH = topSize.height;
    for (double h : {text.height, detail.height}) {
        if (h <= 0) continue;
        // A gap goes only between two parts: heights 37, 20 and 15 add up to 37 + 4 + 20 + 4 + 15
        // = 80.
        if (contentH > 0) contentH += kGap;
        contentH += h;
    }
    double w = contentW + 2 * margin_, h = contentH + 2 * margin_;
    // Contents 60 by 80 with margin 20 give 100 by 120, widened here to 120 by 120; a wider box
    // stays as it is.
    if (mode_ != HintOverlayMode::Text) w = std::max(w, h);  // square-ish around an indicator
    box_->setFrame(Rect(b.midX() + xOffset_ - w / 2, b.midY() + yOffset_ - h / 2, w, h));
    // From here on the coordinates are the box's own, not the overlay's.
    double y = (h - contentH) / 2;
    if (top) {
        top->setFrame(Rect((w - topSize.width) / 2, y, topSize.width, topSize.height));
        y += topSize.height + kGap;
    }
    if (text.height > 0) {
        label_->setFrame(Rect((w - text.width) / 2, y, text.width, text.height));
        y += text.height + kGap;
    }
    label_->setHidden(text.height <= 0);
    details_->setFrame(Rect((w - detail.width) / 2, y, detail.width, detail.height));
    details_->setHidden(detail.height <= 0);
}

}  // namespace ui
