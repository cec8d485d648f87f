/*
 * Creates the notice's views once, fills them in `setDate` and stacks them from top to bottom in
 * `restViewFrame`. A finished page or a loaded picture changes a height, so both lead back to
 * `restViewFrame`, which reports the new total through `h`. That callback has to be set before
 * `setDate`, which lays out at once when the notice has no body. The taps work on `netData`, the
 * record of the last `setDate`.
 */
#include "src/posts/detail/gonggaoDetailHeaderView.h"

#include <chrono>

#include "platform/core/Scheduler.h"
#include "platform/ui/base/Screen.h"
#include "platform/ui/browsing/ImageLoader.h"
#include "platform/ui/lists/ScrollView.h"
#include "src/common/controllers/registerLogInCommonUI.h"
#include "src/common/help/CreationUIItemHelper.h"
#include "src/common/help/UIImageViewRemote.h"
#include "src/common/help/UIItemHelpers.h"
#include "src/common/help/UILabelStringFrame.h"
#include "src/common/help/UIViewAdditions.h"
#include "src/common/help/UrlFunctions.h"
#include "src/common/help/ViewFactories.h"
#include "src/posts/detail/PostHtml.h"
#include "src/posts/detail/PostOpeners.h"

namespace {

using V = UIViewAdditions;

constexpr double kVideoRatio = 0.59;

double screenWidth() {
    return ui::Screen::bounds().width();
}

// Any type other than "1" or "2", a missing one included, reads as a class notice.
std::string categoryText(const core::Value& type) {
    const std::string text = type.toString();
    if (text == "1") return "教育局公告";
    if (text == "2") return "校级公告";
    return "班级公告";
}

}  // namespace

gonggaoDetailHeaderView::gonggaoDetailHeaderView(ui::Rect frame) : ui::View(frame) {}

// The frames given here matter mainly for x and width, since `setDate` and `restViewFrame` move
// the views to their final tops.
void gonggaoDetailHeaderView::didCreate() {
    ui::View::didCreate();
    const double w = screenWidth();
    setBackgroundColor(ui::Color::white());
    auto weak = weakSelf<gonggaoDetailHeaderView>();
    // The views keep their handlers and this header keeps the views, so a strong reference in a
    // handler would keep the header alive for ever.
    auto self = [weak] { return weak.lock(); };

    _labelTitle = createLabel(this, "", C("#363636"), ui::Font::boldSystemFont(18), ui::TextAlignment::Center,
                              ui::Rect(5, 20, w - 10, 20));
    _labelTitle->setNumberOfLines(0);
    _lableTime = createLabel(this, "", C("#979797"), ui::Font::systemFont(14), ui::TextAlignment::Center,
                             ui::Rect(0, V::bottom(*_labelTitle) + 7, w, 20));

    _viewVedio = createImageView(this, "", ui::Rect(10, 0, w - 20, (w - 20) * kVideoRatio));
    _viewVedio->setContentMode(ui::ContentMode::AspectFill);
    _viewVedio->setClipsToBounds(true);
    addOpeningTap(_viewVedio.get(), [self] {
        if (auto header = self()) header->seeVedio();
    });

    // Three buttons of 70 and two gaps of 18 take 246 points, which leaves 18 free at the right
    // edge.
    btnZan = createButton(
        this, "zan_black", "zan",
        [self](ui::Button&) {
            if (auto header = self()) header->zan();
        },
        "", ui::Rect(w - 264, V::top(*_lableTime), 70, 20));
    btnZan->setTitleColor(C("#979797"), ui::ControlStateNormal);
    btnPinglun = createButton(this, "ban_icon16", "message", {}, "",
                              ui::Rect(V::right(*btnZan) + 18, V::top(*btnZan), 70, 20));
    btnPinglun->setTitleColor(C("#979797"), ui::ControlStateNormal);
    btnQiandao =
        createButton(this, "", "", {}, "", ui::Rect(V::right(*btnPinglun) + 18, V::top(*btnZan), 70, 20));
    btnQiandao->setTitleColor(C("#979797"), ui::ControlStateNormal);
    bottomLine = createImageView(this, "", ui::Rect(0, V::top(*btnZan), V::width(*this), 0.7));
    bottomLine->setBackgroundColor(ui::Color::lightGray());

    // The page is white, as a phone's web page is, whatever the view behind it.
    _viewWeb = ui::View::create<ui::WebView>(ui::Rect(15, 0, w - 30, 10));
    _viewWeb->scrollView()->setScrollEnabled(false);
    _viewWeb->setHidden(true);
    _viewWeb->didFinishLoad = [self](ui::WebView&) {
        if (auto header = self()) header->webViewDidFinishLoad();
    };
    // Once the header is gone every address is refused.
    _viewWeb->shouldStartLoad = [self](ui::WebView&, const std::string& url, ui::WebViewNavigationType) {
        auto header = self();
        return header && header->shouldStartLoad(url);
    };
    addSubview(_viewWeb);
}

