/*
 * Builds one list row in two stages: creation sets fonts, colours and the button once, and each
 * fill then puts in a file's values. The button's action reads the row number stored by the latest
 * fill, so a reused cell reports the row it now shows.
 */
#include "src/common/teachcommon/viewcontrollers/class/files/FileRowCell.h"

#include <algorithm>

#include "platform/ui/base/Screen.h"
#include "platform/ui/controls/Label.h"
#include "src/common/help/UIColorCommon.h"
#include "src/common/help/ViewFactories.h"

namespace {
constexpr double kGap = 8;
}  // namespace

FileRowCell::FileRowCell(const std::string& identifier, std::function<void(long row)> onButton)
    : PictureCell(ui::TableViewCellStyle::Subtitle, identifier, ui::Rect(10, 10, 60, 60)),
      onButton_(std::move(onButton)) {}

void FileRowCell::didCreate() {
    PictureCell::didCreate();
    textLabel()->setFont(ui::Font::systemFont(17));
    textLabel()->setTextColor(UIColorCommon::colorWithHexString("#333333"));
    detailTextLabel()->setTextColor(UIColorCommon::colorWithHexString("#666666"));
    picture().setContentMode(ui::ContentMode::AspectFill);
    picture().setClipsToBounds(true);
    auto weak = weakSelf<FileRowCell>();
    button_ = createButton(
        contentView(), "", "",
        [weak](ui::Button&) {
            // The cell owns the button and the button keeps this action, so a strong pointer here
            // would keep both alive for ever.
            auto cell = weak.lock();
            if (cell && cell->onButton_) cell->onButton_(cell->row_);
        },
        "", ui::Rect(ui::Screen::bounds().width() - 60, 25, 50, 30));
}

void FileRowCell::fill(long row, const core::Value& file) {
    row_ = row;
    textLabel()->setText(file["name"].toString());
    detailTextLabel()->setText(file["size"].toString() + "    " + file["datetime"].toString());
    showPicture(file["imagepath"]);
    const bool fresh = file["status"].toString() == "0";
    button_->setImage(ui::Image::named(fresh ? "file_to_down" : "file_had_down"), ui::ControlStateNormal);
}

void FileRowCell::layoutSubviews() {
    PictureCell::layoutSubviews();
    for (ui::Label* label : {textLabel(), detailTextLabel()}) {
        ui::Rect frame = label->frame();
        // The labels only ever shrink. On a screen 375 wide the button starts at 315, so a label
        // starting at 80 gets at most 315 - 8 - 80 = 227; the lower bound 0 prevents a negative
        // width.
        frame.size.width = std::clamp(button_->frame().minX() - kGap - frame.minX(), 0.0, frame.width());
        label->setFrame(frame);
    }
}
