/*
 * Builds the row's parts once in didCreate(), then lets fill() set the title and marker picture as
 * often as the row is reused.
 */
#include "src/common/teachcommon/viewcontrollers/class/approvals/ApprovalChoiceCell.h"

#include "platform/ui/base/Screen.h"
#include "platform/ui/controls/Label.h"
#include "src/common/help/UIColorCommon.h"
#include "src/common/help/ViewFactories.h"

ApprovalChoiceCell::ApprovalChoiceCell(const std::string& identifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Value1, identifier) {}

void ApprovalChoiceCell::didCreate() {
    ui::TableViewCell::didCreate();
    textLabel()->setTextColor(UIColorCommon::colorWithHexString("#686868"));
    textLabel()->setFont(ui::Font::systemFont(15));
    // On a 60-point row the 23-point marker starts at 18.5 and leaves 18.5 below it, so it sits in
    // the middle.
    marker_ =
        createImageView(contentView(), "", ui::Rect(ui::Screen::bounds().width() - 50, 30 - 11.5, 23, 23));
}

void ApprovalChoiceCell::fill(const std::string& title, bool chosen) {
    textLabel()->setText(title);
    marker_->setImage(ui::Image::named(chosen ? "select" : "unselect"));
}
