#include "src/common/teachcommon/viewcontrollers/class/approvals/ApprovalTypeCell.h"

#include "platform/ui/controls/ImageView.h"
#include "src/common/help/UIImageViewRemote.h"
#include "src/common/help/UIItemHelpers.h"
#include "src/common/help/ViewFactories.h"

namespace ApprovalTypeCell {
namespace {

// Keeps the cell's own image room, so the title starts right of the icon.
const ui::ImagePtr& blankIcon() {
    static const ui::ImagePtr image = drewImage(ui::Color::clear(), {25, 25});
    return image;
}

}  // namespace

ui::TableViewCellPtr dequeue(ui::TableView& table, const std::string& identifier, ui::Color titleColor,
                             int fontSize) {
    auto cell = table.dequeueReusableCell(identifier);
    if (cell) return cell;
    cell = ui::View::create<ui::TableViewCell>(ui::TableViewCellStyle::Subtitle, identifier);
    cell->textLabel()->setTextColor(titleColor);
    cell->textLabel()->setFont(ui::Font::systemFont(fontSize));
    cell->textLabel()->setNumberOfLines(1);
    cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    auto icon = createImageView(cell->contentView(), "", ui::Rect(10, 10, 25, 25));
    icon->setTag(kIconTag);
    cell->imageView()->setImage(blankIcon());
    return cell;
}

void fill(ui::TableViewCell& cell, const std::string& title, const core::Value& imagepath) {
    cell.textLabel()->setText(title);
    if (auto* icon = dynamic_cast<ui::ImageView*>(cell.contentView()->viewWithTag(kIconTag))) {
        icon->setImage(nullptr);
        UIImageViewRemote::setImageWithString(*icon, imagepath);
    }
}

}  // namespace ApprovalTypeCell
