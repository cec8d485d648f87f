/*
 * Puts a row of buttons over a window, next to a target rectangle, and runs the action of the one
 * pressed. show() builds a full-window overlay with the row inside it, and overlay_ being set is
 * what counts as visible. Items and target must be set before setMenuVisible(true), which reads
 * them as they are then. A touch on the overlay, a key or a pressed item all end in hide().
 */
#include "platform/ui/controls/MenuController.h"

#include "platform/ui/controls/Button.h"
#include "platform/ui/view/KeyPress.h"
#include "platform/ui/view/Window.h"

namespace ui {

namespace {

constexpr double kHeight = 36;
constexpr double kItemPadding = 12;
constexpr double kGap = 4;

// Covers the window while the menu shows: a touch outside the row hides the menu.
class MenuView : public View {
  public:
    std::string className() const override { return "MenuView"; }
    void touchesBegan(Point) override { MenuController::sharedMenuController().setMenuVisible(false); }
    void touchesEnded(Point) override {}
    // Any key closes the menu; Escape does nothing else.
    bool keyPressed(const KeyPress& press) override {
        MenuController::sharedMenuController().setMenuVisible(false);
        return press.key == Key::Escape;
    }
};

}  // namespace

MenuController& MenuController::sharedMenuController() {
    static MenuController menu;
    return menu;
}

void MenuController::setTargetRect(Rect rect, View* inView) {
    target_ = rect;
    // Held weakly, so a menu target doesn't keep its view alive.
    targetView_ = inView ? inView->sharedSelf() : nullptr;
}

void MenuController::setMenuVisible(bool visible, bool animated) {
    (void)animated;
    if (visible) {
        // The row is built once per show(), so a menu already up is taken down to pick up new
        // items or a new target. With no items it then stays down.
        hide();
        show();
    } else {
        hide();
    }
}

View* MenuController::menuView() const {
    if (!overlay_ || overlay_->subviews().empty()) return nullptr;
    return overlay_->subviews().front().get();
}

void MenuController::show() {
    auto target = targetView_.lock();
    Window* window = target && target->window() ? target->window() : Window::keyWindow();
    if (!window || items_.empty()) return;
    const Rect anchor = target ? target->convertRect(target_, nullptr) : target_;

    auto overlay = View::create<MenuView>();
    overlay->setFrame(window->bounds());
    auto row = View::create<View>();
    row->setBackgroundColor(Color::black().withAlpha(0.85));
    row->setCornerRadius(6);
    row->setClipsToBounds(true);
    overlay->addSubview(row);
    double x = 0;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        auto button = View::create<Button>();
        button->setTitle(items_[i].title);
        button->setTitleColor(Color::whiteColor());
        button->setTitleColor(Color::lightGray(), ControlStateHighlighted);
        button->titleLabel().setFont(Font::systemFont(14));
        const double width = button->sizeThatFits({0, 0}).width + 2 * kItemPadding;
        button->setFrame(Rect(x, 0, width, kHeight));
        // The button keeps the index, not the action; pressItem() looks it up and checks it
        // against the items at the time of the press.
        button->addTarget(ControlEventTouchUpInside,
                          [i] { MenuController::sharedMenuController().pressItem(i); });
        row->addSubview(button);
        x += width;
    }
    const Rect bounds = window->bounds();
    // The inner max keeps the upper limit from falling below kGap, which std::clamp requires. In a
    // window 320 wide, a row of 200 centred on 40 would start at -60 and is moved to 4.
    double left = std::clamp(anchor.midX() - x / 2, kGap, std::max(kGap, bounds.width() - x - kGap));
    double top = anchor.minY() - kHeight - kGap;
    if (top < bounds.minY() + 20) top = anchor.maxY() + kGap;  // no room above: below
    row->setFrame(Rect(left, top, x, kHeight));
    overlay_ = overlay;
    window->addOverlayView(overlay);
}

void MenuController::hide() {
    if (!overlay_) return;
    // Cleared before the view is removed, so code run by the removal already finds the menu
    // hidden; the local pointer keeps the view alive meanwhile.
    ViewPtr overlay = std::move(overlay_);
    overlay_ = nullptr;
    overlay->removeFromSuperview();
}

void MenuController::pressItem(std::size_t index) {
    if (!overlay_ || index >= items_.size()) return;
    // A copy, because the action runs after hide() and may itself set new menu items.
    auto action = items_[index].action;
    hide();
    if (action) action();
}

}  // namespace ui
