/*
 * Lays out one reply from its record and answers the height it needs, working from the top down
 * with each part placed from the one before. The views are built once and reused, so a fill also
 * resets or hides what an earlier record left behind. setIsHeader has to run before the first
 * fill, because it makes the picture views that resetImage only shows and places. Subclasses steer
 * the layout through flags and the virtual picture count, and taps read the record stored by the
 * last fill.
 */
#include "src/posts/detail/replayListTableViewCell.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/base/Screen.h"
#include "src/common/help/CreationUIItemHelper.h"
#include "src/common/help/UIImageViewRemote.h"
#include "src/common/help/UIItemHelpers.h"
#include "src/common/help/UILabelStringFrame.h"
#include "src/common/help/UIViewAdditions.h"
#include "src/common/help/ViewFactories.h"
#include "src/posts/detail/PostOpeners.h"

namespace {

using V = UIViewAdditions;

constexpr double kAvatarTop = 15;
constexpr double kAvatarSide = 45;
constexpr double kTextLeft = 72;
// Height over width: on a 375-point screen the video picture is 339 wide and about 200 high.
constexpr double kVideoRatio = 0.59;
constexpr double kPictureGap = 3;
// The least width of the time label, not a fixed one.
constexpr double kTimeWidth = 100;

double screenWidth() {
    return ui::Screen::bounds().width();
}

}  // namespace

replayListTableViewCell::replayListTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {}

void replayListTableViewCell::didCreate() {
    ui::TableViewCell::didCreate();
    const double w = screenWidth();
    // Starts with no height; resetImage sets it once the content is measured. Touches are enabled
    // so that taps reach the pictures placed inside it.
    _viewBg = createImageView(contentView(), "", ui::Rect(0, 0, w, 0));
    _viewBg->setUserInteractionEnabled(true);

    _viewHeader = createImageView(_viewBg.get(), "", ui::Rect(15, kAvatarTop, kAvatarSide, kAvatarSide));
    _viewHeader->setBackgroundColor(ui::Color::clear());
    _viewHeader->setCornerRadius(kAvatarSide / 2);
    _viewHeader->setBorderWidth(1);
    _viewHeader->setBorderColor(ui::Color::lightGray());
    _viewHeader->setClipsToBounds(true);

    // 15 + 45 + 12 puts the name and the text at 72.
    const double left = V::right(*_viewHeader) + 12;
    _labelTitle = createLabel(_viewBg.get(), "", C("#353535"), ui::Font::boldSystemFont(19),
                              ui::TextAlignment::Left, ui::Rect(left, 15, w - 82, 23));
    _labelTitle->setNumberOfLines(1);
    // setData narrows the name to make room for the time. Without the built width as its upper
    // limit, a reused row could not widen again.
    _nameWidth = V::width(*_labelTitle);
    _labelTIme = createLabel(_viewBg.get(), "", C("#9b9b9b"), ui::Font::systemFont(15),
                             ui::TextAlignment::Right, ui::Rect(left, 15, w - 82, 15));
    _labelFloor = createLabel(_viewBg.get(), "", C("#9b9b9b"), ui::Font::systemFont(15),
                              ui::TextAlignment::Center, ui::Rect(left, 15, w - 82, 15));
    _labelFloor->setCornerRadius(2);
    _labelFloor->setClipsToBounds(true);
    _labelContent =
        createLabel(_viewBg.get(), "", C("#6a6a6a"), ui::Font::systemFont(16), ui::TextAlignment::Left,
                    ui::Rect(left, V::bottom(*_labelTitle) + 7, w - 103, 0));
    _labelContent->setNumberOfLines(0);
    _labelContent->setBackgroundColor(ui::Color::clear());
}

