/*
 * Lays out a table row with an icon on the left and three stacked labels beside it, plus a badge
 * that is created when first needed. The subviews are made once in didCreate at fixed places, and
 * fill then replaces their contents each time the row is used. fill leaves the badge alone, so a
 * list that shows counts has to call setBadge for each row it fills, with an empty string where
 * there is no count; otherwise a reused row keeps its earlier number.
 */
#include "src/posts/IconTitleRow.h"

#include "platform/ui/base/Screen.h"
#include "src/common/help/UIImageViewRemote.h"
#include "src/common/help/UIItemHelpers.h"
#include "src/common/help/UIViewAdditions.h"
#include "src/common/help/ViewFactories.h"

namespace {

constexpr double kLineHeight = 16;

}  // namespace

IconTitleRow::IconTitleRow(const std::string& identifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Subtitle, identifier) {}

void IconTitleRow::didCreate() {
    ui::TableViewCell::didCreate();
    // Widths are taken from the screen, not from the cell: on a 320-point screen the labels are
    // 220 wide and end at the right edge.
    const double w = ui::Screen::bounds().width();
    ui::View* content = contentView();
    icon_ = createImageView(content, "", ui::Rect(20, 12, 60, 60));
    title_ = createLabel(content, "", C("#343434"), ui::Font::systemFont(18), ui::TextAlignment::Left,
                         ui::Rect(100, 18, w - 100, 18));
    // One line each, under the name where its two lines always stood.
    const double top = UIViewAdditions::bottom(*title_) + 1;
    // The title ends at 36, so this line starts at 37 and the detail line at 53, ending at 69.
    text_ = createLabel(content, "", C("#9e9e9e"), ui::Font::systemFont(13), ui::TextAlignment::Left,
                        ui::Rect(100, top, w - 100, kLineHeight));
    detail_ = createLabel(content, "", C("#9e9e9e"), ui::Font::systemFont(13), ui::TextAlignment::Left,
                          ui::Rect(100, top + kLineHeight, w - 100, kLineHeight));
}

std::shared_ptr<IconTitleRow> IconTitleRow::dequeue(ui::TableView& table, const std::string& identifier) {
    // The cast also covers a cell of another class queued under the same identifier: it is passed
    // over and a new row is made.
    if (auto cell = std::dynamic_pointer_cast<IconTitleRow>(table.dequeueReusableCell(identifier)))
        return cell;
    return ui::View::create<IconTitleRow>(identifier);
}

void IconTitleRow::fill(const core::Value& imagepath, const std::string& title, const std::string& text,
                        const std::string& detail) {
    UIImageViewRemote::setImageWithString(*icon_, imagepath);
    title_->setText(title);
    text_->setText(text);
    detail_->setText(detail);
}

void IconTitleRow::setBadge(const std::string& count) {
    if (!badge_) {
        // On the 60-point icon the badge starts at x 50 and y -5, so it sticks out 10 points to
        // the right and 5 above. The icon must therefore not clip its subviews.
        badge_ =
            createLabel(icon_.get(), "", C("#ffffff"), ui::Font::systemFont(10), ui::TextAlignment::Center,
                        ui::Rect(UIViewAdditions::width(*icon_) - 10, -5, 20, 15));
        badge_->setBackgroundColor(ui::Color::red());
        badge_->setCornerRadius(7.5);
        badge_->setClipsToBounds(true);
    }
    badge_->setText(count);
    badge_->setHidden(count.empty());
}
