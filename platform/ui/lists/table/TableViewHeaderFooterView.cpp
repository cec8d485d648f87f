/*
 * Shows a section title in a single inset label, whose font and colours didCreate picks once from
 * the grouped flag given at construction.
 */
#include "platform/ui/lists/table/TableViewHeaderFooterView.h"

#include "platform/ui/controls/Label.h"

namespace ui {

TableViewHeaderFooterView::TableViewHeaderFooterView(bool grouped) : grouped_(grouped) {}

void TableViewHeaderFooterView::didCreate() {
    setBackgroundColor(grouped_ ? Color::clear() : Color::rgb255(247, 247, 247));
    label_ = View::create<Label>();
    label_->setFont(grouped_ ? Font::systemFont(14) : Font::boldSystemFont(16));
    label_->setTextColor(grouped_ ? Color::rgb255(109, 109, 114) : Color::black());
    addSubview(label_);
}

void TableViewHeaderFooterView::setText(const std::string& text) {
    // label_ is used unchecked here and in automationText, so didCreate must have run before
    // either is called.
    label_->setText(text);
}

std::string TableViewHeaderFooterView::automationText() const {
    return label_->text();
}

void TableViewHeaderFooterView::layoutSubviews() {
    Rect b = bounds();
    constexpr double kInset = 15;
    label_->setFrame(Rect(kInset, 0, b.width() - 2 * kInset, b.height()));
}

}  // namespace ui
