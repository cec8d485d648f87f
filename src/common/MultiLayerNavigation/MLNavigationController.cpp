/*
 * Keeps a picture of each screen covered by a push and plays the back swipe over it. A push stores
 * the picture, and the pops and stack replacements prune the list afterwards against the stack as
 * it then is. The edge pan feeds paningGestureReceive, which starts a drag with beginDrag, follows
 * the finger with moveViewWithX and finishes in endDrag, either by popping or through slideBack.
 * isMoving_ holds from the start of a drag until its closing slide is over; settling_ covers just
 * that slide and shuts out new touches. The views behind the top screen are made at the first drag
 * and used again.
 */
#include "src/common/MultiLayerNavigation/MLNavigationController.h"

#include <algorithm>
#include <cmath>

#include <QPainter>

#include "platform/core/Log.h"
#include "platform/ui/base/Screen.h"
#include "platform/ui/controllers/BackNavigation.h"
#include "platform/ui/controllers/NavigationBar.h"
#include "platform/ui/overlays/LeaveQuestion.h"
#include "platform/ui/view/Animation.h"
#include "platform/ui/view/EdgePanGestureRecognizer.h"
#include "platform/ui/view/Renderer.h"
#include "platform/ui/view/Window.h"

namespace {

constexpr double kShadowWidth = 10;

// Tests the start of the class name: "TableView" and "TableViewCell" match, "MyTableView" doesn't.
// A recogniser without a view counts as no table.
bool isTableViewClass(const ui::GestureRecognizer& recognizer) {
    const ui::View* view = recognizer.view();
    return view && view->className().rfind("TableView", 0) == 0;
}

std::string recognizerViewClass(const ui::GestureRecognizer& recognizer) {
    return recognizer.view() ? recognizer.view()->className() : std::string("(null)");
}

}  // namespace

// The swipe back asks before it leaves a screen with unsent input.
MLNavigationController::MLNavigationController() {
    ui::installLeaveQuestion();
}

MLNavigationController::MLNavigationController(ui::ViewControllerPtr root)
    : ui::NavigationController(std::move(root)) {
    ui::installLeaveQuestion();
}

// The background view hangs in the superview of this controller's view, not inside it, so it
// wouldn't go with the controller unless it is taken out here.
MLNavigationController::~MLNavigationController() {
    screenShotsList_.clear();
    if (backgroundView_) backgroundView_->removeFromSuperview();
}

void MLNavigationController::viewDidLoad() {
    ui::NavigationController::viewDidLoad();
    ui::ViewPtr root = view();
    const ui::Rect bounds = root->bounds();

    // The shadow along the left edge travels with the screen.
    auto shadow = ui::View::create<ui::ImageView>(ui::Image::named("leftside_shadow_bg"));
    // From x = -10 to 0, just outside the view's left edge: unseen at rest, it shows beside the
    // screen once a drag moves the view right. The flexible height keeps it as tall as the view.
    shadow->setFrame(ui::Rect(-kShadowWidth, 0, kShadowWidth, bounds.height()));
    shadow->setAutoresizingMask(ui::FlexibleHeight);
    root->addSubview(shadow);

    // The controller owns pan_, so its callbacks hold the controller weakly; a strong hold would
    // be a cycle that keeps both alive. When the controller is gone, both questions are answered
    // with no.
    auto weak = weakSelf<MLNavigationController>();
    // From the window's left edge only, and never a drag a control, a text field or another
    // gesture (a photo being reordered) has taken.
    pan_ = std::make_shared<ui::EdgePanGestureRecognizer>([weak](ui::GestureRecognizer& g) {
        if (auto nav = weak.lock()) nav->paningGestureReceive(static_cast<ui::PanGestureRecognizer&>(g));
    });
    pan_->shouldBegin = [weak](ui::GestureRecognizer& g) {
        auto nav = weak.lock();
        return nav && nav->gestureRecognizerShouldBegin(g);
    };
    pan_->shouldRecognizeSimultaneously = [weak](ui::GestureRecognizer& g, ui::GestureRecognizer& other) {
        auto nav = weak.lock();
        return nav && nav->shouldRecognizeSimultaneously(g, other);
    };
    root->addGestureRecognizer(pan_);
}

// Stack changes

