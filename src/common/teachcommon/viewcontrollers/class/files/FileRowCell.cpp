#include "src/common/teachcommon/viewcontrollers/class/files/FileRowCell.h"

#include <algorithm>

#include "platform/ui/controls/Label.h"

namespace {
constexpr double kGap = 8;
}  // namespace

FileRowCell::FileRowCell(std::string reuseIdentifier, long buttonTag)
    : ui::TableViewCell(ui::TableViewCellStyle::Subtitle, std::move(reuseIdentifier)),
      buttonTag_(buttonTag) {}

void FileRowCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    // Among the content's subviews: the content view's own tag is the row's index.
    const auto& subviews = contentView()->subviews();
    const auto button = std::find_if(subviews.begin(), subviews.end(),
                                     [this](const auto& v) { return v->tag() == buttonTag_; });
    if (button == subviews.end()) return;
    for (ui::Label* label : {textLabel(), detailTextLabel()}) {
        ui::Rect frame = label->frame();
        frame.size.width = std::clamp((*button)->frame().minX() - kGap - frame.minX(), 0.0, frame.width());
        label->setFrame(frame);
    }
}
