/*
 * Builds the row's views once, empty, in didCreate and writes a server record into them in fill.
 * The picture takes the left 100 points and the time and creator share a 90-point column at the
 * right, with the text between them.
 */
#include "src/common/teachcommon/viewcontrollers/class/meetings/meetingListCell.h"

#include "platform/ui/base/Screen.h"
#include "src/common/help/UIImageViewRemote.h"
#include "src/common/help/UIItemHelpers.h"
#include "src/common/help/ViewFactories.h"

meetingListCell::meetingListCell(const std::string& identifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Subtitle, identifier) {}

void meetingListCell::didCreate() {
    ui::TableViewCell::didCreate();
    const double w = ui::Screen::bounds().width();
    ui::View* content = contentView();
    picture_ = createImageView(content, "", ui::Rect(20, 12, 60, 60));
    title_ = createLabel(content, "", C("#343434"), ui::Font::systemFont(18), ui::TextAlignment::Left,
                         ui::Rect(100, 18, w - 100, 18));
    // Ends where the right column begins: on a 320-point screen it runs from 100 to 230, and time_
    // starts at 320 - 90 = 230.
    text_ = createLabel(content, "", C("#9e9e9e"), ui::Font::systemFont(13), ui::TextAlignment::Left,
                        ui::Rect(100, 36, w - 190, 40));
    text_->setNumberOfLines(2);
    time_ = createLabel(content, "", C("#9e9e9e"), ui::Font::systemFont(13), ui::TextAlignment::Right,
                        ui::Rect(w - 90, 36, 80, 18));
    creator_ = createLabel(content, "", C("#9e9e9e"), ui::Font::boldSystemFont(13), ui::TextAlignment::Right,
                           ui::Rect(w - 90, 54, 80, 18));
}

// Sets all four labels on each call, so a reused cell keeps no text from its earlier row.
void meetingListCell::fill(const core::Value& row) {
    UIImageViewRemote::setImageWithString(*picture_, row["imagepath"]);
    title_->setText(row["title"].toString());
    text_->setText(row["content"].description());
    time_->setText(row["datetime"].toString());
    creator_->setText(row["username"].toString());
}
