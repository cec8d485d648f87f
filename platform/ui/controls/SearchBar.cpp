/*
 * Wraps one text field in a coloured strip and passes its editing events on to two optional
 * callbacks. The field is made in didCreate(), so the text and placeholder methods, which go
 * straight to it, must come after that.
 */
#include "platform/ui/controls/SearchBar.h"

#include "platform/ui/controls/TextField.h"

namespace ui {

namespace {
constexpr double kFieldInset = 8;
}

SearchBar::SearchBar() = default;
SearchBar::SearchBar(Rect frame) : View(frame) {}

void SearchBar::didCreate() {
    View::didCreate();
    setBackgroundColor(Color::rgba(0.79, 0.79, 0.81));
    field_ = View::create<TextField>();
    field_->setBorderStyle(TextBorderStyle::RoundedRect);
    field_->setBackgroundColor(Color::white());
    field_->setClearButtonMode(TextFieldViewMode::WhileEditing);
    field_->setCornerRadius(5);
    // The bar owns the field and the field owns these handlers, so a strong pointer here would
    // keep both alive for ever.
    auto weak = weakSelf<SearchBar>();
    field_->addTarget(ControlEventEditingDidBegin, [weak](TextField&) {
        if (auto bar = weak.lock(); bar && bar->didBegin_) bar->didBegin_();
    });
    field_->addTarget(ControlEventEditingChanged, [weak](TextField& field) {
        if (auto bar = weak.lock(); bar && bar->didChange_) bar->didChange_(field.text());
    });
    addSubview(field_);
    setNeedsLayout();
}

const std::string& SearchBar::text() const {
    return field_->text();
}

void SearchBar::setText(const std::string& text) {
    field_->setText(text);
    // Reports a text set from code too, even when it equals the old one.
    if (didChange_) didChange_(field_->text());
}

const std::string& SearchBar::placeholder() const {
    return field_->placeholder();
}
void SearchBar::setPlaceholder(const std::string& placeholder) {
    field_->setPlaceholder(placeholder);
}

void SearchBar::layoutSubviews() {
    View::layoutSubviews();
    const Rect b = bounds();
    // A bar of 320 x 44 gives a field of 304 x 28.
    field_->setFrame(
        Rect(kFieldInset, kFieldInset, b.width() - 2 * kFieldInset, b.height() - 2 * kFieldInset));
}

}  // namespace ui