void MLNavigationController::pushViewController(ui::ViewControllerPtr vc, bool animated) {
    // Held weakly, so a stored picture doesn't keep its screen alive. The first screen pushed on
    // an empty stack covers nothing and gets no picture.
    std::weak_ptr<ui::ViewController> covered =
        viewControllers().empty() ? nullptr : viewControllers().back();
    // Taken before the base class pushes, while the window still shows the screen about to be
    // covered.
    ui::ImagePtr shot = covered.expired() || !vc ? nullptr : capture();
    // The address is noted before vc is moved away, and serves only to see whether the push took
    // effect.
    ui::ViewController* pushed = vc.get();
    ui::NavigationController::pushViewController(std::move(vc), animated);
    // A refused push covers nothing.
    if (shot && topViewController() == pushed) screenShotsList_.push_back({covered, shot});
}

ui::ViewControllerPtr MLNavigationController::popViewController(bool animated) {
    // The base class changes the stack first, because dropStaleScreenShots compares the pictures
    // with what is left. The other stack changes below keep this order.
    ui::ViewControllerPtr popped = ui::NavigationController::popViewController(animated);
    dropStaleScreenShots();
    return popped;
}

std::vector<ui::ViewControllerPtr> MLNavigationController::popToViewController(const ui::ViewController* vc,
                                                                               bool animated) {
    auto popped = ui::NavigationController::popToViewController(vc, animated);
    dropStaleScreenShots();
    return popped;
}

std::vector<ui::ViewControllerPtr> MLNavigationController::popToRootViewController(bool animated) {
    auto popped = ui::NavigationController::popToRootViewController(animated);
    dropStaleScreenShots();
    return popped;
}

void MLNavigationController::setViewControllers(std::vector<ui::ViewControllerPtr> vcs, bool animated) {
    ui::NavigationController::setViewControllers(std::move(vcs), animated);
    dropStaleScreenShots();
}

// A picture stays only while its screen is in the stack and not on top. With A, B, C stacked and
// pictures of A and B, a pop to B drops B's picture, as B is now the top, and keeps A's. A
// destroyed screen locks to null and loses its picture, and a stack of fewer than two screens
// keeps none.
void MLNavigationController::dropStaleScreenShots() {
    const auto& stack = viewControllers();
    auto belowTop = [&stack](const ui::ViewController* screen) {
        if (!screen || stack.size() < 2) return false;
        return std::any_of(stack.begin(), stack.end() - 1,
                           [screen](const ui::ViewControllerPtr& p) { return p.get() == screen; });
    };
    std::erase_if(screenShotsList_,
                  [&](const ScreenShot& shot) { return !belowTop(shot.screen.lock().get()); });
}

ui::ImagePtr MLNavigationController::screenshotOf(const ui::ViewController* vc) const {
    // Newest first, so the latest picture wins if a screen has more than one.
    for (auto it = screenShotsList_.rbegin(); it != screenShotsList_.rend(); ++it) {
        if (it->screen.lock().get() == vc) return it->image;
    }
    return nullptr;
}

ui::ImagePtr MLNavigationController::pictureBelowTop() {
    const auto& stack = viewControllers();
    if (stack.size() < 2) return nullptr;
    ui::ViewController* below = stack[stack.size() - 2].get();
    if (ui::ImagePtr shot = screenshotOf(below)) return shot;

    // No picture of it (it came in with a replaced stack and was never shown): draw the screen
    // as it is now, where it will stand under the bar.
    const ui::Rect bounds = pictureBounds();
    const double top = isNavigationBarHidden() ? 0 : ui::NavigationBar::kHeight;
    const ui::Rect content(0, top, view()->bounds().width(), std::max(0.0, view()->bounds().height() - top));
    ui::ViewPtr belowView = below->view();
    belowView->setFrame(content);
    const double scale = ui::Screen::scale();
    // Points times scale, rounded up: 375 by 667 points at scale 2 make 750 by 1334 pixels. At
    // least one pixel each way, so the painter has an image to draw on even if the bounds are
    // empty.
    QImage pixels(std::max(1, static_cast<int>(std::ceil(bounds.width() * scale))),
                  std::max(1, static_cast<int>(std::ceil(bounds.height() * scale))),
                  QImage::Format_ARGB32_Premultiplied);
    pixels.fill(Qt::white);
    QPainter painter(&pixels);
    // Scaling comes before the shift, so the content's offset is given in points like the rest of
    // the layout.
    painter.scale(scale, scale);
    painter.translate(content.x(), content.y());
    ui::Renderer::render(*belowView, painter);
    // The painter has to let go of the image before its pixels are moved into the result.
    painter.end();
    return std::make_shared<const ui::Image>(std::move(pixels), scale);
}