void replayListTableViewCell::setIsHeader(bool isHeader) {
    // Removing the old views first means a repeated call still leaves a single set.
    for (const auto& view : _arrayImage) view->removeFromSuperview();
    _arrayImage.clear();
    _bIsHeader = isHeader;
    for (std::size_t i = 0; i < kPictureViews; ++i) {
        auto picture = createImageView(_viewBg.get(), "", ui::Rect());
        picture->setContentMode(ui::ContentMode::AspectFill);
        // The picture keeps this closure and the cell keeps the picture, so strong captures would
        // form a cycle and neither would be freed.
        auto weakCell = weakSelf<replayListTableViewCell>();
        std::weak_ptr<ui::ImageView> weakPicture = picture;
        addOpeningTap(picture.get(), [weakCell, weakPicture] {
            auto cell = weakCell.lock();
            if (cell) cell->seeBgImage(weakPicture.lock().get());
        });
        picture->setHidden(true);
        picture->setClipsToBounds(true);
        _arrayImage.push_back(picture);
    }
}

std::size_t replayListTableViewCell::getMaxShowImageCount() const {
    return netData["images"].size();
}

void replayListTableViewCell::setTextColor(ui::Color color) {
    _labelTitle->setTextColor(color);
}

double replayListTableViewCell::setData(const core::Value& record) {
    // Stored before resetImage runs, because getMaxShowImageCount counts the pictures in netData
    // rather than in the argument.
    netData = record;
    UIImageViewRemote::setImageWithString(*_viewHeader, record["headphoto"]);
    _labelTitle->setText(record["username"].toString());
    _labelContent->setNumberOfLines(isShowThreeNumbers ? 3 : 0);
    _labelContent->setText(record["content"].toString());
    V::setHeight(*_labelContent, UILabelStringFrame::contentSize(*_labelContent).height);

    // The top line is filled from right to left: the floor moves timeEdge, the time ends 15 before
    // it, and the name takes what is left. Without a floor on a 375-point screen, a 100-point time
    // starts at 260 and the name gets 260 - 5 - 72 = 183.
    double timeEdge = screenWidth();
    setFloor(record["floor"], &timeEdge);
    _labelTIme->setText(record["datetime"].toString());
    // A time wider than its 100 points (a full date) keeps its right edge and grows to the left;
    // the name stops short of it.
    const double timeWidth =
        std::max(kTimeWidth, std::ceil(_labelTIme->sizeThatFits(ui::Size{screenWidth(), 100}).width));
    _labelTIme->setFrame(
        ui::Rect(timeEdge - 15 - timeWidth, V::top(*_labelTIme), timeWidth, V::height(*_labelTIme)));
    V::setWidth(*_labelTitle, std::min(_nameWidth, V::left(*_labelTIme) - 5 - V::left(*_labelTitle)));
    return resetImage(record);
}

void replayListTableViewCell::setFloor(const core::Value& floor, double* timeEdge) {
    // A row reused for a reply without a floor must not keep the floor of the reply before.
    if (isEmptyString(floor)) {
        _labelFloor->setText("");
        _labelFloor->setHidden(true);
        return;
    }
    _labelFloor->setHidden(false);
    // Floors 1 and 2 get a filled badge with a word, while 3 and up get plain text such as "7楼".
    const long long n = floor.toInt(0);
    if (n < 3) {
        _labelFloor->setBackgroundColor(C("#cacaca"));
        _labelFloor->setTextColor(ui::Color::white());
        _labelFloor->setText(floor.str() == "1" ? "沙发" : "板凳");
    } else {
        _labelFloor->setBackgroundColor(ui::Color::clear());
        _labelFloor->setTextColor(C("#a1a1a1"));
        _labelFloor->setText(floor.str() + "楼");
    }
    _labelFloor->setFont(ui::Font::systemFont(13));
    // Measured after text and font are set, since both change the size. A fitted width of 30 on a
    // 375-point screen gives a label from 325 to 360, and timeEdge becomes 325.
    const ui::Size fitted = _labelFloor->sizeThatFits(ui::Size{screenWidth(), 100});
    _labelFloor->setFrame(
        ui::Rect(screenWidth() - fitted.width - 20, V::top(*_labelFloor), fitted.width + 5, fitted.height));
    *timeEdge = V::left(*_labelFloor);
}

std::string replayListTableViewCell::urlOfImage(const core::Value& element) {
    return element.isDictionary() ? element["imagepath"].toString() : element.toString();
}

