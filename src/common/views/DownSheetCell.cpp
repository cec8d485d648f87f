/*
 * Builds a row from an icon view and a title label and keeps a copy of the model they show.
 * Geometry is worked out only in layoutSubviews, from the stored model, while colours and the
 * icon's picture are set only in applyLook, which runs at creation, on new data and when the
 * selection changes. The two child views are made in didCreate, so setData needs a cell that has
 * been through it.
 */
#include "src/common/views/DownSheetCell.h"

#include "platform/ui/base/Screen.h"

namespace {
const ui::Color kSelectedBackground = ui::Color::rgb255(12, 102, 188);
constexpr double kTitleHeight = 20;
}  // namespace

DownSheetCell::DownSheetCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier)) {}

void DownSheetCell::didCreate() {
    ui::TableViewCell::didCreate();
    leftView_ = ui::View::create<ui::ImageView>();
    infoLabel_ = ui::View::create<ui::Label>();
    infoLabel_->setBackgroundColor(ui::Color::clear());
    contentView()->addSubview(leftView_);
    contentView()->addSubview(infoLabel_);
    // The platform's own highlight is off, so the colours from applyLook are what a selected row
    // shows.
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    applyLook();
}

void DownSheetCell::setData(const DownSheetModel& model) {
    cellData_ = model;
    infoLabel_->setText(model.title);
    applyLook();
    setNeedsLayout();
}

void DownSheetCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    // (55 - 20) / 2 = 17.5, so the title fills 17.5 to 37.5 of the row.
    const double y = (kRowHeight - kTitleHeight) / 2;
    if (cellData_.icon.empty()) {
        // The frame is emptied because the cell may last have shown a model with an icon.
        leftView_->setFrame(ui::Rect());
        infoLabel_->setFrame(ui::Rect(0, y, bounds().width(), kTitleHeight));
        infoLabel_->setTextAlignment(ui::TextAlignment::Center);
    } else {
        // On a screen 320 wide the icon runs from 96 to 123 and the title from 138 to 278.
        leftView_->setFrame(ui::Rect(0.3 * ui::Screen::bounds().width(), y, 27, 17));
        infoLabel_->setFrame(ui::Rect(leftView_->frame().maxX() + 15, y, 140, kTitleHeight));
        infoLabel_->setTextAlignment(ui::TextAlignment::Left);
    }
}

void DownSheetCell::setSelected(bool selected, bool animated) {
    ui::TableViewCell::setSelected(selected, animated);
    applyLook();
}

void DownSheetCell::applyLook() {
    const bool on = isSelected();
    setBackgroundColor(on ? kSelectedBackground : ui::Color::whiteColor());
    contentView()->setBackgroundColor(on ? kSelectedBackground : ui::Color::whiteColor());
    leftView_->setImage(ui::Image::named(on ? cellData_.icon_on : cellData_.icon));
    infoLabel_->setTextColor(on ? ui::Color::whiteColor() : ui::Color::black());
}
