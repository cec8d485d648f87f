#include "src/common/views/PublicAdScrollView.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Scheduler.h"
#include "platform/ui/base/Screen.h"
#include "platform/ui/view/Animation.h"
#include "src/common/help/UIColorCommon.h"
#include "src/common/help/UrlFunctions.h"

namespace {

// Puts the view on top of the carousel, adding it when needed.
void addOnTop(ui::View& parent, const ui::ViewPtr& view) {
    if (view->superview() == &parent)
        parent.bringSubviewToFront(view.get());
    else
        parent.addSubview(view);
}

}  // namespace

double PublicAdScrollView::standardHeight() {
    const double height = ui::Screen::bounds().height();
    return height == 736 ? 200 : height == 667 ? 175 : 150;
}

PublicAdScrollView::PublicAdScrollView(ui::Rect frame, long typeId)
    : ui::View(frame),
      iTypeId_(typeId),
      runadsTimer_(*this, std::chrono::milliseconds(long(kAdvanceSeconds * 1000)), [this] { timerRunads(); }),
      picturesWatch_(*this, [this](bool shown) { picturesInSight(shown); }) {}

PublicAdScrollView::~PublicAdScrollView() = default;

void PublicAdScrollView::didCreate() {
    bgView_ = ui::View::create<MyImageScrollView>(bounds());
    bgView_->setWithsrc("", kDefaultPicture);
    bgView_->setUserInteractionEnabled(true);
    addSubview(bgView_);
    picturesWatch_.start();
}

void PublicAdScrollView::loadAdsArr(const core::Value& ads) {
    if (!ads.isArray() || ads.empty()) return;
    // A later list replaces the pages of an earlier one.
    if (myScrollView_) myScrollView_->removeFromSuperview();
    const double W = bounds().width(), H = bounds().height();
    const std::size_t n = ads.size();

    myScrollView_ = ui::View::create<ui::ScrollView>(bounds());
    myScrollView_->setPagingEnabled(true);
    myScrollView_->setShowsHorizontalScrollIndicator(false);
    myScrollView_->setShowsVerticalScrollIndicator(false);
    myScrollView_->setDelegate(this);
    bgView_->addSubview(myScrollView_);

    std::vector<core::Value> ring;
    ring.push_back(ads.at(n - 1));
    for (const auto& ad : ads.items()) ring.push_back(ad);
    ring.push_back(ads.at(0));
    adDicArr_ = core::Value::array(std::move(ring));
    myScrollView_->setContentSize({W * double(n + 2), H});

    for (std::size_t i = 0; i < adDicArr_.size(); ++i) {
        auto page = ui::View::create<MyImageScrollView>(ui::Rect(double(i) * W, 0, W, H));
        page->setTag(long(i));
        page->setBackgroundColor(UIColorCommon::colorWithHexString("#f8f8f8"));
        page->setDelegateForMyImageScrollView(this);
        page->setUserInteractionEnabled(true);
        page->setKeepsPictureBytes(true);
        page->setOutOfSight(!picturesWatch_.isShown());
        myScrollView_->addSubview(page);
        page->setWithsrc(urlFromString(adDicArr_.at(i)["imagepath"]).value_or(""), "", false, false, false,
                         false);
    }
    myScrollView_->setContentOffset({W, myScrollView_->contentOffset().y});
    reloadPagePointWithPage(0);
    startTimerIfNeeded();
}

void PublicAdScrollView::clearAds() {
    runadsTimer_.stop();
    if (myScrollView_) myScrollView_->removeFromSuperview();
    myScrollView_.reset();
    adDicArr_ = core::Value::array();
    if (pagePointBg_) pagePointBg_->removeFromSuperview();
    if (titleLb_) titleLb_->removeFromSuperview();
}

bool PublicAdScrollView::isAdvancing() const {
    return runadsTimer_.isRunning();
}

void PublicAdScrollView::startTimerIfNeeded() {
    if (ringCount() >= 4) runadsTimer_.start();
}

long PublicAdScrollView::pageIndex() const {
    const double W = myScrollView_->bounds().width();
    if (W <= 0) return 0;
    return long(std::floor((myScrollView_->contentOffset().x - W / 2) / W)) + 1;
}

void PublicAdScrollView::settle() {
    if (!myScrollView_) return;
    const double W = myScrollView_->bounds().width();
    const double y = myScrollView_->contentOffset().y;
    const long c = ringCount();
    const long p = pageIndex();
    long dot = p - 1;
    if (p <= 0) {
        myScrollView_->setContentOffset({W * double(c - 2), y});
        dot = c - 3;
    } else if (p >= c - 1) {
        myScrollView_->setContentOffset({W, y});
        dot = 0;
    }
    reloadPagePointWithPage(dot);
}

void PublicAdScrollView::timerRunads() {
    if (!myScrollView_) return;
    auto scroll = myScrollView_;
    const double W = scroll->bounds().width();
    auto weak = weakSelf<PublicAdScrollView>();
    ui::animate(
        kSlideSeconds,
        [scroll, W] {
            ui::Point o = scroll->contentOffset();
            scroll->setContentOffset({double(float(o.x) + float(W)), o.y});
        },
        [weak](bool) {
            if (auto self = weak.lock()) self->timerRunadsFinished();
        });
    settle();
}

void PublicAdScrollView::timerRunadsFinished() {
    if (!myScrollView_) return;
    const double W = myScrollView_->bounds().width();
    if (W <= 0) return;
    ui::Point o = myScrollView_->contentOffset();
    // On the real last advert, step back onto its copy so the next tick slides on to the first.
    if (o.x / W + 2 == double(ringCount())) myScrollView_->setContentOffset({0, o.y});
}