double replayListTableViewCell::resetImage(const core::Value& record) {
    const double w = screenWidth();
    // Hides the whole set first, so a record with fewer pictures does not show those of the record
    // before. Images that are not an array count as none.
    for (const auto& picture : _arrayImage) picture->setHidden(true);
    _arrayAllImage = record["images"].isArray() ? record["images"] : core::Value::array();

    V::setHeight(*_labelContent, UILabelStringFrame::contentSize(*_labelContent).height);
    double y = V::bottom(*_labelContent) + 10;

    // Needs both a picture and a path. The view is made at the first such record, then kept and
    // hidden for records without a video.
    if (!isEmptyString(record["thumbnail"]) && !isEmptyString(record["videopath"])) {
        if (!_viewVedio) {
            _viewVedio = createImageView(contentView(), "", ui::Rect(18, 0, w - 36, (w - 36) * kVideoRatio));
            _viewVedio->setContentMode(ui::ContentMode::AspectFill);
            _viewVedio->setClipsToBounds(true);
            auto weakCell = weakSelf<replayListTableViewCell>();
            addOpeningTap(_viewVedio.get(), [weakCell] {
                if (auto cell = weakCell.lock()) cell->seeVedio();
            });
        }
        UIImageViewRemote::setImageWithString(*_viewVedio, record["thumbnail"]);
        _viewVedio->setHidden(false);
        V::setTop(*_viewVedio, y);
        y = V::bottom(*_viewVedio) + 5;
    } else if (_viewVedio) {
        _viewVedio->setHidden(true);
    }

    if (!_arrayAllImage.empty()) {
        const double left = isHuiHeader ? 15 : V::left(*_labelContent);
        const std::size_t count =
            std::min({getMaxShowImageCount(), _arrayAllImage.size(), _arrayImage.size()});
        // On a 375-point screen with the text at 72, a slot is (375 - 72 - 15) / 3 = 96 and a
        // picture 90. The lefts are 75, 171 and 267, and rows are 93 apart, so the fifth picture
        // sits at 171 in the second row.
        const double slot = (w - left - 15) / static_cast<double>(_nOneRowCount);
        // Header pictures start at the left edge and would cover the avatar when the text above is
        // short, so they begin at 70 or lower. In a reply row they stay to its right.
        if (isHuiHeader && y < V::bottom(*_viewHeader) + 10) y = V::bottom(*_viewHeader) + 10;
        double bottom = y;
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t column = i % _nOneRowCount;
            const double top = y + static_cast<double>(i / _nOneRowCount) * (slot - 6 + kPictureGap);
            auto& picture = *_arrayImage[i];
            UIImageViewRemote::setImageWithString(picture, core::Value(urlOfImage(_arrayAllImage.at(i))));
            picture.setHidden(false);
            picture.setFrame(
                ui::Rect(left + slot * static_cast<double>(column) + 3, top, slot - 6, slot - 6));
            bottom = V::bottom(picture);
        }
        if (count > 0) y = bottom + 20;
    }

    // The avatar ends at 60, so a row is at least 90 high even with no text or media.
    const double height = std::max(y, V::bottom(*_viewHeader) + 2 * kAvatarTop);
    V::setHeight(*_viewBg, height);
    return height;
}

void replayListTableViewCell::seeBgImage(const ui::ImageView* tapped) {
    // Stays 0 when the tapped view matches none, so the viewer then opens at the first picture.
    // The viewer gets every address, including those beyond the 11 views; indexes still agree
    // because the views show the first ones in order.
    std::size_t selected = 0;
    for (std::size_t i = 0; i < std::min(_arrayImage.size(), _arrayAllImage.size()); ++i) {
        if (_arrayImage[i].get() == tapped) selected = i;
    }
    std::vector<std::string> urls;
    for (const auto& element : _arrayAllImage.items()) urls.push_back(urlOfImage(element));
    PostOpeners::showImages(urls, selected, kViewerPlaceholder);
}

void replayListTableViewCell::seeVedio() {
    // navi is held weakly, so the pointer passed on is null once that controller is gone.
    PostOpeners::play(navi.lock().get(), netData["videopath"]);
}
