#include "src/posts/IconTitleRow.h"

#include "platform/ui/base/Screen.h"
#include "src/common/help/UIImageViewRemote.h"
#include "src/common/help/UIItemHelpers.h"
#include "src/common/help/UIViewAdditions.h"
#include "src/common/help/ViewFactories.h"

namespace {

constexpr double kLineHeight = 16;

}  // namespace

ui::TableViewCellPtr IconTitleRow::dequeue(ui::TableView& table, const std::string& identifier) {
    if (auto cell = table.dequeueReusableCell(identifier)) return cell;
    auto cell = ui::View::create<ui::TableViewCell>(ui::TableViewCellStyle::Subtitle, identifier);
    const double w = ui::Screen::bounds().width();
    ui::View* content = cell->contentView();
    createImageView(content, "", ui::Rect(20, 12, 60, 60))->setTag(kIconTag);
    auto title = createLabel(content, "", C("#343434"), ui::Font::systemFont(18), ui::TextAlignment::Left,
                             ui::Rect(100, 18, w - 100, 18));
    title->setTag(kTitleTag);
    // One line each, under the name where its two lines always stood.
    const double top = UIViewAdditions::bottom(*title) + 1;
    for (const long tag : {kTextTag, kDetailTag}) {
        auto line =
            createLabel(content, "", C("#9e9e9e"), ui::Font::systemFont(13), ui::TextAlignment::Left,
                        ui::Rect(100, top + (tag == kTextTag ? 0 : kLineHeight), w - 100, kLineHeight));
        line->setTag(tag);
    }
    return cell;
}

void IconTitleRow::fill(ui::TableViewCell& cell, const core::Value& imagepath, const std::string& title,
                        const std::string& text, const std::string& detail) {
    UIImageViewRemote::setImageWithString(icon(cell), imagepath);
    IconTitleRow::title(cell).setText(title);
    IconTitleRow::text(cell).setText(text);
    IconTitleRow::detail(cell).setText(detail);
}

ui::ImageView& IconTitleRow::icon(ui::TableViewCell& cell) {
    return *static_cast<ui::ImageView*>(cell.contentView()->viewWithTag(kIconTag));
}

ui::Label& IconTitleRow::title(ui::TableViewCell& cell) {
    return *static_cast<ui::Label*>(cell.contentView()->viewWithTag(kTitleTag));
}

ui::Label& IconTitleRow::text(ui::TableViewCell& cell) {
    return *static_cast<ui::Label*>(cell.contentView()->viewWithTag(kTextTag));
}

ui::Label& IconTitleRow::detail(ui::TableViewCell& cell) {
    return *static_cast<ui::Label*>(cell.contentView()->viewWithTag(kDetailTag));
}
