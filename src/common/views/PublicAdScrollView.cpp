/*
 * Runs a looping banner by moving a paged scroll view over a ring of adverts that has a copy at
 * each end. loadAdsArr builds the scroll view and places it on the first advert; from then on the
 * content offset is the state that the rest is worked out from. Scrolling leads to tilePages,
 * which keeps page views around the offset, while settle swaps a copy for its real page and
 * refreshes dots and title. The timer slides one page at a time and is stopped while a finger
 * drags.
 */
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
    // The strip and title are taken off by clearAds but kept as objects, so a later list adds the
    // same views again here.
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

// The timer and the watch call back into this object with a plain pointer; they are the last
// members declared, so they are destroyed first, before the views their callbacks use.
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
    // tilePages keeps a page whose tag is still in the window without looking at its advert, so
    // pages of the old list would be taken for pages of the new one.
    pages_.clear();
    const double W = bounds().width(), H = bounds().height();

    myScrollView_ = ui::View::create<ui::ScrollView>(bounds());
    myScrollView_->setPagingEnabled(true);
    myScrollView_->setShowsHorizontalScrollIndicator(false);
    myScrollView_->setShowsVerticalScrollIndicator(false);
    myScrollView_->setDelegate(this);
    bgView_->addSubview(myScrollView_);

    // Set before the content size, since ringCount and ringEntry read it.
    ads_ = ads;
    myScrollView_->setContentSize({W * double(ringCount()), H});
    // Entry 0 is the copy of the last advert, so the first advert stands one page width in.
    myScrollView_->setContentOffset({W, myScrollView_->contentOffset().y});
    tilePages();
    reloadPagePointWithPage(0);
    startTimerIfNeeded();
}

long PublicAdScrollView::ringCount() const {
    return ads_.empty() ? 0 : long(ads_.size()) + 2;
}

core::Value PublicAdScrollView::ringEntry(long index) const {
    const long n = long(ads_.size());
    if (n == 0 || index < 0 || index > n + 1) return {};
    // With three adverts the ring has entries 0 to 4: 0 gives advert 2, 1 to 3 give adverts 0 to
    // 2, and 4 gives advert 0. Indexes outside the ring give a null value.
    return ads_.at(std::size_t(index == 0 ? n - 1 : index == n + 1 ? 0 : index - 1));
}

// The pages of the entries next to the one shown; pages that left them serve the new ones.
void PublicAdScrollView::tilePages() {
    if (!myScrollView_) return;
    const double W = myScrollView_->bounds().width(), H = myScrollView_->bounds().height();
    const long shown = pageIndex();
    // Clipped to the ring: on entry 0 of five the window is 0 to 1, on entry 2 it is 1 to 3.
    const long first = std::max(0L, shown - 1), last = std::min(ringCount() - 1, shown + 1);
    auto wanted = [&](long index) { return index >= first && index <= last; };

    std::vector<std::shared_ptr<MyImageScrollView>> spare;
    std::erase_if(pages_, [&](const auto& page) {
        if (wanted(page->tag())) return false;
        spare.push_back(page);
        return true;
    });
    for (long index = first; index <= last; ++index) {
        if (std::any_of(pages_.begin(), pages_.end(), [&](const auto& page) { return page->tag() == index; }))
            continue;
        std::shared_ptr<MyImageScrollView> page;
        if (!spare.empty()) {
            page = std::move(spare.back());
            spare.pop_back();
        } else {
            page = ui::View::create<MyImageScrollView>();
            page->setBackgroundColor(UIColorCommon::colorWithHexString("#f8f8f8"));
            page->setDelegateForMyImageScrollView(this);
            page->setUserInteractionEnabled(true);
            // A click on an advert opens it.
            page->setOpensOnClick(true);
            myScrollView_->addSubview(page);
        }
        page->setFrame(ui::Rect(double(index) * W, 0, W, H));
        page->setTag(index);
        // Set before the address, so a picture asked for while the carousel is hidden is not held
        // once it arrives.
        page->setOutOfSight(!picturesWatch_.isShown());
        page->setWithsrc(urlFromString(ringEntry(index)["imagepath"]).value_or(""), "", false, false, false,
                         false);
        pages_.push_back(std::move(page));
    }
    // Spares that no new entry took are dropped, which happens when the window shrinks at an end
    // of the ring.
    for (const auto& page : spare) page->removeFromSuperview();
}

void PublicAdScrollView::clearAds() {
    runadsTimer_.stop();
    if (myScrollView_) myScrollView_->removeFromSuperview();
    myScrollView_.reset();
    pages_.clear();
    ads_ = core::Value::array();
    if (pagePointBg_) pagePointBg_->removeFromSuperview();
    if (titleLb_) titleLb_->removeFromSuperview();
}

