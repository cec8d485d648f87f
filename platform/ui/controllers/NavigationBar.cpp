/*
 * Shows one navigation item at a time as a left view, a title and a right view. Showing an item, a
 * change reported by it, or a new tint or title style leads to rebuild, which drops the old views,
 * makes new ones and lays them out at once. Layout places the side views first, because the room
 * left between them decides where the title goes and how wide it may be. The bar holds the item by
 * plain pointer and hooks its change handler, so the item must stay alive until another item or
 * null replaces it.
 */
#include "platform/ui/controllers/NavigationBar.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"

namespace ui {

namespace {

// Between a title moved off the middle and the side items.
constexpr double kTitleGap = 6;
// The smallest a title steps its font down to before it is cut (points).
constexpr double kTitleFloor = 14;

// A title too long for its room reads whole in a smaller font, down to the floor, before its
// end gives way to "…".
void stepDownBeforeCutting(Label& title) {
    title.setAdjustsFontSizeToFitWidth(true);
    // The scale is relative to the title's own font: at 20 points the floor gives 14 / 20 = 0.7. A
    // font already below 14 points would give more than 1, so the cap keeps it at its size.
    title.setMinimumScaleFactor(std::min(1.0, kTitleFloor / title.font().size));
}

}  // namespace

NavigationBar::NavigationBar() {
    setBackgroundColor(kDefaultBarColor);
}

// The handler captures this bar by raw pointer, so an item that outlives the bar must not keep it.
NavigationBar::~NavigationBar() {
    if (item_) item_->setChangeHandler({});
}

// The title label is only made here; rebuild adds it when the item has no title view of its own.
void NavigationBar::didCreate() {
    View::didCreate();
    background_ = View::create<ImageView>();
    background_->setHidden(true);
    addSubview(background_);
    titleLabel_ = View::create<Label>();
    titleLabel_->setTextAlignment(TextAlignment::Center);
}

void NavigationBar::setBackgroundImage(ImagePtr image) {
    backgroundImage_ = std::move(image);
    background_->setImage(backgroundImage_);
    background_->setHidden(!backgroundImage_);
    setNeedsDisplay();
}

// Buttons take their colour when they are made, so a new tint needs new buttons.
void NavigationBar::setTintColor(Color color) {
    tint_ = color;
    rebuild();
}

void NavigationBar::setBarTintColor(std::optional<Color> color) {
    barTint_ = color;
    setBackgroundColor(color ? *color : kDefaultBarColor);
}

void NavigationBar::setTitleTextAttributes(TitleTextAttributes attributes) {
    titleAttributes_ = attributes;
    rebuild();
}

void NavigationBar::showItem(NavigationItem* item, std::optional<std::string> backTitle,
                             std::function<void()> onBack) {
    // The previous item would otherwise go on rebuilding this bar after it is no longer shown.
    // Showing the same item again just replaces its handler.
    if (item_ && item_ != item) item_->setChangeHandler({});
    item_ = item;
    backTitle_ = std::move(backTitle);
    onBack_ = std::move(onBack);
    if (item_) item_->setChangeHandler([this] { rebuild(); });
    rebuild();
}

// Returns null for no item, which place and layout skip. Title, image, enabled state and tag are
// copied into the button here, so later changes to the bar item show only after the next rebuild.
ViewPtr NavigationBar::viewForItem(const BarButtonItemPtr& item) const {
    if (!item) return nullptr;
    if (item->customView()) return item->customView();
    auto button = View::create<Button>();
    button->setTitle(item->title());
    button->setTitleColor(tint_);
    button->setTitleColor(tint_.withAlpha(0.3), ControlStateHighlighted);
    button->titleLabel().setFont(Font::systemFont(17));
    if (!item->imageName().empty()) button->setImage(Image::named(item->imageName()));
    button->setEnabled(item->isEnabled());
    button->setTag(item->tag());
    // A weak reference keeps the button from owning its item; a tap after the item is gone does
    // nothing.
    std::weak_ptr<BarButtonItem> weakItem = item;
    button->addTarget(ControlEventTouchUpInside, [weakItem] {
        if (auto strong = weakItem.lock()) strong->trigger();
    });
    const Size fit = button->sizeThatFits({0, kBarHeight});
    // Adds 8 points to the fitted width and keeps at least 30, so a short title remains easy to
    // hit: a fit of 18 gives 26, raised to 30.
    button->setFrame(Rect(0, 0, std::max(fit.width + 8, 30.0), kBarHeight));
    return button;
}

void NavigationBar::place(const ViewPtr& view) {
    if (!view) return;
    if (view->superview() != this) addSubview(view);
}

void NavigationBar::rebuild() {
    for (const ViewPtr& old : {left_, right_, title_}) {
        // A custom view may have been moved to another parent since the last rebuild; it is then
        // left where it is.
        if (old && old->superview() == this) old->removeFromSuperview();
    }
    left_ = right_ = title_ = nullptr;
    if (!item_) return;

    // The item's own left item wins over the back button, which needs both a back title and an
    // item that does not hide it.
    if (item_->leftBarButtonItem()) {
        left_ = viewForItem(item_->leftBarButtonItem());
    } else if (backTitle_ && !item_->hidesBackButton()) {
        // Kept here: the button holds its item weakly.
        backItem_ = BarButtonItem::withTitle("‹ " + *backTitle_, onBack_);
        left_ = viewForItem(backItem_);
    }
    right_ = viewForItem(item_->rightBarButtonItem());
    if (item_->titleView()) {
        title_ = item_->titleView();
    } else {
        titleLabel_->setText(item_->title());
        titleLabel_->setFont(titleAttributes_.font);
        titleLabel_->setTextColor(titleAttributes_.color);
        title_ = titleLabel_;
    }
    // The title goes in before the side views, so they follow it in the subview order.
    place(title_);
    place(left_);
    place(right_);
    setNeedsLayout();
    layoutIfNeeded();
}

void NavigationBar::drawContent(QPainter& painter) const {
    // A background image replaces the thin line along the bottom edge.
    if (backgroundImage_) return;
    const Rect b = bounds();
    painter.fillRect(QRectF(0, b.height() - 0.5, b.width(), 0.5), QColor(0, 0, 0, 77));
}

void NavigationBar::layoutSubviews() {
    const Rect b = bounds();
    background_->setFrame(Rect(0, 0, b.width(), b.height()));
    const double midY = kStatusBarHeight + kBarHeight / 2;
    double leftEdge = kSideMargin;
    double rightEdge = b.width() - kSideMargin;
    if (left_) {
        // Side views keep the size they come with, so a custom view needs its size set beforehand;
        // only its position is decided here.
        const Rect f = left_->frame();
        left_->setFrame(Rect(kSideMargin, std::round(midY - f.height() / 2), f.width(), f.height()));
        leftEdge = left_->frame().maxX();
    }
    if (right_) {
        const Rect f = right_->frame();
        right_->setFrame(Rect(b.width() - kSideMargin - f.width(), std::round(midY - f.height() / 2),
                              f.width(), f.height()));
        rightEdge = right_->frame().minX();
    }
    // Half the widest title that can stay centred, set by the tighter side. In a 320-wide bar with
    // edges at 80 and 300, the sides leave 80 and 140, so half is 80 and a centred title gets 160.
    const double half = std::max(0.0, std::min(b.width() / 2 - leftEdge, rightEdge - b.width() / 2));
    // A title too long for the middle takes the room between the side items instead, before it
    // is cut.
    auto offCentre = [&](double needed, double top, double height) {
        // With the same edges, the room is 220 - 12 = 208. A title needing 190 is centred within
        // that room and starts at 80 + 6 + 9 = 95; one needing 250 is held to 208 and has to
        // shrink or be cut.
        const double room = std::max(0.0, rightEdge - leftEdge - 2 * kTitleGap);
        const double width = std::min(needed, room);
        return Rect(leftEdge + kTitleGap + (room - width) / 2, top, width, height);
    };
    auto* label = dynamic_cast<Label*>(title_.get());
    if (label) stepDownBeforeCutting(*label);
    // Stays 0 for a title view that is not a label, which then keeps its own width and is centred.
    const double needed = label ? std::ceil(label->sizeThatFits({0, 0}).width) : 0;
    if (title_ == titleLabel_) {
        // Centred on the bar, narrowed only as far as the side items need.
        titleLabel_->setFrame(needed <= 2 * half
                                  ? Rect(b.width() / 2 - half, kStatusBarHeight, 2 * half, kBarHeight)
                                  : offCentre(needed, kStatusBarHeight, kBarHeight));
    } else if (title_) {
        Rect f = title_->frame();
        // A screen's own title label keeps its width while its text fits, and grows when not.
        if (label && needed > f.width()) f.size.width = std::min(needed, 2 * half);
        const double top = std::round(midY - f.height() / 2);
        // With half at 80, a 100-wide label needing 130 grows to 130 and stays centred, while one
        // needing 190 exceeds 160 and moves off the middle.
        title_->setFrame(label && needed > 2 * half
                             ? offCentre(needed, top, f.height())
                             : Rect(std::round((b.width() - f.width()) / 2), top, f.width(), f.height()));
    }
}

}  // namespace ui
