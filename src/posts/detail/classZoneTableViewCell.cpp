/*
 * Shows a post by letting the base cell draw the common parts and adding the buttons, a dot and,
 * for the header, a web view for the text. `setIsHeader(true)` has to come before `setData`, which
 * loads the text into the web view made there. `setData` stacks everything under the base cell's
 * result and ends in `placeButtons`. When there is text, the final height comes later, from
 * `webViewDidFinishLoad`.
 */
#include "src/posts/detail/classZoneTableViewCell.h"

#include <chrono>

#include "platform/core/Scheduler.h"
#include "platform/ui/base/Screen.h"
#include "platform/ui/lists/ScrollView.h"
#include "src/common/controllers/itemHadSeeManager.h"
#include "src/common/controllers/registerLogInCommonUI.h"
#include "src/common/controllers/userInfoManager.h"
#include "src/common/help/CreationUIItemHelper.h"
#include "src/common/help/UIItemHelpers.h"
#include "src/common/help/UILabelStringFrame.h"
#include "src/common/help/UIViewAdditions.h"
#include "src/common/help/ViewFactories.h"
#include "src/posts/detail/PostHtml.h"
#include "src/posts/detail/PostOpeners.h"

namespace {

using V = UIViewAdditions;

constexpr double kVideoRatio = 0.59;
constexpr auto kLinkDelay = std::chrono::milliseconds(500);

double screenWidth() {
    return ui::Screen::bounds().width();
}

// Both values are needed: a thumbnail without a path, or a path without a thumbnail, counts as no
// video.
bool hasVideo(const core::Value& record) {
    return !isEmptyString(record["thumbnail"]) && !isEmptyString(record["videopath"]);
}

}  // namespace

classZoneTableViewCell::classZoneTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : replayListTableViewCell(style, std::move(reuseIdentifier)) {}

// The base class runs first because the frames of its labels and header view are read here.
void classZoneTableViewCell::didCreate() {
    replayListTableViewCell::didCreate();
    const double w = screenWidth();
    ui::Rect time = _labelTitle->frame();
    time.size.height -= 5;
    _labelTIme->setFrame(time);
    createLabel(contentView(), "详情", ui::Color::gray(), ui::Font::systemFont(12), ui::TextAlignment::Center,
                ui::Rect(w - 70, V::bottom(*_labelTIme), 70, 15));
    const double left = V::left(*_viewHeader);
    _labelContent->setFrame(ui::Rect(left, V::bottom(*_viewHeader) + 5, w - 2 * left, 0));

    auto weak = weakSelf<classZoneTableViewCell>();
    // From x = w - 158 the two 70-point buttons and the gap of 18 end exactly at the right edge:
    // on a width of 375, 217 to 287 and 305 to 375.
    btnZan = createButton(
        contentView(), "zan_black", "zan",
        [weak](ui::Button&) {
            if (auto cell = weak.lock()) cell->zan();
        },
        "", ui::Rect(w - 158, 0, 70, 20));
    btnZan->setTitleColor(C("#979797"), ui::ControlStateNormal);
    _btnReplay = createButton(contentView(), "ban_icon16", "message", {}, "",
                              ui::Rect(V::right(*btnZan) + 18, V::top(*btnZan), 70, 20));
    _btnReplay->setTitleColor(C("#979797"), ui::ControlStateNormal);
    _nOneRowCount = 3;

    redPoint = createImageView(contentView(), "",
                               ui::Rect(V::right(*_viewHeader) - 10, V::top(*_viewHeader) + 5, 10, 10));
    redPoint->setBackgroundColor(ui::Color::red());
    redPoint->setTag(kRedPointTag);
    redPoint->setCornerRadius(5);
    redPoint->setClipsToBounds(true);
    _bIsHeader = false;
}

void classZoneTableViewCell::setIsHeader(bool isHeader) {
    replayListTableViewCell::setIsHeader(isHeader);
    // The web view is made once and kept; a second call with true reuses it.
    if (!isHeader || _viewWeb) return;
    const double w = screenWidth();
    _viewWeb = ui::View::create<ui::WebView>(ui::Rect(18, 0, w - 36, 10));
    _viewWeb->scrollView()->setScrollEnabled(false);
    _viewWeb->setHidden(true);
    auto weak = weakSelf<classZoneTableViewCell>();
    _viewWeb->didFinishLoad = [weak](ui::WebView&) {
        if (auto cell = weak.lock()) cell->webViewDidFinishLoad();
    };
    // Only about:blank loads inside the cell. Any other address is refused and opened in the
    // browser after `kLinkDelay`, unless the cell has gone by then.
    _viewWeb->shouldStartLoad = [weak](ui::WebView&, const std::string& url, ui::WebViewNavigationType) {
        if (url == "about:blank") return true;
        core::Scheduler::after(kLinkDelay, [weak, url] {
            auto cell = weak.lock();
            if (cell) PostOpeners::browse(cell->navi.lock().get(), url);
        });
        return false;
    };
    contentView()->addSubview(_viewWeb);
}

