/*
 * Draws a feed row as a card whose upper part has fixed places and whose three counters are
 * measured and placed again for each row. setData stores the row and fills the labels, then
 * showCounts writes the counter titles from the stored row and ends with placeCounts, which needs
 * those titles to measure. A like goes through zan(), and its callback comes back to showCounts,
 * so the count and its width are refreshed together.
 */
#include "src/common/teachcommon/viewcontrollers/class/home/classTableViewCell.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/base/Screen.h"
#include "src/common/controllers/registerLogInCommonUI.h"
#include "src/common/help/UIItemHelpers.h"
#include "src/common/help/UIViewAdditions.h"
#include "src/common/help/ViewFactories.h"

namespace {

using V = UIViewAdditions;

// Both the least height of the text and the step from its top to the time line, so changing it
// moves the time and the counters too.
constexpr double kDetailHeight = 40;
constexpr double kLineSpacing = 4;

struct Badge {
    const char* text;
    const char* colour;
};

// Types other than "1" and "2", an empty one included, get the "通知" badge.
Badge badgeOf(const std::string& type) {
    if (type == "1") return {"公告", "#91c9f8"};
    if (type == "2") return {"动态", "#e66a9e"};
    return {"通知", "#6ed36d"};
}

}  // namespace

classTableViewCell::classTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {}

void classTableViewCell::didCreate() {
    ui::TableViewCell::didCreate();
    const double w = ui::Screen::bounds().width();
    ui::View* content = contentView();
    content->setBackgroundColor(C("#eeeeee"));

    viewWriteBg_ = createImageView(content, "", ui::Rect(0, 15, w, 140));
    viewWriteBg_->setBackgroundColor(ui::Color::white());
    // Image views ignore touches by default, and the counters are children of this one; without
    // this the like button would get no taps.
    viewWriteBg_->setUserInteractionEnabled(true);
    ui::View* card = viewWriteBg_.get();

    lableIcon_ = createLabel(card, "", ui::Color::white(), systemFont(12), ui::TextAlignment::Center,
                             ui::Rect(15, 10, 35, 25));
    lableIcon_->setCornerRadius(5);
    lableIcon_->setClipsToBounds(true);
    labelTitle_ = createLabel(card, "", C("#363636"), systemFont(16), ui::TextAlignment::Left,
                              ui::Rect(55, V::top(*lableIcon_), w - 65, V::height(*lableIcon_)));
    labelUserName_ = createLabel(card, "", C("#9e9e9e"), systemFont(14), ui::TextAlignment::Left,
                                 ui::Rect(15, V::bottom(*labelTitle_) + 5, w - 30, 20));
    const double detailTop = V::bottom(*labelUserName_) + 3.5;
    // Two lines of the text whatever the font's line height; the time keeps its place below.
    const double twoLines = std::max(kDetailHeight, 2 * systemFont(15).lineHeight() + kLineSpacing);
    // The height lies between 40 and 47. With a line height of 18, two lines need 2 * 18 + 4 = 40;
    // with 20 they need 44; with 22 they would need 48 and are held to 47. The text starts at 63.5
    // and the time at 110.5, exactly 47 lower, so the two cannot overlap.
    lableDetail_ = createLabel(card, "", C("#313131"), systemFont(15), ui::TextAlignment::Left,
                               ui::Rect(15, detailTop, w - 30, std::min(twoLines, kDetailHeight + 7)));
    lableDetail_->setNumberOfLines(2);
    lableTime_ = createLabel(card, "", C("#979797"), systemFont(14), ui::TextAlignment::Left,
                             ui::Rect(15, detailTop + kDetailHeight + 7, 90, 20));

    auto weak = weakSelf<classTableViewCell>();
    const double y = V::top(*lableTime_);
    // These counter frames are provisional: placeCounts replaces them as soon as a row is set.
    btnZan_ = createButton(
        card, "zan", "zan_black",
        [weak](ui::Button&) {
            if (auto self = weak.lock()) self->zan();
        },
        "", ui::Rect(w - 180 - 54, y, 60, 20));
    btnPinglun_ = createButton(card, "message", "", {}, "", ui::Rect(V::right(*btnZan_) + 18, y, 60, 20));
    btnQiandao_ = createButton(card, "", "", {}, "", ui::Rect(V::right(*btnPinglun_) + 18, y, 60, 20));
    for (ui::Button* button : {btnZan_.get(), btnPinglun_.get(), btnQiandao_.get()}) {
        button->setTitleColor(C("#979797"), ui::ControlStateNormal);
        button->titleLabel().setFont(systemFont(14));
    }
}

