/*
 * Places an application row by fixed frames and measures the height it needs. didCreate puts four
 * labels and a line on the content view, so it has to run before setData, which fills the labels
 * and moves the date under the measured text. getHeight repeats that measuring on a separate
 * label. Both go through styleContent, contentWidth and contentHeight; a font, line limit or width
 * changed on one side alone would make rows too tall or cut them off.
 */
#include "src/common/teachcommon/viewcontrollers/class/approvals/myThingTableViewCell.h"

#include "platform/ui/base/Screen.h"
#include "src/common/help/UIColorCommon.h"
#include "src/common/help/UILabelStringFrame.h"
#include "src/common/help/ViewFactories.h"
#include "src/common/teachcommon/viewcontrollers/class/approvals/ApprovalStates.h"

namespace {

constexpr double kDateGap = 5;
constexpr double kDateHeight = 20;
constexpr double kBottomMargin = 10;
constexpr int kFontSize = 14;

// Leaves 15 points on each side: a 320-point screen gives 290. It reads the screen, not the cell,
// so the static getHeight can use it too.
double contentWidth() {
    return ui::Screen::bounds().width() - 30;
}

// The content label as a row lays it out: at most two lines at the row's width.
void styleContent(ui::Label& label) {
    label.setFont(ui::Font::systemFont(kFontSize));
    label.setNumberOfLines(2);
}

// The measured height of the text plus the room the label keeps around it.
double contentHeight(ui::Label& label) {
    return UILabelStringFrame::contentSize(label).height + 3;
}

}  // namespace

myThingTableViewCell::myThingTableViewCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier) {}

void myThingTableViewCell::didCreate() {
    ui::TableViewCell::didCreate();
    const double width = ui::Screen::bounds().width();
    const ui::Color dark = UIColorCommon::colorWithHexString("#333333");
    const ui::Font font = ui::Font::systemFont(kFontSize);
    ui::View* content = contentView();
    labelThingType_ =
        createLabel(content, "", dark, font, ui::TextAlignment::Left, ui::Rect(15, 15, 120, 20));
    // The right edge falls at width - 105 + 90 = width - 15, mirroring the left margin.
    labelAgree_ =
        createLabel(content, "", dark, font, ui::TextAlignment::Right, ui::Rect(width - 105, 15, 90, 20));
    createLineView(content, ui::Rect(0, 45, width, 0.5));
    labelContent_ = createLabel(content, "", dark, font, ui::TextAlignment::Left,
                                ui::Rect(15, kContentTop, contentWidth(), 30));
    styleContent(*labelContent_);
    labelDate_ = createLabel(content, "", UIColorCommon::colorWithHexString("#9b9b9b"), font,
                             ui::TextAlignment::Left, ui::Rect(15, 85, contentWidth(), kDateHeight));
}

void myThingTableViewCell::setData(const core::Value& row) {
    labelThingType_->setText("[" + row["typename"].toString() + "]");
    const std::string status = row["status"].toString();
    labelAgree_->setText(ApprovalStates::applicationText(status));
    labelAgree_->setTextColor(ApprovalStates::applicationColor(status));

    labelContent_->setText(row["content"].toString());
    ui::Rect frame = labelContent_->frame();
    // The width is set before measuring so that the label has the row's width when contentHeight
    // reads it; the second setFrame then adds the height.
    frame.size.width = contentWidth();
    labelContent_->setFrame(frame);
    frame.size.height = contentHeight(*labelContent_);
    labelContent_->setFrame(frame);

    labelDate_->setText(row["datetime"].toString());
    ui::Rect date = labelDate_->frame();
    // With text measured at 34 the label is 37 high and ends at 92, so the date starts at 97.
    date.origin.y = frame.maxY() + kDateGap;
    labelDate_->setFrame(date);
}

double myThingTableViewCell::getHeight(const core::Value& row) {
    // Measured on a label of its own, so one row's height never depends on another row.
    auto label = ui::View::create<ui::Label>(ui::Rect(15, kContentTop, contentWidth(), 30));
    styleContent(*label);
    label->setText(row["content"].toString());
    // For the same text of 34 this gives 55 + 37 + 5 + 20 + 10 = 127: the date ends at 117 and 10
    // points stay free below it.
    return kContentTop + contentHeight(*label) + kDateGap + kDateHeight + kBottomMargin;
}
