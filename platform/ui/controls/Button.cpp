/*
 * Keeps titles, colours and images in maps keyed by state bits and shows the entries that match
 * the control's current state. Setters for these store a value and call refresh, which resolves
 * the state through lookup, fills the label and image view and asks for layout and repaint. Layout
 * then measures both children and places them as one group. The background image is not a subview:
 * it is looked up again on each paint.
 */
#include "platform/ui/controls/Button.h"

#include <QPainter>
#include <algorithm>

namespace ui {

namespace {
const Color kSystemTint = Color::rgb255(0, 122, 255);
}

Button::Button(ButtonType type) : type_(type) {}
Button::Button(Rect frame, ButtonType type) : Control(frame), type_(type) {}

// The subviews are made here rather than in the constructors. Values set earlier are only stored,
// because refresh returns while there is no label; the refresh at the end applies them. The
// titleLabel() and imageView() accessors need this to have run.
void Button::didCreate() {
    titleLabel_ = View::create<Label>();
    titleLabel_->setFont(Font::systemFont(15));
    titleLabel_->setLineBreakMode(LineBreakMode::TruncateMiddle);
    imageView_ = View::create<ImageView>();
    imageView_->setContentMode(ContentMode::Center);
    addSubview(imageView_);
    addSubview(titleLabel_);
    refresh();
}

template <typename T>
const T* Button::lookup(const std::map<unsigned, T>& values, unsigned state) const {
    // Highlighted with selected (5) tries 5, 4, 4, 0; highlighted with disabled (3) tries 3, 2, 0,
    // 0. Repeated keys only cost another search.
    unsigned tries[] = {state, state & ~unsigned(ControlStateHighlighted),
                        state & unsigned(ControlStateSelected), ControlStateNormal};
    // The result points into the map, so it must not outlive the entry. A null image stored for a
    // state counts as found and ends the fallback, which lets one state show no image.
    for (unsigned s : tries)
        if (auto it = values.find(s); it != values.end()) return &it->second;
    return nullptr;
}

void Button::setTitle(const std::string& title, unsigned state) {
    titles_[state] = title;
    refresh();
}

std::string Button::title(unsigned state) const {
    // An attributed title found by fallback wins even over a plain title stored for exactly this
    // state.
    if (auto* a = lookup(attributedTitles_, state)) return a->string();
    auto* t = lookup(titles_, state);
    return t ? *t : std::string();
}

void Button::setAttributedTitle(const AttributedString& title, unsigned state) {
    attributedTitles_[state] = title;
    refresh();
}

std::optional<AttributedString> Button::attributedTitle(unsigned state) const {
    auto* a = lookup(attributedTitles_, state);
    return a ? std::optional<AttributedString>(*a) : std::nullopt;
}

void Button::setTitleColor(Color color, unsigned state) {
    titleColors_[state] = color;
    refresh();
}

Color Button::titleColor(unsigned state) const {
    // The lookup may have fallen back, so the exact key is tested before dimming. A normal colour
    // with alpha 0.5 is shown at 0.1 while pressed.
    if (auto* c = lookup(titleColors_, state)) {
        // A system button dims its own colour while pressed unless told a pressed colour.
        if (type_ == ButtonType::System && (state & ControlStateHighlighted) && !titleColors_.count(state))
            return c->withAlpha(c->a * 0.2);
        return *c;
    }
    if (type_ == ButtonType::Custom) return Color::whiteColor();
    // Tested before highlighted, so a state with both bits gets the grey.
    if (state & ControlStateDisabled) return Color::white(0.53);
    if (state & ControlStateHighlighted) return kSystemTint.withAlpha(0.2);
    return kSystemTint;
}

void Button::setImage(ImagePtr image, unsigned state) {
    images_[state] = std::move(image);
    refresh();
}

ImagePtr Button::image(unsigned state) const {
    auto* i = lookup(images_, state);
    return i ? *i : nullptr;
}

void Button::setBackgroundImage(ImagePtr image, unsigned state) {
    backgrounds_[state] = std::move(image);
    refresh();
}

ImagePtr Button::backgroundImage(unsigned state) const {
    auto* i = lookup(backgrounds_, state);
    return i ? *i : nullptr;
}

void Button::setContentEdgeInsets(EdgeInsets insets) {
    // Insets do not depend on the state, so a new layout is enough and refresh is not needed.
    contentInsets_ = insets;
    setNeedsLayout();
}

void Button::setTitleEdgeInsets(EdgeInsets insets) {
    titleInsets_ = insets;
    setNeedsLayout();
}

void Button::setImageEdgeInsets(EdgeInsets insets) {
    imageInsets_ = insets;
    setNeedsLayout();
}

void Button::stateDidChange() {
    refresh();
}

void Button::refresh() {
    if (!titleLabel_) return;
    unsigned s = state();
    if (auto a = attributedTitle(s))
        titleLabel_->setAttributedText(*a);
    else
        titleLabel_->setText(title(s));
    titleLabel_->setTextColor(titleColor(s));
    imageView_->setImage(image(s));
    // A pressed custom button shows its image darker, a disabled one lighter.
    double imageAlpha = 1;
    if (type_ == ButtonType::Custom && adjustsImage_ && (s & ControlStateHighlighted) &&
        !images_.count(s & ~unsigned(ControlStateSelected)))
        imageAlpha = 0.7;
    // Comes after the pressed case so that 0.5 replaces 0.7 when both apply. An image stored for
    // exactly this state is not faded here.
    if ((s & ControlStateDisabled) && !images_.count(s)) imageAlpha = 0.5;
    imageView_->setAlpha(imageAlpha);
    // A new title or image changes the sizes that layoutSubviews works from, even when the bounds
    // stay the same.
    setNeedsLayout();
    setNeedsDisplay();  // the background image
}

Size Button::titleSize(double maxWidth) const {
    // Zero width is also what makes layoutSubviews hide the label.
    if (titleLabel_->text().empty()) return {0, 0};
    Size s = titleLabel_->sizeThatFits({0, 0});
    // Insets and the image can leave negative room, which counts as zero. Only the width is cut;
    // the height stays as measured.
    s.width = std::min(s.width, std::max(0.0, maxWidth));
    return s;
}

// The proposed size is ignored. Widths add up and heights take the larger: a 20x20 image, a 60x18
// title and content insets of 10 on every side give 100x40. A background image can only raise
// that. Title and image insets are not counted.
Size Button::sizeThatFits(Size) const {
    ImagePtr img = currentImage();
    Size is = img ? img->size() : Size{};
    Size ts = titleSize(1e7);
    Size s{is.width + ts.width + contentInsets_.left + contentInsets_.right,
           std::max(is.height, ts.height) + contentInsets_.top + contentInsets_.bottom};
    if (ImagePtr bg = currentBackgroundImage()) {
        s.width = std::max(s.width, bg->size().width);
        s.height = std::max(s.height, bg->size().height);
    }
    return s;
}

void Button::layoutSubviews() {
    Rect content = insetRect(bounds(), contentInsets_);
    ImagePtr img = currentImage();
    Size is = img ? img->size() : Size{};
    // The image is limited to the content area first, and the title gets the width that is left.
    is.width = std::min(is.width, std::max(0.0, content.width()));
    is.height = std::min(is.height, std::max(0.0, content.height()));
    double imageSlot = img ? is.width + imageInsets_.left + imageInsets_.right : 0;
    double titleRoom = content.width() - imageSlot - titleInsets_.left - titleInsets_.right;
    Size ts = titleSize(titleRoom);
    // The title takes up all the remaining width, while the image keeps its own.
    if (contentHorizontalAlignment() == ContentHorizontalAlignment::Fill) ts.width = std::max(0.0, titleRoom);
    double titleSlot = ts.width + titleInsets_.left + titleInsets_.right;
    double total = imageSlot + titleSlot;

    // With content 100 wide, a 20 wide image, a 60 wide title and no insets, the total is 80.
    // Centring starts the group at 10, so the title begins at 30. Left and Fill keep the content's
    // left edge.
    double x = content.x();
    switch (contentHorizontalAlignment()) {
        case ContentHorizontalAlignment::Center:
            x += (content.width() - total) / 2;
            break;
        case ContentHorizontalAlignment::Right:
            x += content.width() - total;
            break;
        default:
            break;
    }
    // Image and title are each placed within their own insets, independently of the other. In a
    // content height of 40 with a top inset of 10, an item 20 high is centred at 10 + (30 - 20) /
    // 2 = 15.
    auto placeY = [&](double h, const EdgeInsets& in) {
        double top = content.y() + in.top;
        double room = content.height() - in.top - in.bottom;
        switch (contentVerticalAlignment()) {
            case ContentVerticalAlignment::Top:
                return top;
            case ContentVerticalAlignment::Bottom:
                return top + room - h;
            default:
                return top + (room - h) / 2;
        }
    };
    // Must come before the placeY calls below. The heights now equal the room between the insets,
    // so the centring in the default branch adds nothing and both start at their top inset.
    if (contentVerticalAlignment() == ContentVerticalAlignment::Fill) {
        is.height = std::max(0.0, content.height() - imageInsets_.top - imageInsets_.bottom);
        ts.height = std::max(0.0, content.height() - titleInsets_.top - titleInsets_.bottom);
    }
    imageView_->setFrame(
        img ? Rect(x + imageInsets_.left, placeY(is.height, imageInsets_), is.width, is.height)
            : Rect(x, content.midY(), 0, 0));
    titleLabel_->setFrame(
        Rect(x + imageSlot + titleInsets_.left, placeY(ts.height, titleInsets_), ts.width, ts.height));
    titleLabel_->setHidden(ts.width <= 0);
}

void Button::drawContent(QPainter& painter) const {
    if (ImagePtr bg = currentBackgroundImage()) bg->draw(painter, bounds());
}

std::string Button::automationImageName() const {
    // An image without a name falls through to the background image, whose name is returned even
    // if it is empty.
    if (ImagePtr img = currentImage(); img && !img->name().empty()) return img->name();
    if (ImagePtr bg = currentBackgroundImage()) return bg->name();
    return {};
}

}  // namespace ui
