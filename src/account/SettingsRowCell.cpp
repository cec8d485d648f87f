/*
 * Creates every control a settings row may need in didCreate. Nothing here hides the size label or
 * the switch, so the code that fills the row has to choose between them.
 */
#include "src/account/SettingsRowCell.h"

#include "platform/ui/base/Screen.h"
#include "src/common/help/UIColorCommon.h"
#include "src/common/help/ViewFactories.h"

SettingsRowCell::SettingsRowCell(const std::string& identifier, std::function<void(ui::Switch&)> onSwitch)
    : ui::TableViewCell(ui::TableViewCellStyle::Value1, identifier), onSwitch_(std::move(onSwitch)) {}

void SettingsRowCell::didCreate() {
    ui::TableViewCell::didCreate();
    const double width = ui::Screen::bounds().width();
    textLabel()->setTextColor(UIColorCommon::colorWithHexString("#646464"));
    textLabel()->setFont(ui::Font::systemFont(16));
    detailTextLabel()->setFont(ui::Font::systemFont(17));
    setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    // On a width of 375 the label covers 285 to 355 and the switch 305 to 356, so the two overlap
    // if both are visible.
    size_ = createLabel(this, "", UIColorCommon::colorWithHexString("#9a9a9a"), ui::Font::systemFont(13),
                        ui::TextAlignment::Right, ui::Rect(width - 90, 0, 70, 46));
    reminder_ = ui::View::create<ui::Switch>(ui::Rect(width - 70, 7, 51, 31));
    // Holds a copy of the callback rather than the cell; an empty callback is ignored.
    reminder_->addTarget(ui::ControlEventValueChanged, [onSwitch = onSwitch_](ui::Switch& sender) {
        if (onSwitch) onSwitch(sender);
    });
    addSubview(reminder_);
}