double gonggaoDetailHeaderView::setDate(const core::Value& record) {
    const double w = screenWidth();
    netData = record;
    _labelTitle->setText(record["title"].toString());
    _lableTime->setText(record["datetime"].toString() + "    来自：" + categoryText(record["type"]));

    const bool hasBody = !isEmptyString(record["content"]);
    if (hasBody) {
        _viewWeb->loadHTMLString(PostHtml::wrapped(PostHtml::sanitizedNotice(record["content"].str())));
        // `restViewFrame` reads the hidden state to decide whether the body takes room, so a
        // notice without a body leaves no gap.
        _viewWeb->setHidden(false);
    }
    // The title is measured first because the time label hangs 7 points under it: a title 44 high
    // ends at 64 and puts the time at 71.
    V::setHeight(*_labelTitle, UILabelStringFrame::contentSize(*_labelTitle).height);
    V::setTop(*_lableTime, V::bottom(*_labelTitle) + 7);

    // The old pictures must leave the view as well as the list, or they would stay on screen. Both
    // lists are cleared together since they are matched by index.
    for (const auto& picture : _arrayImages) picture->removeFromSuperview();
    _arrayImages.clear();
    pictureSizes_.clear();
    auto weak = weakSelf<gonggaoDetailHeaderView>();
    // The value is named in the loop head so that it lives as long as the loop walks its items.
    for (const core::Value images = record["images"]; const auto& element : images.items()) {
        auto picture = createImageView(this, "", ui::Rect(10, V::bottom(*_lableTime) + 10, w - 20, 0));
        // Added before the address is checked, so picture i always belongs to entry i of `images`,
        // even when that entry has no usable address. `seeBgImage` and `pictureSizes_` depend on
        // this.
        _arrayImages.push_back(picture);
        pictureSizes_.push_back(givenSize(element));
        const auto url = urlFromString(element["imagepath"]);
        if (!url) continue;
        ui::ImageLoader::shared().setImage(*picture, *url, nullptr,
                                           [weak](const ui::ImagePtr& image, const std::string&) {
                                               auto header = weak.lock();
                                               if (header && image) header->pictureDidLoad();
                                           });
    }

    if (!isEmptyString(record["thumbnail"]) && !isEmptyString(record["videopath"])) {
        UIImageViewRemote::setImageWithString(*_viewVedio, record["thumbnail"]);
        _viewVedio->setHidden(false);
    } else {
        _viewVedio->setHidden(true);
    }

    btnZan->setTitle("(" + record["assist"].toString() + ")", ui::ControlStateNormal);
    registerLogInCommonUI::setZanBtnImage(record, *btnZan);
    btnPinglun->setTitle("(" + record["reply"].toString() + ")", ui::ControlStateNormal);
    btnQiandao->setTitle("签到(" + record["sign"].toString() + ")", ui::ControlStateNormal);

    // Without a body no page load will start the first layout, so it is done here.
    if (!hasBody) restViewFrame();
    return V::bottom(*btnQiandao) + 10;
}

// A missing number becomes 0 and is refused. A picture of 100 by 1999 passes with a ratio of
// 19.99, one of 100 by 2000 does not.
std::optional<ui::Size> gonggaoDetailHeaderView::givenSize(const core::Value& picture) {
    const double width = picture["width"].toDouble(0), height = picture["height"].toDouble(0);
    // Only a sensible size: a picture far taller than wide would push the notice out of reach.
    if (!(width > 0 && height > 0 && height / width < 20)) return std::nullopt;
    return ui::Size{width, height};
}

