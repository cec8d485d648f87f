/*
 * Takes one shared view through busy, result and hidden states. The static show and dismiss calls
 * go through onMain and end in present or hideNow. present fills the view, attaches it to the key
 * window, fades it in and, unless busy, schedules hideNow. Both raise generation_, so a timer or
 * fade begun for an earlier state finds another number and leaves the current one alone.
 */
#include "platform/ui/overlays/ProgressHUD.h"

#include <QCoreApplication>
#include <QPainter>
#include <QThread>
#include <algorithm>

#include "platform/core/Scheduler.h"
#include "platform/ui/controls/ActivityIndicator.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/overlays/OverlayBox.h"
#include "platform/ui/view/Animation.h"
#include "platform/ui/view/Window.h"

namespace ui {

namespace {

constexpr double kIconSide = 28;
constexpr double kBoxMinSide = 100;
constexpr double kTextWidth = 200;

// Runs on the main thread: at once when already there, else posted.
void onMain(std::function<void()> fn) {
    auto* app = QCoreApplication::instance();
    // Without an application object there is no main thread to compare with, so the work runs in
    // place. A posted call has not taken effect yet when the caller goes on.
    if (!app || QThread::currentThread() == app->thread())
        fn();
    else
        core::Scheduler::post(std::move(fn));
}

// The success tick and the error cross, drawn white.
ImagePtr resultIcon(bool success) {
    // The canvas is 56 pixels a side, twice kIconSide, and the same factor goes to Image below;
    // the drawing coordinates are in these pixels.
    QImage pixels(static_cast<int>(kIconSide * 2), static_cast<int>(kIconSide * 2),
                  QImage::Format_ARGB32_Premultiplied);
    pixels.fill(Qt::transparent);
    QPainter p(&pixels);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (success) {
        p.drawPolyline(QPolygonF({QPointF(10, 30), QPointF(23, 43), QPointF(46, 15)}));
    } else {
        p.drawLine(QPointF(12, 12), QPointF(44, 44));
        p.drawLine(QPointF(44, 12), QPointF(12, 44));
    }
    // Painting ends before the image is handed on, as p is still in scope there.
    p.end();
    return std::make_shared<Image>(pixels, 2, success ? "progresshud-success" : "progresshud-error");
}

}  // namespace

ProgressHUD::ProgressHUD() = default;

std::shared_ptr<ProgressHUD> ProgressHUD::shared() {
    // Kept to the end of the process: it may be called during shutdown.
    static auto* hud = new std::shared_ptr<ProgressHUD>(View::create<ProgressHUD>());
    return *hud;
}

void ProgressHUD::didCreate() {
    setBackgroundColor(Color::clear());
    setUserInteractionEnabled(false);
    setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    box_ = overlaybox::addBox(*this);
    indicator_ = View::create<ActivityIndicator>(ActivityIndicatorStyle::WhiteLarge);
    box_->addSubview(indicator_);
    icon_ = View::create<ImageView>();
    box_->addSubview(icon_);
    label_ = overlaybox::addText(*box_, 16);
}

void ProgressHUD::show() {
    showWithStatus({});
}

void ProgressHUD::showWithStatus(const std::string& status, Touches touches) {
    // Captured by value, since the lambda may run after the caller has returned. The 0 seconds is
    // not used: present returns before its timer when busy.
    onMain([status, touches] { shared()->present(Kind::Busy, status, nullptr, 0, touches); });
}

void ProgressHUD::dismiss() {
    onMain([] { shared()->hideNow(); });
}

void ProgressHUD::dismissWithError(const std::string& text, double seconds) {
    showErrorWithStatus(text, seconds);
}

void ProgressHUD::dismissWithSuccess(const std::string& text, double seconds) {
    showSuccessWithStatus(text, seconds);
}

void ProgressHUD::showErrorWithStatus(const std::string& text, double seconds) {
    onMain([text, seconds] { shared()->present(Kind::Error, text, resultIcon(false), seconds); });
}

void ProgressHUD::showSuccessWithStatus(const std::string& text, double seconds) {
    onMain([text, seconds] { shared()->present(Kind::Success, text, resultIcon(true), seconds); });
}

void ProgressHUD::showImage(ImagePtr image, const std::string& text, double seconds) {
    onMain(
        [image = std::move(image), text, seconds] { shared()->present(Kind::Image, text, image, seconds); });
}

bool ProgressHUD::isVisible() {
    return shared()->kind_ != Kind::Hidden;
}
ProgressHUD::Kind ProgressHUD::kind() {
    return shared()->kind_;
}
std::string ProgressHUD::status() {
    return shared()->label_->text();
}

std::string ProgressHUD::automationText() const {
    return label_->text();
}

void ProgressHUD::attachToKeyWindow() {
    Window* window = Window::keyWindow();
    // With no key window the view stays where it was; present still updates the state, and the
    // next call to it tries again.
    if (!window) return;
    setFrame(window->bounds());
    // Added again when the key window is another one or the view is not among its overlays;
    // otherwise only raised above later additions.
    if (superview() != window || !window->isOverlay(this))
        window->addOverlayView(sharedSelf());
    else
        window->bringSubviewToFront(this);
}

void ProgressHUD::present(Kind kind, const std::string& text, ImagePtr image, double seconds,
                          Touches touches) {
    // If an error took number 4 and a busy box then takes 5, the error's timer still fires but
    // finds 5 and leaves the busy box up.
    unsigned generation = ++generation_;
    kind_ = kind;
    overlaybox::setText(*label_, text);
    bool busy = kind == Kind::Busy;
    setUserInteractionEnabled(touches == Touches::Taken);
    if (busy)
        indicator_->startAnimating();
    else
        indicator_->stopAnimating();
    icon_->setImage(busy ? nullptr : std::move(image));
    icon_->setHidden(busy);
    attachToKeyWindow();
    // Laid out before the fade, so the box does not slide or grow into place.
    setNeedsLayout();
    layoutIfNeeded();
    // hideNow sets alpha to 0 as its fade begins, so a call during that fade brings the box back,
    // while replacing a fully shown box starts no new fade.
    if (alpha() < 1) ui::animate(kFadeSeconds, [this] { setAlpha(1); });
    if (busy) return;
    auto weak = weakSelf<ProgressHUD>();
    // 1.5 seconds become 1500 ms; a negative time counts as 0 and still goes through the
    // scheduler.
    core::Scheduler::after(std::chrono::milliseconds(static_cast<long long>(std::max(0.0, seconds) * 1000)),
                           [weak, generation] {
                               auto hud = weak.lock();
                               // Another call took the overlay over meanwhile.
                               if (hud && hud->generation_ == generation) hud->hideNow();
                           });
}

void ProgressHUD::hideNow() {
    // A repeated dismiss must not raise the number, or the fade already running would skip its
    // removal of the view.
    if (kind_ == Kind::Hidden) return;
    unsigned generation = ++generation_;
    // Changed before the fade, so isVisible is false while the box is still fading.
    kind_ = Kind::Hidden;
    setUserInteractionEnabled(false);  // fading out, it no longer stands in the way
    indicator_->stopAnimating();
    auto weak = weakSelf<ProgressHUD>();
    ui::animate(
        kFadeSeconds, [this] { setAlpha(0); },
        [weak, generation](bool) {
            auto hud = weak.lock();
            // Removal and clearing wait for the end of the fade, so the text does not vanish
            // early; until then status still returns it.
            if (hud && hud->generation_ == generation) {
                hud->removeFromSuperview();
                hud->label_->setText({});
            }
        });
}

void ProgressHUD::layoutSubviews() {
    Rect b = bounds();
    bool busy = kind_ == Kind::Busy;
    Size top = busy ? indicator_->sizeThatFits({}) : Size{kIconSide, kIconSide};
    Size text = label_->text().empty() ? Size{} : label_->sizeThatFits({kTextWidth, 0});
    text.width = std::min(text.width, kTextWidth);
    double contentH = top.height + (text.height > 0 ? 8 + text.height : 0);
    // An icon over a text 60 by 20 has contentH 28 + 8 + 20 = 56; both minimums apply, the box is
    // 100 by 100 and its contents start at y = 22.
    double w = std::max(kBoxMinSide, text.width + 24);
    double h = std::max(kBoxMinSide, contentH + 36);
    box_->setFrame(Rect(b.midX() - w / 2, b.midY() - h / 2, w, h));
    double y = (h - contentH) / 2;
    // Indicator and icon share one slot, sized for the one the current kind uses.
    indicator_->setFrame(Rect((w - top.width) / 2, y, top.width, top.height));
    icon_->setFrame(Rect((w - top.width) / 2, y, top.width, top.height));
    label_->setFrame(Rect((w - text.width) / 2, y + top.height + 8, text.width, text.height));
}

}  // namespace ui
