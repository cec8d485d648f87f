/*
 * Puts a title, reply count, like button and forum tag around the base row to make the head of a
 * topic's detail screen. The base must build its views before this class adds its own, since the
 * new labels are placed from the avatar and the text. A fill lets the base lay out author, text
 * and media first, then stacks the closing lines under whichever of these ends lowest and answers
 * the total height. The like button works on _dicData, while picture taps read netData, which the
 * base fill stores.
 */
#include "src/posts/detail/huatiDetailHeaderView.h"

#include <algorithm>

#include "platform/ui/base/Screen.h"
#include "src/common/controllers/registerLogInCommonUI.h"
#include "src/common/help/CreationUIItemHelper.h"
#include "src/common/help/UIItemHelpers.h"
#include "src/common/help/UIViewAdditions.h"
#include "src/common/help/ViewFactories.h"
#include "src/posts/detail/PostOpeners.h"

namespace {

using V = UIViewAdditions;

double screenWidth() {
    return ui::Screen::bounds().width();
}

}  // namespace

huatiDetailHeaderView::huatiDetailHeaderView(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : replayListTableViewCell(style, std::move(reuseIdentifier)) {}

void huatiDetailHeaderView::didCreate() {
    replayListTableViewCell::didCreate();
    const double w = screenWidth();
    setBackgroundColor(ui::Color::white());
    V::setWidth(*this, w);
    setClipsToBounds(true);

    // The avatar ends at 60, so the title runs from 70 to 112 and the text starts at 117, across
    // nearly the full width instead of beside the avatar.
    _labelTitle2 =
        createLabel(this, "", C("#646464"), ui::Font::fontWithName("Helvetica-Bold", 18),
                    ui::TextAlignment::Left, ui::Rect(15, V::bottom(*_viewHeader) + 10, w - 30, 42));
    _labelTitle2->setNumberOfLines(2);
    V::setLeft(*_labelContent, 10);
    V::setWidth(*_labelContent, w - 20);
    V::setTop(*_labelContent, V::bottom(*_labelTitle2) + 5);

    _labelReplay = createLabel(this, "", C("#969696"), ui::Font::systemFont(16), ui::TextAlignment::Right,
                               ui::Rect(20, 10, w - 40, 30));
    _labelFromWhere = createLabel(this, "", C("#ffffff"), ui::Font::systemFont(17), ui::TextAlignment::Center,
                                  ui::Rect(15, 10, w - 40, 30));
    _labelFromWhere->setBackgroundColor(C("#cacaca"));

    auto weak = weakSelf<huatiDetailHeaderView>();
    btnZan = createButton(
        this, "zan_black", "zan",
        [weak](ui::Button&) {
            if (auto header = weak.lock()) header->zan();
        },
        "", ui::Rect(w - 118, 0, 50, 20));
    btnZan->setTitleColor(C("#979797"), ui::ControlStateNormal);
    _viewLineEnd = createColorView(this, C("#e4e4e4"), ui::Rect(0, V::bottom(*_labelReplay) + 5, w, 1));

    // Read by resetImage on every fill, so it has to be set before the first setData.
    isHuiHeader = true;
    setIsHeader(true);
}

std::size_t huatiDetailHeaderView::getMaxShowImageCount() const {
    // The extra one cannot show an empty picture: resetImage also caps the count at the number of
    // addresses and of picture views.
    return netData["images"].size() + (isEmptyString(netData["thumbnail"]) ? 0 : 1);
}

double huatiDetailHeaderView::setData(const core::Value& record) {
    const double w = screenWidth();
    // Merged key by key, so a member that the new record lacks keeps its earlier value.
    for (const auto& [key, value] : record.members()) _dicData.set(key, value);
    V::setTop(*_viewBg, 5);
    replayListTableViewCell::setData(record.deepCopy());

    std::string title = record["title"].toString();
    // Drops one leading line break only; a second one stays in the title.
    if (!title.empty() && title.front() == '\n') title.erase(0, 1);
    _labelTitle2->setText(title);

    double g = V::bottom(*_labelContent);
    if (!record["images"].empty()) {
        // The shown pictures come first and in row order, so the last visible one sets the lowest
        // edge. They lie below a video, which therefore matters only when there are no pictures.
        for (const auto& picture : _arrayImage) {
            if (!picture->isHidden()) g = V::bottom(*picture);
        }
    } else if (_viewVedio && !_viewVedio->isHidden()) {
        g = V::bottom(*_viewVedio);
    }

    _labelReplay->setText(record["reply"].toString() + "条回复");
    _labelReplay->setFrame(ui::Rect(20, g + 10, w - 40, 20));

    V::setLeft(*btnZan, w - V::width(*btnZan) - 110);
    V::setTop(*btnZan, V::top(*_labelReplay));
    btnZan->setTitle("(" + record["assist"].toString() + ")", ui::ControlStateNormal);
    registerLogInCommonUI::setZanBtnImage(_dicData, *btnZan);

    if (fromwhere.empty()) {
        _labelFromWhere->setHidden(true);
    } else {
        _labelFromWhere->setText(" " + fromwhere + " > ");
        const ui::Size fitted = _labelFromWhere->sizeThatFits(ui::Size{w, 100});
        _labelFromWhere->setFrame(ui::Rect(15, V::top(*_labelReplay), fitted.width + 5, fitted.height + 5));
        _labelFromWhere->setHidden(false);
    }

    // Replaces the height the base gave the background. With g = 200 the reply line spans 210 to
    // 230, the background is 245 high from top 5 and ends at 250, and the line sits at 249, so 250
    // is returned.
    V::setHeight(*_viewBg, V::bottom(*_labelReplay) + 15);
    V::setTop(*_viewLineEnd, V::bottom(*_viewBg) - 1);
    return V::bottom(*_viewLineEnd);
}

void huatiDetailHeaderView::zan() {
    registerLogInCommonUI::zanBtnClicked(btnZan, _dicData, "assisttopic");
}

void huatiDetailHeaderView::seeBgImage(const ui::ImageView* tapped) {
    // Views and addresses are cut to the same length so that index k means the same picture in
    // both: 14 pictures with 11 views give 11 of each.
    const std::size_t shown = std::min(netData["images"].size(), _arrayImage.size());
    const std::vector<std::shared_ptr<ui::ImageView>> views(
        _arrayImage.begin(), _arrayImage.begin() + static_cast<std::ptrdiff_t>(shown));
    // A tap on a picture that is not one of the topic's own opens nothing.
    if (std::none_of(views.begin(), views.end(), [tapped](const auto& view) { return view.get() == tapped; }))
        return;
    std::vector<std::string> urls;
    for (std::size_t k = 0; k < shown; ++k) urls.push_back(urlOfImage(netData["images"].at(k)));
    PostOpeners::showImageViews(views, tapped, urls);
}