// Each loaded picture starts its own layout pass one second later, so several pictures can report
// several heights. A pass whose header has gone by then does nothing.
void gonggaoDetailHeaderView::pictureDidLoad() {
    auto weak = weakSelf<gonggaoDetailHeaderView>();
    core::Scheduler::after(std::chrono::milliseconds(static_cast<long>(kPictureLayoutDelay * 1000)), [weak] {
        if (auto header = weak.lock()) header->restViewFrame();
    });
}

// `y` is the top of the next view and moves down as each visible one is placed. The method can run
// any number of times, as it computes all tops afresh from the time label.
void gonggaoDetailHeaderView::restViewFrame() {
    double y = V::bottom(*_lableTime) + 10;
    if (!_viewVedio->isHidden()) {
        V::setTop(*_viewVedio, y);
        y = V::bottom(*_viewVedio) + 10;
    }
    auto weak = weakSelf<gonggaoDetailHeaderView>();
    for (std::size_t i = 0; i < _arrayImages.size(); ++i) {
        const auto& picture = _arrayImages[i];
        const ui::ImagePtr& image = picture->image();
        // The loaded picture's own size, or until it has come, the size the reply gave.
        std::optional<ui::Size> pixels;
        // The width check also keeps the division below from dividing by zero.
        if (image && image->pixelSize().width > 0)
            pixels = image->pixelSize();
        else if (i < pictureSizes_.size())
            pixels = pictureSizes_[i];
        // With no size known the picture keeps its height of 0 and takes no room until a later
        // pass.
        if (!pixels) continue;
        // Keeps the picture's shape: on a screen of 375 the view is 355 wide, so 800 by 600 pixels
        // give a height of 266.25.
        V::setHeight(*picture, V::width(*picture) * pixels->height / pixels->width);
        V::setTop(*picture, y);
        // The tap is added on the first pass only; otherwise each new layout would add another and
        // one tap would open the viewer several times.
        if (picture->gestureRecognizers().empty()) {
            // The picture holds its own tap handler, so the handler may hold the picture only
            // weakly.
            std::weak_ptr<ui::ImageView> weakPicture = picture;
            addOpeningTap(picture.get(), [weak, weakPicture] {
                auto header = weak.lock();
                if (header) header->seeBgImage(weakPicture.lock().get());
            });
        }
        y = V::bottom(*picture) + 5;
    }
    y += 10;
    if (!_viewWeb->isHidden()) {
        // Until its page has loaded the web view still has its starting height of 10;
        // `webViewDidFinishLoad` corrects it and runs this layout again.
        V::setTop(*_viewWeb, y);
        y = V::bottom(*_viewWeb);
    }
    V::setTop(*btnZan, y + 5);
    V::setTop(*btnPinglun, V::top(*btnZan));
    V::setTop(*btnQiandao, V::top(*btnZan));
    V::setTop(*bottomLine, V::bottom(*btnZan) + 9);
    // The height is set before `h` is called, which passes it on.
    V::setHeight(*this, V::bottom(*btnQiandao) + 8);
    if (h) h(V::height(*this));
}

void gonggaoDetailHeaderView::webViewDidFinishLoad() {
    const double body =
        core::Value(_viewWeb->stringByEvaluatingJavaScript("document.body.offsetHeight")).toDouble();
    // The page states its own height, and 20 points are added: a body of 300 gives 320.
    V::setHeight(*_viewWeb, body + 20);
    restViewFrame();
}

bool gonggaoDetailHeaderView::shouldStartLoad(const std::string& url) {
    if (url == "about:blank") return true;
    // A link of the body opens in the in-app browser; the body stays.
    PostOpeners::browse(navi.lock().get(), url);
    return false;
}

// Addresses are collected one per picture view, in the same order, so the viewer can match them by
// index. An entry without an address stays in the list as empty text to keep the later ones in
// place.
void gonggaoDetailHeaderView::seeBgImage(const ui::ImageView* tapped) {
    std::vector<std::string> urls;
    const core::Value images = netData["images"];
    for (std::size_t i = 0; i < _arrayImages.size(); ++i)
        urls.push_back(images.at(i)["imagepath"].toString());
    PostOpeners::showImageViews(_arrayImages, tapped, urls);
}

void gonggaoDetailHeaderView::seeVedio() {
    PostOpeners::play(navi.lock().get(), netData["videopath"]);
}

// The like acts on `netData`, the same record the title, counts and taps were filled from.
void gonggaoDetailHeaderView::zan() {
    registerLogInCommonUI::zanBtnClicked(btnZan, netData, "assistnotice");
}
