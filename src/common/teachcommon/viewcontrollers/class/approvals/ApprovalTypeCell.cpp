/*
 * Supplies picture rows in two steps: dequeue() gives a row with its fixed look, then fill() puts
 * in the title and picture.
 */
#include "src/common/teachcommon/viewcontrollers/class/approvals/ApprovalTypeCell.h"

#include "platform/ui/controls/Label.h"

namespace ApprovalTypeCell {

std::shared_ptr<PictureCell> dequeue(ui::TableView& table, const std::string& identifier,
                                     ui::Color titleColor, int fontSize) {
    // A reused row keeps the colour and font size it was made with. The arguments are not applied
    // again, so two looks in one table need two identifiers.
    if (auto cell = PictureCell::reused(table, identifier)) return cell;
    auto cell =
        ui::View::create<PictureCell>(ui::TableViewCellStyle::Subtitle, identifier, ui::Rect(10, 10, 25, 25));
    cell->textLabel()->setTextColor(titleColor);
    cell->textLabel()->setFont(ui::Font::systemFont(fontSize));
    cell->textLabel()->setNumberOfLines(1);
    cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    return cell;
}

void fill(PictureCell& cell, const std::string& title, const core::Value& imagepath) {
    cell.textLabel()->setText(title);
    cell.showPicture(imagepath);
}

}  // namespace ApprovalTypeCell
