/*
 * Lays out a file row once with fixed frames, then refills it from a record each time setData
 * runs. A tap on the tick goes to select(), which flips the button, writes the new state into the
 * record kept by setData and then notifies the delegate. The button is therefore the source of the
 * state, and the record follows it.
 */
#include "src/common/teachcommon/viewcontrollers/class/files/shopcarTableViewCell.h"

#include "platform/ui/base/Screen.h"
#include "src/common/help/UIColorCommon.h"
#include "src/common/help/ViewFactories.h"

shopcarTableViewCell::shopcarTableViewCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier) {}

void shopcarTableViewCell::didCreate() {
    ui::TableViewCell::didCreate();
    const double width = ui::Screen::bounds().width();
    ui::View* content = contentView();
    // The cell owns the button and the button keeps this handler, so a strong capture would hold
    // both in a cycle.
    auto weak = weakSelf<shopcarTableViewCell>();
    btnSelect_ = createButton(
        content, "unselect", "",
        [weak](ui::Button&) {
            if (auto self = weak.lock()) self->select();
        },
        "", ui::Rect(5, 20, 40, 40));
    btnSelect_->setImage(ui::Image::named("select"), ui::ControlStateSelected);
    btnSelect_->setImageEdgeInsets({5, 10, 0, 5});
    viewImage_ = createImageView(content, "", ui::Rect(50, 7.5, 65, 65));
    viewImage_->setContentMode(ui::ContentMode::AspectFill);
    // AspectFill lets a picture that is not square spill over its frame; clipping cuts it at the
    // 65 by 65 box.
    viewImage_->setClipsToBounds(true);
    labelTitle_ =
        createLabel(content, "", UIColorCommon::colorWithHexString("#333333"), ui::Font::systemFont(15),
                    ui::TextAlignment::Left, ui::Rect(123, 7.5, width - 131, 39));
    labelTitle_->setNumberOfLines(2);
    labelDetail_ =
        createLabel(content, "", UIColorCommon::colorWithHexString("#666666"), ui::Font::systemFont(15),
                    ui::TextAlignment::Left, ui::Rect(123, 51.5, width - 131, 15));
}

void shopcarTableViewCell::setData(const core::Value& record, const ui::ImagePtr& image) {
    goodsData_ = record;
    labelTitle_->setText(record["name"].toString());
    viewImage_->setImage(image);
    labelDetail_->setText(record["size"].toString() + "   " + record["CreationDate"].toString());
    // A reused row shows this record's tick, not the last one's.
    btnSelect_->setSelected(record["select"].toString() == "1");
}

void shopcarTableViewCell::select() {
    btnSelect_->setSelected(!btnSelect_->isSelected());
    // The record is written before the delegate is told, so a delegate that reads goodsData() in
    // update() finds the new tick.
    goodsData_.set("select", btnSelect_->isSelected() ? "1" : "0");
    if (auto* delegate = delegate_.get()) delegate->update();
}
