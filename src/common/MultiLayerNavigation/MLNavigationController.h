#pragma once

#include <memory>
#include <vector>

#include "platform/ui/base/Geometry.h"
#include "platform/ui/base/Image.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controls/ImageView.h"

namespace ui {
class GestureRecognizer;
class PanGestureRecognizer;
class EdgePanGestureRecognizer;
}  // namespace ui

// The navigation controller of the tab stacks. A drag to the right from the window's left edge
// slides the top screen away; underneath, a picture of the screen below grows and brightens, and
// a release far enough to the right pops (a screen with unsent input slides back and asks
// first). A drag that a control, a text field or another gesture took is never a back swipe.
// The picture is taken at each push (what the window showed then), so the screen below never
// renders live during a drag.
//
// Each picture belongs to the screen it shows and goes when that screen leaves the stack, by
// whatever road (pop, pop-to, pop-to-root, a replaced stack): a drag reveals the screen that is
// really below the top, rendered afresh when no picture of it was taken.
class MLNavigationController : public ui::NavigationController {
  public:
    static constexpr long kBackgroundTag = 39321;
    static constexpr double kMaxOffset = 320;
    static constexpr double kVerticalBand = 10;
    static constexpr double kPopDistance = 50;
    static constexpr double kAnimationDuration = 0.3;

    MLNavigationController();
    explicit MLNavigationController(ui::ViewControllerPtr root);
    ~MLNavigationController() override;

    std::string className() const override { return "MLNavigationController"; }

    bool canDragBack = true;
    bool isMoving() const { return isMoving_; }

    void viewDidLoad() override;

    void pushViewController(ui::ViewControllerPtr vc, bool animated) override;
    ui::ViewControllerPtr popViewController(bool animated) override;
    std::vector<ui::ViewControllerPtr> popToViewController(const ui::ViewController* vc,
                                                           bool animated) override;
    std::vector<ui::ViewControllerPtr> popToRootViewController(bool animated) override;
    void setViewControllers(std::vector<ui::ViewControllerPtr> vcs, bool animated = false) override;

    // What the key window shows now, the size of the window, at the screen's scale.
    ui::ImagePtr capture();
    // Places the top screen at x (clamped to 0…320), scales the picture below and dims it.
    void moveViewWithX(double x);

    // The drag, fed by the pan recogniser on this controller's view.
    void paningGestureReceive(ui::PanGestureRecognizer& recognizer);
    bool gestureRecognizerShouldBegin(ui::GestureRecognizer& recognizer) const;
    bool shouldRecognizeSimultaneously(ui::GestureRecognizer& recognizer, ui::GestureRecognizer& other) const;

    // The picture of a screen of the stack, if one was taken (null otherwise).
    ui::ImagePtr screenshotOf(const ui::ViewController* vc) const;
    std::size_t screenshotCount() const { return screenShotsList_.size(); }
    const std::shared_ptr<ui::View>& backgroundView() const { return backgroundView_; }
    const std::shared_ptr<ui::ImageView>& lastScreenShotView() const { return lastScreenShotView_; }
    const std::shared_ptr<ui::View>& blackMask() const { return blackMask_; }

  private:
    struct ScreenShot {
        std::weak_ptr<ui::ViewController> screen;
        ui::ImagePtr image;
    };

    // Drops the pictures of screens no longer below the top.
    void dropStaleScreenShots();
    // The picture of the screen just below the top.
    ui::ImagePtr pictureBelowTop();
    // The size of a picture: the key window's bounds.
    ui::Rect pictureBounds();
    void beginDrag(ui::Point touch);
    void endDrag(ui::Point touch);
    void slideBack();

    std::vector<ScreenShot> screenShotsList_;
    ui::Point startTouch_;
    bool isMoving_ = false;
    // The slide to the end of a drag (pop or back) is running.
    bool settling_ = false;
    std::shared_ptr<ui::View> backgroundView_;
    std::shared_ptr<ui::ImageView> lastScreenShotView_;
    std::shared_ptr<ui::View> blackMask_;
    std::shared_ptr<ui::EdgePanGestureRecognizer> pan_;
};