void classTableViewCell::setData(const core::Value& row) {
    labelTitle_->setText(row["title"].description());
    lableTime_->setText(row["datetime"].description());
    labelUserName_->setText(row["username"].description());
    // Must be stored before showCounts() below, which reads the counts from netData_ and not from
    // its caller.
    netData_ = row;
    // Content that is not a string shows as empty text, where description() would have printed
    // some form of it.
    ui::AttributedString detail(row["content"].isString() ? row["content"].str() : std::string());
    ui::ParagraphStyle spacing;
    spacing.lineSpacing = kLineSpacing;
    detail.addParagraphStyle(spacing, detail.wholeRange());
    lableDetail_->setAttributedText(detail);
    showCounts();
    const Badge badge = badgeOf(row["type"].toString());
    lableIcon_->setText(badge.text);
    lableIcon_->setBackgroundColor(C(badge.colour));
}

void classTableViewCell::showCounts() {
    btnZan_->setTitle("(" + netData_["assist"].description() + ")", ui::ControlStateNormal);
    registerLogInCommonUI::setZanBtnImage(netData_, *btnZan_);
    btnPinglun_->setTitle("(" + netData_["reply"].description() + ")", ui::ControlStateNormal);
    btnQiandao_->setTitle("签到(" + netData_["sign"].description() + ")", ui::ControlStateNormal);
    placeCounts();
}

void classTableViewCell::placeCounts() {
    // From the card's right edge leftwards, 18 apart, each 60 wide or as wide as its count needs;
    // where that would reach the time (a narrow screen), each only as wide as it needs and, if
    // still too wide, closer together.
    constexpr double kWidth = 60, kGap = 18, kNarrowGap = 8;
    ui::Button* const counters[] = {btnQiandao_.get(), btnPinglun_.get(), btnZan_.get()};
    double fitted[3], total = 0, totalFitted = 0;
    for (int i = 0; i < 3; ++i) {
        fitted[i] = std::ceil(counters[i]->sizeThatFits({0, 0}).width);
        total += std::max(kWidth, fitted[i]);
        totalFitted += fitted[i];
    }
    const double w = ui::Screen::bounds().width();
    // The time's real end: a short time text leaves the counters more room than its 90-point label
    // suggests.
    const double timeEnd =
        V::left(*lableTime_) + std::min(V::width(*lableTime_), lableTime_->sizeThatFits({0, 0}).width);
    // On a 320-point screen with a time that fills its label, timeEnd is 105 and room is 320 - 18
    // - 105 - 8 = 189. Three counters of 60 with two gaps need 216, so they shrink to their fitted
    // widths; if those add up to 150 the gap stays 18 (186 fits), and if they add up to 160 it
    // drops to 8 (196 does not). At 375 points room is 244 and the full widths fit.
    const double room = w - kGap - timeEnd - kNarrowGap;
    const bool narrow = total + 2 * kGap > room;
    const double gap = narrow && totalFitted + 2 * kGap > room ? kNarrowGap : kGap;
    // Walks leftwards from the right margin. At 375 points with full widths, sign-in takes 297 to
    // 357, replies 219 to 279 and likes 141 to 201.
    double right = w - kGap;
    for (int i = 0; i < 3; ++i) {
        const double width = narrow ? fitted[i] : std::max(kWidth, fitted[i]);
        counters[i]->setFrame(ui::Rect(right - width, V::top(*lableTime_), width, V::height(*lableTime_)));
        right -= width + gap;
    }
}

void classTableViewCell::zan() {
    auto weak = weakSelf<classTableViewCell>();
    registerLogInCommonUI::zanBtnClicked(btnZan_, netData_, "assistnotice", [weak] {
        // The cell may show another row by now: it shows its own again.
        if (auto self = weak.lock()) self->showCounts();
    });
}
