/*
 * Creates the row's field and button in didCreate, from the delegate and callback that the
 * constructor kept. showUseButton then adapts the same two controls to whichever row the cell
 * serves, so it needs didCreate to have run.
 */
#include "src/account/ProfileFieldCell.h"

#include "platform/ui/base/Screen.h"
#include "src/common/help/UIColorCommon.h"
#include "src/common/help/ViewFactories.h"

namespace {
constexpr double kUseButtonWidth = 50;
}  // namespace

ProfileFieldCell::ProfileFieldCell(const std::string& identifier, ui::TextFieldDelegate* fieldDelegate,
                                   std::function<void()> onUse)
    : ui::TableViewCell(ui::TableViewCellStyle::Subtitle, identifier),
      fieldDelegate_(fieldDelegate),
      onUse_(std::move(onUse)) {}

void ProfileFieldCell::didCreate() {
    ui::TableViewCell::didCreate();
    setAccessoryType(ui::TableViewCellAccessoryType::None);
    textLabel()->setTextColor(UIColorCommon::colorWithHexString("#646464"));
    textLabel()->setFont(ui::Font::systemFont(16));
    const double width = ui::Screen::bounds().width();
    field_ = createTextField(contentView(), fieldDelegate_, core::Value(""), ui::KeyboardType::Default,
                             ui::TextAlignment::Left, ui::Rect(93, 8, width - 103, 30), 0);
    field_->setFont(textLabel()->font());
    use_ = createButton(
        contentView(), "", "",
        [onUse = onUse_](ui::Button&) {
            if (onUse) onUse();
        },
        "使用", ui::Rect(width - kUseButtonWidth, 8, 40, 30));
    use_->setTitleColor(UIColorCommon::colorWithHexString("#0689bf"), ui::ControlStateNormal);
    use_->setHidden(true);
}

void ProfileFieldCell::showUseButton(bool shown) {
    use_->setHidden(!shown);
    const double width = ui::Screen::bounds().width();
    // On a width of 375 the field is 272 wide and ends at 365; with the button shown it is 222
    // wide and ends at 315, ten short of the button at 325.
    field_->setFrame(ui::Rect(93, 8, width - 103 - (shown ? kUseButtonWidth : 0), 30));
}
