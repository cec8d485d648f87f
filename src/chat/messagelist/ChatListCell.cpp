#include "src/chat/messagelist/ChatListCell.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/base/Font.h"
#include "platform/ui/base/Screen.h"
#include "platform/ui/controls/ImageView.h"
#include "src/common/help/UIImageViewRemote.h"
#include "src/common/help/ViewFactories.h"

namespace {

const ui::Color kLineColour = ui::Color::rgb255(207, 210, 213).withAlpha(0.7);
constexpr double kTextLeft = 65;
constexpr double kDetailWidth = 175;
constexpr double kRightInset = 20;
constexpr double kGap = 8;

}  // namespace

ChatListCell::ChatListCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Value1, std::move(reuseIdentifier)) {}

void ChatListCell::didCreate() {
    ui::TableViewCell::didCreate();
    const double w = ui::Screen::bounds().width();
    ui::View* content = contentView();
    textLabel()->setBackgroundColor(ui::Color::clear());
    detailLabel_ = createLabel(content, "", ui::Color::lightGray(), ui::Font::systemFont(15),
                               ui::TextAlignment::Left, ui::Rect(65, 30, 175, 20));
    detailLabel_->setBackgroundColor(ui::Color::clear());
    timeLabel_ = createLabel(content, "", ui::Color::darkGray(), ui::Font::systemFont(13),
                             ui::TextAlignment::Right, ui::Rect(w - 100, 33, 80, 16));
    timeLabel_->setBackgroundColor(ui::Color::clear());
    unreadLabel_ = createLabel(content, "", ui::Color::white(), ui::Font::systemFont(13),
                               ui::TextAlignment::Center, ui::Rect(45, 0, 20, 20));
    unreadLabel_->setBackgroundColor(ui::Color::red());
    unreadLabel_->setCornerRadius(10);
    unreadLabel_->setClipsToBounds(true);
    unreadLabel_->setHidden(true);
    lineView_ = createColorView(content, kLineColour, ui::Rect(0, 0, content->bounds().width(), 1));
}

void ChatListCell::setImageURL(const std::string& url) {
    imageURL_ = url;
    loadPicture();
}

void ChatListCell::setPlaceholderImage(ui::ImagePtr image) {
    placeholderImage_ = std::move(image);
    loadPicture();
}

void ChatListCell::loadPicture() {
    // An empty address shows the placeholder, and a reused cell never keeps another row's picture.
    imageView()->setImage(placeholderImage_);
    UIImageViewRemote::setImageWithString(*imageView(), core::Value(imageURL_), placeholderImage_);
}

void ChatListCell::setName(const std::string& name) {
    name_ = name;
    textLabel()->setText(name);
}

void ChatListCell::setDetailMsg(const std::string& text) {
    detailLabel_->setText(text);
}

void ChatListCell::setTime(const std::string& text) {
    timeLabel_->setText(text);
}

void ChatListCell::setUnreadCount(long count) {
    unreadCount_ = count;
    setNeedsLayout();
}

int ChatListCell::badgeFontSize(long count) {
    if (count == 9 || count >= 99) return 10;
    return count >= 10 ? 12 : 13;
}

void ChatListCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    imageView()->setFrame(ui::Rect(10, 7, 45, 45));
    const ui::Rect content = contentView()->bounds();
    textLabel()->setFrame(
        ui::Rect(kTextLeft, 7, std::min(250.0, content.width() - kTextLeft - kRightInset), 20));
    // The date keeps its place at the right; the preview ends a gap before it, however narrow the
    // screen and however long the date.
    const double timeWidth = std::ceil(timeLabel_->sizeThatFits({0, 0}).width);
    const double timeLeft = content.width() - kRightInset - timeWidth;
    timeLabel_->setFrame(ui::Rect(timeLeft, 33, timeWidth, 16));
    detailLabel_->setFrame(
        ui::Rect(kTextLeft, 30, std::clamp(timeLeft - kGap - kTextLeft, 0.0, kDetailWidth), 20));
    lineView_->setFrame(ui::Rect(0, content.height() - 1, content.width(), 1));
    if (unreadCount_ < 1) {
        unreadLabel_->setHidden(true);
        return;
    }
    unreadLabel_->setHidden(false);
    unreadLabel_->setText(std::to_string(unreadCount_));
    unreadLabel_->setFont(ui::Font::systemFont(badgeFontSize(unreadCount_)));
    // A count too wide for the circle makes it a pill, growing over the picture to its left.
    constexpr double kBadgeRight = 65, kBadgeSide = 20, kPadding = 6;
    const double width = std::max(kBadgeSide, std::ceil(unreadLabel_->sizeThatFits({0, 0}).width) + kPadding);
    unreadLabel_->setFrame(ui::Rect(kBadgeRight - width, 0, width, kBadgeSide));
    contentView()->bringSubviewToFront(unreadLabel_.get());
}

void ChatListCell::setSelected(bool selected, bool animated) {
    ui::TableViewCell::setSelected(selected, animated);
    restoreBadgeColour();
}

void ChatListCell::setHighlighted(bool highlighted, bool animated) {
    ui::TableViewCell::setHighlighted(highlighted, animated);
    restoreBadgeColour();
}

void ChatListCell::restoreBadgeColour() {
    if (unreadLabel_ && !unreadLabel_->isHidden()) unreadLabel_->setBackgroundColor(ui::Color::red());
}