ui::Rect MLNavigationController::pictureBounds() {
    // Without a key window the controller's own view gives the size; capture falls back in the
    // same way for what it draws.
    if (ui::Window* window = ui::Window::keyWindow()) return window->bounds();
    return view()->bounds();
}

ui::ImagePtr MLNavigationController::capture() {
    // The whole window, the size the picture is shown at during a drag: the stack's own view
    // may be shorter now (a tab bar below it) than when the pushed screen hides that bar.
    const ui::Rect bounds = pictureBounds();
    const double scale = ui::Screen::scale();
    ui::View* source = ui::Window::keyWindow();
    if (!source) source = view().get();
    QImage pixels = ui::Renderer::renderToImage(*source, bounds.size, scale);
    return std::make_shared<const ui::Image>(std::move(pixels), scale);
}

// The drag

void MLNavigationController::moveViewWithX(double x) {
    // A finger left of where it started gives 0, so the screen never moves past its resting place
    // to the left.
    x = std::clamp(x, 0.0, kMaxOffset);
    ui::ViewPtr root = view();
    ui::Rect frame = root->frame();
    frame.origin.x = x;
    root->setFrame(frame);
    // Over the 320 points the picture grows from 0.95 to 1 and the mask fades from 0.4 to 0. At x
    // = 160 the scale is 160 / 6400 + 0.95 = 0.975 and the mask's alpha 0.4 - 160 / 800 = 0.2.
    const float scale = static_cast<float>(x) / 6400.0f + 0.95f;
    if (lastScreenShotView_) lastScreenShotView_->setTransform(ui::AffineTransform::scale(scale, scale));
    if (blackMask_) blackMask_->setAlpha(0.4 - x / 800);
}

bool MLNavigationController::gestureRecognizerShouldBegin(ui::GestureRecognizer& recognizer) const {
    core::traceLog("======" + recognizerViewClass(recognizer));
    return !isTableViewClass(recognizer);
}

// Only the first recogniser's view decides; the other one appears just in the trace.
bool MLNavigationController::shouldRecognizeSimultaneously(ui::GestureRecognizer& recognizer,
                                                           ui::GestureRecognizer& other) const {
    core::traceLog("-----" + recognizerViewClass(recognizer) + " \n" + recognizer.className() + " \n" +
                   other.className());
    return !isTableViewClass(recognizer);
}

void MLNavigationController::paningGestureReceive(ui::PanGestureRecognizer& recognizer) {
    // While the screen slides to its end, a new finger waits for it.
    if (!canDragBack || settling_) return;
    const bool canPop = viewControllers().size() > 1;
    // Measured with no view given rather than in the controller's view, which itself moves with
    // the finger.
    const ui::Point touch = recognizer.locationInView(nullptr);
    switch (recognizer.state()) {
        case ui::GestureState::Began:
            if (canPop) beginDrag(touch);
            break;
        case ui::GestureState::Ended:
            // A drag that never began here (the stack grew meanwhile) has nothing to end; one
            // whose stack shrank to its root meanwhile only slides back.
            if (!isMoving_) break;
            if (canPop)
                endDrag(touch);
            else
                slideBack();
            break;
        case ui::GestureState::Cancelled:
            if (isMoving_) slideBack();
            break;
        default:
            // Follows the finger only while it is less than 10 points above or below its start.
            // With a start at y = 200, a touch at y = 205 moves the screen and one at y = 212
            // leaves it where it was, until the finger returns to the band.
            if (canPop && isMoving_ && std::fabs(static_cast<float>(touch.y - startTouch_.y)) < kVerticalBand)
                moveViewWithX(touch.x - startTouch_.x);
            break;
    }
}

