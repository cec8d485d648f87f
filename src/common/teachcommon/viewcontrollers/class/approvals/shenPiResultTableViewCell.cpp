#include "src/common/teachcommon/viewcontrollers/class/approvals/shenPiResultTableViewCell.h"

#include "platform/core/Strings.h"
#include "src/common/help/UIImageViewRemote.h"
#include "src/common/help/UIItemHelpers.h"
#include "src/common/help/ViewFactories.h"
#include "src/common/teachcommon/viewcontrollers/class/approvals/ApprovalStates.h"

namespace {

constexpr double kRowMiddle = 27.5;

}  // namespace

shenPiResultTableViewCell::shenPiResultTableViewCell(ui::TableViewCellStyle style,
                                                     const std::string& reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier) {}

void shenPiResultTableViewCell::didCreate() {
    ui::TableViewCell::didCreate();
    ui::View* content = contentView();
    v1_ = createImageView(content, "", ui::Rect(15, kRowMiddle - 9, 18, 18));
    v2_ = createImageView(content, "", ui::Rect(v1_->frame().maxX() + 10, kRowMiddle - 17.5, 35, 35));
    labelName_ = createLabel(content, "", ui::Color::black(), ui::Font::systemFont(15),
                             ui::TextAlignment::Left, ui::Rect(v2_->frame().maxX() + 10, 0, 200, 55));
    labelName_->setNumberOfLines(0);
    detailTextLabel()->setFont(ui::Font::systemFont(13));
}

void shenPiResultTableViewCell::setData(const core::Value& approver) {
    const auto state = ApprovalStates::approverState(approver["status"].toString());
    v1_->setImage(state ? ui::Image::named(state->icon) : nullptr);
    UIImageViewRemote::setImageWithString(*v2_, approver["headphoto"]);
    const std::string name = approver["username"].toString();
    ui::AttributedString text(state ? name + " " + state->word : name);
    if (state) {
        const std::size_t start = core::utf16Length(name) + 1;
        colorAttributedRange(&text, state->color, ui::TextRange{start, core::utf16Length(state->word)});
    }
    labelName_->setAttributedText(text);
    detailTextLabel()->setText(approver["datetime"].toString());
}
