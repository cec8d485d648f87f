#include "src/posts/community/themeShowTableViewCell.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/base/Screen.h"
#include "src/common/controllers/registerLogInCommonUI.h"
#include "src/common/help/UIImageViewRemote.h"
#include "src/common/help/UIItemHelpers.h"
#include "src/common/help/UIViewAdditions.h"
#include "src/common/help/ViewFactories.h"

namespace {

using V = UIViewAdditions;

constexpr double kTitleLeft = 87;
constexpr double kNameWidth = 100;
constexpr double kLikesWidth = 90;
constexpr double kBadgeSide = 23;
// Between the title or the author and what stands to their right.
constexpr double kGap = 8;
// From the author's line to the replies' line under it.
constexpr double kLineStep = 20;

struct BadgeLook {
    const char* text;
    const char* colour;
    const char* key;
};

constexpr std::array<BadgeLook, themeShowTableViewCell::kBadgeCount> kBadges{{
    {"图", "#d3d3d3", "ispic"},
    {"精", "#4DB283", "isessence"},
    {"火", "#da0000", "ishot"},
}};

}  // namespace

bool themeShowTableViewCell::stacksReplies() {
    return ui::Screen::bounds().width() < kOneLineWidth;
}

themeShowTableViewCell::themeShowTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {}

void themeShowTableViewCell::didCreate() {
    ui::TableViewCell::didCreate();
    const double w = ui::Screen::bounds().width();
    ui::View* content = contentView();

    _viewHeader = createImageView(content, "", ui::Rect(15, 15, 60, 60));
    _viewHeader->setBackgroundColor(ui::Color::clear());
    _viewHeader->setCornerRadius(30);
    _viewHeader->setClipsToBounds(true);

    _labelTitle = createLabel(content, "", C("#343434"), systemFont(16), ui::TextAlignment::Left,
                              ui::Rect(kTitleLeft, 15, w - kTitleLeft, 40));
    _labelTitle->setNumberOfLines(2);
    _labelTeacherName = createLabel(content, "", C("#999999"), systemFont(15), ui::TextAlignment::Left,
                                    ui::Rect(kTitleLeft, V::bottom(*_labelTitle) + 3, kNameWidth, 15));

    auto weak = weakSelf<themeShowTableViewCell>();
    btnZan = createButton(
        content, "", "",
        [weak](ui::Button&) {
            if (auto self = weak.lock()) self->zan();
        },
        "", ui::Rect(0, V::top(*_labelTeacherName) + 3, kLikesWidth, 15));
    btnZan->setTitleColor(C("#999999"), ui::ControlStateNormal);
    btnZan->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Right);
    btnZan->titleLabel().setFont(systemFont(15));

    _labelOthInfo = createLabel(content, "", C("#999999"), systemFont(15), ui::TextAlignment::Left,
                                ui::Rect(0, V::top(*_labelTeacherName), 20, V::height(*_labelTeacherName)));

    for (std::size_t i = 0; i < kBadgeCount; ++i) {
        _arrayIcon[i] =
            createLabel(content, kBadges[i].text, C("#ffffff"), systemFont(17), ui::TextAlignment::Center,
                        ui::Rect(0, V::top(*_viewHeader) + 10, kBadgeSide, kBadgeSide));
        _arrayIcon[i]->setBackgroundColor(C(kBadges[i].colour));
    }
}

void themeShowTableViewCell::setData(const core::Value& row) {
    netdata_ = row;
    _labelTeacherName->setText(row["username"].description());

    std::string title = row["title"].toString();
    // One leading line break only: the app has always dropped just the first.
    if (!title.empty() && title.front() == '\n') title.erase(0, 1);
    _labelTitle->setText(title);

    _labelOthInfo->setText("  " + row["reply"].description() + "回复 " + row["datetime"].description());
    const ui::Size fit =
        _labelOthInfo->sizeThatFits(ui::Size{ui::Screen::bounds().width(), V::height(*_labelOthInfo)});
    V::setWidth(*_labelOthInfo, std::ceil(fit.width));
    V::setRight(*_labelOthInfo, ui::Screen::bounds().width() - 20);
    V::setTop(*_labelOthInfo, V::top(*_labelTeacherName) + (stacksReplies() ? kLineStep : 0));

    showLikes();
    UIImageViewRemote::setImageWithString(*_viewHeader, row["headphoto"]);
    placeBadges();

    const bool marked = row["isessence"].toString() == "1" || row["ishot"].toString() == "1";
    _labelTitle->setTextColor(C(marked ? "#dc0019" : "#343434"));
}

void themeShowTableViewCell::showLikes() {
    btnZan->setTitle("(" + netdata_["assist"].description() + ")", ui::ControlStateNormal);
    registerLogInCommonUI::setZanBtnImage(netdata_, *btnZan);
    // The author's name ends before the likes begin, however long either is; where the name
    // needs the room, the button is no wider than its likes, so a tap on the name likes nothing.
    const double likesWidth = std::ceil(btnZan->sizeThatFits({0, 0}).width);
    // Stacked, the likes end the author's line and the replies stand under them.
    const double right = stacksReplies() ? ui::Screen::bounds().width() - 20 : V::left(*_labelOthInfo);
    const double room = right - std::min(likesWidth, kLikesWidth) - kGap - kTitleLeft;
    V::setWidth(*btnZan, room < kNameWidth ? std::min(likesWidth, kLikesWidth) : kLikesWidth);
    V::setRight(*btnZan, right);
    V::setTop(*btnZan, V::top(*_labelTeacherName));
    V::setWidth(*_labelTeacherName, std::clamp(room, 0.0, kNameWidth));
}

void themeShowTableViewCell::placeBadges() {
    double position = ui::Screen::bounds().width() - 35;
    for (std::size_t i = kBadgeCount; i-- > 0;) {
        ui::Label& badge = *_arrayIcon[i];
        // Only the text "0" hides a badge; a missing value shows it.
        badge.setHidden(netdata_[kBadges[i].key].toString() == "0");
        if (!badge.isHidden()) {
            V::setLeft(badge, position);
            position -= V::width(badge) + kGap;
        }
        badge.setCornerRadius(5);
        badge.setClipsToBounds(true);
    }
    // The title ends a gap before the leftmost badge shown (12 before the edge when none is).
    V::setWidth(*_labelTitle, position + kBadgeSide - kTitleLeft);
}

void themeShowTableViewCell::zan() {
    auto weak = weakSelf<themeShowTableViewCell>();
    registerLogInCommonUI::zanBtnClicked(btnZan, netdata_, "assisttopic", [weak] {
        // The cell may show another row by now: it shows its own again.
        if (auto self = weak.lock()) self->showLikes();
    });
}