// Sets up three layers beside the controller's view: the background below it, and inside the
// background the picture under the black mask.
void MLNavigationController::beginDrag(ui::Point touch) {
    isMoving_ = true;
    startTouch_ = touch;
    ui::ViewPtr root = view();
    ui::View* holder = root->superview();
    const ui::Rect frame = root->frame();
    if (!backgroundView_) {
        backgroundView_ = ui::View::create();
        backgroundView_->setFrame(ui::Rect(0, 0, frame.width(), frame.height()));
        backgroundView_->setTag(kBackgroundTag);
        blackMask_ = ui::View::create();
        blackMask_->setFrame(ui::Rect(0, 0, frame.width(), frame.height()));
        blackMask_->setBackgroundColor(ui::Color::black());
        backgroundView_->addSubview(blackMask_);
    }
    // Placed again when the controller's view has come under another superview since the last
    // drag. It goes below that view, so it shows only where the screen has slid away.
    if (holder && backgroundView_->superview() != holder)
        holder->insertSubviewBelow(backgroundView_, root.get());
    backgroundView_->setHidden(false);

    // Each drag gets a fresh image view, because the stack may have changed since the last one. It
    // goes in below the mask, which would not dim it otherwise.
    if (lastScreenShotView_) lastScreenShotView_->removeFromSuperview();
    lastScreenShotView_ = ui::View::create<ui::ImageView>(pictureBelowTop());
    ui::Window* window = ui::Window::keyWindow();
    lastScreenShotView_->setFrame(window ? window->bounds() : root->bounds());
    backgroundView_->insertSubviewBelow(lastScreenShotView_, blackMask_.get());
    // Gives the picture and the mask their starting values, scale 0.95 and alpha 0.4, before the
    // finger moves on.
    moveViewWithX(0);
}

void MLNavigationController::endDrag(ui::Point touch) {
    const bool straight = std::fabs(static_cast<float>(touch.y - startTouch_.y)) < kVerticalBand;
    // Both conditions have to hold, and the distance must be more than 50: a drag from x = 10
    // released at x = 60 slides back, at x = 61 it pops.
    if (!(straight && touch.x - startTouch_.x > kPopDistance)) {
        slideBack();
        return;
    }
    // A screen with unsent input slides back and asks; it goes only when the parent says so.
    if (ui::ViewController* top = topViewController(); top && top->hasUnsentInput()) {
        slideBack();
        auto weak = weakSelf<MLNavigationController>();
        auto screen = top->weakSelf<ui::ViewController>();
        ui::leaveAfterAsking(*top, [weak, screen] {
            auto self = weak.lock();
            // The stack may have changed by the time the answer comes, so it pops only if the
            // screen asked about is still on top.
            if (self && self->topViewController() == screen.lock().get()) self->popViewController(true);
        });
        return;
    }
    backgroundView_->setHidden(false);
    // Set before the animation starts, so no touch can move the view or begin a second drag until
    // the completion clears it.
    settling_ = true;
    auto weak = weakSelf<MLNavigationController>();
    const double width = ui::Screen::bounds().width();
    ui::animate(
        kAnimationDuration,
        [weak, width] {
            if (auto self = weak.lock()) self->moveViewWithX(width);
        },
        [weak](bool) {
            auto self = weak.lock();
            if (!self) return;
            // Without animation, as the slide has already been shown. It goes through the override
            // above, which also drops the picture that is no longer needed.
            self->popViewController(false);
            // The view that slid away belongs to the controller and now carries the screen below,
            // so it has to return to x = 0 or that screen would stand off to the right.
            ui::ViewPtr root = self->view();
            ui::Rect frame = root->frame();
            frame.origin.x = 0;
            root->setFrame(frame);
            self->isMoving_ = false;
            self->settling_ = false;
        });
}

// The common way back for a short, slanting or cancelled drag, for a stack that shrank to its root
// and for a screen with unsent input.
void MLNavigationController::slideBack() {
    settling_ = true;
    auto weak = weakSelf<MLNavigationController>();
    ui::animate(
        kAnimationDuration,
        [weak] {
            if (auto self = weak.lock()) self->moveViewWithX(0);
        },
        [weak](bool) {
            auto self = weak.lock();
            if (!self) return;
            self->isMoving_ = false;
            self->settling_ = false;
            // Hidden only when the screen is back in place; earlier, the strip beside the sliding
            // screen would lose its picture.
            if (self->backgroundView_) self->backgroundView_->setHidden(true);
        });
}