bool PublicAdScrollView::isAdvancing() const {
    return runadsTimer_.isRunning();
}

void PublicAdScrollView::startTimerIfNeeded() {
    // Four ring entries mean two adverts; a single advert has a ring of three and stays still.
    if (ringCount() >= 4) runadsTimer_.start();
}

long PublicAdScrollView::pageIndex() const {
    const double W = myScrollView_->bounds().width();
    if (W <= 0) return 0;
    // Rounds to the nearest page, with a half going up: at width 320 an offset of 479 gives 1 and
    // 480 gives 2.
    return long(std::floor((myScrollView_->contentOffset().x - W / 2) / W)) + 1;
}

// Turns the offset into a dot and leaves the copies for the real pages. With three adverts at
// width 320, offset 1280 is entry 4 and becomes 320 with dot 0; offset 0 becomes 960 with dot 2.
// It does no tiling itself: the pages follow through scrollViewDidScroll.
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
    // The slide holds the scroll view itself, so a list loaded or cleared meanwhile cannot take it
    // away from the running block; the carousel is held only weakly.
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
    // The end of the slide adjusts nothing but the offset, so this call is what moves the dot and
    // the title on.
    settle();
}

void PublicAdScrollView::timerRunadsFinished() {
    if (!myScrollView_) return;
    const double W = myScrollView_->bounds().width();
    // With three adverts at width 320, offset 960 gives 3 + 2 = 5, the ring count, and becomes 0.
    // The same advert stays in view and the next tick slides to 320, the first one. An offset
    // between two pages matches nothing and is left alone.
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
    // Places the row of dots from the right: a strip 320 wide with three dots gives 285, so they
    // stand at 285, 295 and 305 and the last ends 10 short of the edge.
    const float u = float(strip.width()) - float(10 * m) - 5;
    // Goes through all ten places even for a short list, so dots left over from a longer one are
    // taken out. A single advert gets no dot, and from the eleventh advert on no dot is lit.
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
    // Ring entry dot + 1 is the advert of that dot. Adding c before the second remainder keeps a
    // negative dot in range: -1 gives entry 0.
    titleLb_->setText(c > 0 ? ringEntry(((dot + 1) % c + c) % c)["title"].str() : std::string());
    addOnTop(*this, titleLb_);
    layoutTitle(u);
}

void PublicAdScrollView::layoutTitle(double firstDotX) {
    if (iTypeId_ != kSidePanelStyle) {
        // Starts at 10 and ends 10 before the first dot: with that dot at 285 the title is 265
        // wide.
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
    // The label shrinks to its text so that a short title sits at the top of the box, and is cut
    // to the box when the text needs more.
    ui::Size needed = titleLb_->sizeThatFits(box.size);
    titleLb_->setFrame(
        ui::Rect(box.origin, {std::min(needed.width, box.width()), std::min(needed.height, box.height())}));
}

std::vector<MyImageScrollView*> PublicAdScrollView::pages() const {
    std::vector<MyImageScrollView*> pages;
    for (const auto& page : pages_) pages.push_back(page.get());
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
    // The carousel may be hidden again or gone by the time this runs, so both are checked before
    // the pages take their pictures back.
    core::Scheduler::post([weak = weakSelf<PublicAdScrollView>()] {
        auto self = weak.lock();
        if (!self || !self->picturesWatch_.isShown()) return;
        for (auto* page : self->pages()) page->setOutOfSight(false);
    });
}

void PublicAdScrollView::scrollViewDidScroll(ui::ScrollView& scroll) {
    if (&scroll == myScrollView_.get()) tilePages();
}

void PublicAdScrollView::scrollViewWillBeginDragging(ui::ScrollView&) {
    // Otherwise a tick could slide the page away under the finger; the end of the drag starts the
    // timer again.
    runadsTimer_.stop();
}

void PublicAdScrollView::scrollViewDidEndDragging(ui::ScrollView&, bool) {
    startTimerIfNeeded();
}

void PublicAdScrollView::scrollViewDidEndDecelerating(ui::ScrollView& scroll) {
    if (&scroll == myScrollView_.get()) settle();
}

void PublicAdScrollView::singleTouch(MyImageScrollView& page, ui::Point) {
    core::Value ad = ringEntry(page.tag());
    // A page that belongs to a replaced or cleared scroll view is ignored. A tap on a copy reports
    // the same advert as its real page, since the tag is a ring index.
    if (page.superview() != myScrollView_.get() || ad.isNull()) return;
    if (auto* d = delegate_.get()) d->publicAdScrollView(*this, ad);
}