std::size_t classZoneTableViewCell::getMaxShowImageCount() const {
    return _bIsHeader ? kPictureViews : 3;
}

double classZoneTableViewCell::setData(const core::Value& record) {
    _record = record;
    // The text is removed from a deep copy, so the base class does not draw it a second time and
    // the caller's record keeps it.
    core::Value copy = record.deepCopy();
    if (_bIsHeader) copy.remove("content");
    double d = replayListTableViewCell::setData(copy);

    // The buttons go under the last visible picture in the array; if all are hidden, the base
    // class's value stands.
    if (!record["images"].empty() || hasVideo(record)) {
        for (const auto& picture : _arrayImage) {
            if (!picture->isHidden()) d = V::bottom(*picture);
        }
    }
    const bool hasText = _bIsHeader && !isEmptyString(record["content"]);
    if (hasText) {
        _viewWeb->loadHTMLString(PostHtml::wrapped(PostHtml::fromPlainText(record["content"].str())));
        // The top must be set here: `webViewDidFinishLoad` changes only the height and places the
        // buttons from the resulting bottom.
        V::setTop(*_viewWeb, d + 10);
        _viewWeb->setHidden(false);
    } else if (_viewWeb) {
        _viewWeb->setHidden(true);
    }

    // The key holds the user id, so the dot is per account. The detail screen marks posts as seen
    // under the same key, so the two strings must stay equal.
    const std::string kind = "itemtypekongjian" + userInfoManager::shared().userid();
    redPoint->setHidden(itemHadSeeManager::shared().isItemHadSeen(core::Value(kind), record["id"]));

    btnZan->setTitle("(" + record["assist"].toString() + ")", ui::ControlStateNormal);
    registerLogInCommonUI::setZanBtnImage(record, *btnZan);
    _btnReplay->setTitle("(" + record["reply"].toString() + ")", ui::ControlStateNormal);

    const double height = placeButtons(d);
    // With text the height is still provisional here, so the report is left to
    // `webViewDidFinishLoad`.
    if (_bIsHeader && !hasText && b) b(height);
    return height;
}

// Adds 35 in all: with `top` 120 the buttons span 125 to 145 and the height is 155.
double classZoneTableViewCell::placeButtons(double top) {
    V::setTop(*btnZan, top + 5);
    V::setTop(*_btnReplay, V::top(*btnZan));
    const double height = V::bottom(*btnZan) + 10;
    V::setHeight(*_viewBg, height);
    return height;
}

void classZoneTableViewCell::webViewDidFinishLoad() {
    const double body =
        core::Value(_viewWeb->stringByEvaluatingJavaScript("document.body.offsetHeight")).toDouble();
    // A page body of 300 gives a web view of 320; with its top at 130 the row becomes 450 + 35 =
    // 485 high.
    V::setHeight(*_viewWeb, body + 20);
    const double height = placeButtons(V::bottom(*_viewWeb));
    if (b) b(height);
}

// Measures with this cell's own label and moves its buttons, so calling it on a visible cell would
// disturb that cell. The line limit has to be set before the text is measured.
double classZoneTableViewCell::getHeight(const core::Value& record) {
    _labelContent->setNumberOfLines(3);
    _labelContent->setText(record["content"].toString());
    V::setHeight(*_labelContent, UILabelStringFrame::contentSize(*_labelContent).height + 5);
    const double left = isHuiHeader ? 15 : V::left(*_labelContent);
    double f = V::bottom(*_labelContent) + 5;
    // One row of three square pictures: with a width of 375 and `left` 15, a side is 345 / 3 - 6 =
    // 109, plus 10 of spacing.
    if (!record["images"].empty()) f = V::bottom(*_labelContent) + ((screenWidth() - left - 15) / 3 - 6) + 10;
    // On a width of 375 the video adds 339 * 0.59 + 15, about 215.
    if (hasVideo(record)) f += (screenWidth() - 36) * kVideoRatio + 15;
    return placeButtons(f);
}

void classZoneTableViewCell::zan() {
    registerLogInCommonUI::zanBtnClicked(btnZan, _record, "assistclassspace");
}