void PublicAdScrollView::reloadPagePointWithPage(long dot) {
    const bool side = iTypeId_ == kSidePanelStyle;
    const double W = bounds().width(), H = bounds().height();
    const long n = std::max(0L, ringCount() - 2);

    if (!pagePointBg_) {
        pagePointBg_ = ui::View::create<ui::ImageView>(ui::Rect());
        pagePointBg_->setAlpha(0.5);
        if (side) {
            pagePointBg_->setBackgroundColor(ui::Color::whiteColor());
            pagePointBg_->setFrame(ui::Rect(W - 122, 0, 122, H));
        } else {
            pagePointBg_->setImage(ui::Image::named("shadow@2x.png"));
            const double scrollBottom =
                myScrollView_ ? myScrollView_->frame().y() + myScrollView_->bounds().height() : H;
            pagePointBg_->setFrame(ui::Rect(0, scrollBottom - 50, W, 50));
        }
    }
    addOnTop(*this, pagePointBg_);

    const ui::Rect strip = pagePointBg_->frame();
    const long m = std::min<long>(n, kMaxDots);
    const float u = float(strip.width()) - float(10 * m) - 5;
    for (long i = 0; i < kMaxDots; ++i) {
        if (std::size_t(i) >= pagePointArrM_.size()) {
            auto created = ui::View::create<ui::ImageView>();
            created->setCornerRadius(2);
            pagePointArrM_.push_back(created);
        }
        const auto& point = pagePointArrM_[std::size_t(i)];
        point->setBackgroundColor(UIColorCommon::colorWithHexString(side ? "#000000" : "#ffffff"));
        point->setFrame(ui::Rect(u + 10 * double(i), strip.height() - (side ? 15 : 13), 5, 5));
        if (m == 1 || i >= m)
            point->removeFromSuperview();
        else if (point->superview() != pagePointBg_.get())
            pagePointBg_->addSubview(point);
        point->setAlpha(i == dot ? 1.0 : 0.5);
    }

    if (!titleLb_) {
        titleLb_ = ui::View::create<ui::Label>();
        titleLb_->setTextColor(UIColorCommon::colorWithHexString("#ffffff"));
        titleLb_->setFont(ui::Font::boldSystemFont(14));
        titleLb_->setBackgroundColor(ui::Color::clear());
        titleLb_->setAlpha(0.7);
    }
    const long c = ringCount();
    titleLb_->setText(c > 0 ? adDicArr_.at(std::size_t(((dot + 1) % c + c) % c))["title"].str()
                            : std::string());
    addOnTop(*this, titleLb_);
    layoutTitle(u);
}

void PublicAdScrollView::layoutTitle(double firstDotX) {
    if (iTypeId_ != kSidePanelStyle) {
        titleLb_->setFrame(ui::Rect(10, bounds().height() - 22, firstDotX - 20, 14));
        titleLb_->setNumberOfLines(1);
        return;
    }
    const ui::Rect strip = pagePointBg_->frame();
    titleLb_->setAlpha(1.0);
    titleLb_->setTextColor(UIColorCommon::colorWithHexString("#333333"));
    titleLb_->setFont(ui::Font::systemFont(14));
    titleLb_->setNumberOfLines(3);
    const ui::Rect box(strip.x() + 10, 15, strip.width() - 20, strip.height() - 45);
    ui::Size needed = titleLb_->sizeThatFits(box.size);
    titleLb_->setFrame(
        ui::Rect(box.origin, {std::min(needed.width, box.width()), std::min(needed.height, box.height())}));
}

std::vector<MyImageScrollView*> PublicAdScrollView::pages() const {
    std::vector<MyImageScrollView*> pages;
    if (!myScrollView_) return pages;
    for (const auto& view : myScrollView_->subviews()) {
        if (auto* page = dynamic_cast<MyImageScrollView*>(view.get())) pages.push_back(page);
    }
    return pages;
}

void PublicAdScrollView::picturesInSight(bool inSight) {
    if (!inSight) {
        for (auto* page : pages()) page->setOutOfSight(true);
        return;
    }
    // The page in sight before the frame that shows it; decoding the others waits a moment.
    const long current = myScrollView_ ? pageIndex() : -1;
    for (auto* page : pages()) {
        if (page->tag() == current) page->setOutOfSight(false);
    }
    core::Scheduler::post([weak = weakSelf<PublicAdScrollView>()] {
        auto self = weak.lock();
        if (!self || !self->picturesWatch_.isShown()) return;
        for (auto* page : self->pages()) page->setOutOfSight(false);
    });
}

void PublicAdScrollView::scrollViewWillBeginDragging(ui::ScrollView&) {
    runadsTimer_.stop();
}

void PublicAdScrollView::scrollViewDidEndDragging(ui::ScrollView&, bool) {
    startTimerIfNeeded();
}

void PublicAdScrollView::scrollViewDidEndDecelerating(ui::ScrollView& scroll) {
    if (&scroll == myScrollView_.get()) settle();
}

void PublicAdScrollView::singleTouch(MyImageScrollView& page, ui::Point) {
    core::Value ad = adDicArr_.at(std::size_t(std::max(0L, page.tag())));
    if (page.superview() != myScrollView_.get() || ad.isNull()) return;
    if (auto* d = delegate_.get()) d->publicAdScrollView(*this, ad);
}
