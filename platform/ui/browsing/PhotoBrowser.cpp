/*
 * Shows photos side by side in a paging scroll view whose offset decides which one is current.
 * Arrows and keys only move that offset; scrollViewDidScroll() turns it into current_, then
 * tilePages() builds and drops pages and updateControls() refreshes the title and buttons.
 * layoutPages() sets pageWidth_, and no page is built while that is 0. count_ is read from the
 * data source in reloadData() alone, so a changed set of photos needs that call.
 */
#include "platform/ui/browsing/PhotoBrowser.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/controls/Button.h"

namespace ui {

namespace {

constexpr double kToolbarHeight = 44;
// Pages within this distance of the current one are kept.
constexpr long kKeptAround = 1;

// The browser's root view: lays the pages out whenever its size changes.
class PhotoBrowserView : public View {
  public:
    explicit PhotoBrowserView(std::function<void()> onLayout) : onLayout_(std::move(onLayout)) {}
    std::string className() const override { return "PhotoBrowserView"; }
    void layoutSubviews() override {
        if (onLayout_) onLayout_();
    }

  private:
    std::function<void()> onLayout_;
};

}  // namespace

PhotoBrowser::PhotoBrowser(PhotoBrowserDataSource* dataSource) {
    dataSource_.reset(dataSource);
}

void PhotoBrowser::loadView() {
    auto root = View::create<PhotoBrowserView>([this] { layoutPages(); });
    root->setBackgroundColor(Color::black());
    root->setClipsToBounds(true);
    paging_ = View::create<ScrollView>();
    paging_->setPagingEnabled(true);
    paging_->setShowsHorizontalScrollIndicator(false);
    paging_->setShowsVerticalScrollIndicator(false);
    paging_->setDelegate(this);
    root->addSubview(paging_);

    toolbar_ = View::create<View>();
    toolbar_->setBackgroundColor(Color::black().withAlpha(0.5));
    previous_ = View::create<Button>();
    previous_->setTitle("‹");
    previous_->setTitleColor(Color::whiteColor());
    previous_->addTarget(ControlEventTouchUpInside, [this] { showPreviousPhoto(true); });
    next_ = View::create<Button>();
    next_->setTitle("›");
    next_->setTitleColor(Color::whiteColor());
    next_->addTarget(ControlEventTouchUpInside, [this] { showNextPhoto(true); });
    toolbar_->addSubview(previous_);
    toolbar_->addSubview(next_);
    root->addSubview(toolbar_);
    setView(root);
}

void PhotoBrowser::viewDidLoad() {
    updateControls();
    reloadData();
}

void PhotoBrowser::viewWillAppear(bool) {
    // onAction is a plain field and assigning it refreshes nothing, so the buttons are worked out
    // again each time the screen is about to show.
    updateControls();
}

void PhotoBrowser::viewDidLayoutSubviews() {
    layoutPages();
}

void PhotoBrowser::setDisplayActionButton(bool v) {
    displayActionButton_ = v;
    updateControls();
}

void PhotoBrowser::setDisplayNavArrows(bool v) {
    displayNavArrows_ = v;
    updateControls();
}

void PhotoBrowser::setAlwaysShowControls(bool v) {
    alwaysShowControls_ = v;
    // Turning this on brings hidden controls back at once; turning it off leaves them as they are
    // until the next tap.
    if (v) setControlsHidden(false);
}

PhotoBrowserPhotoPtr PhotoBrowser::photo(long index) {
    auto it = photos_.find(index);
    if (it != photos_.end()) return it->second;
    auto* ds = dataSource();
    PhotoBrowserPhotoPtr p = ds && index >= 0 && index < count_ ? ds->photoAtIndex(*this, index) : nullptr;
    // A null answer is remembered as well, so the data source is not asked again for that index
    // until reloadData() clears the map. Entries outlive their pages: coming back to a photo
    // reuses the same object, with the image it has already loaded.
    photos_[index] = p;
    return p;
}

void PhotoBrowser::reloadData() {
    auto* ds = dataSource();
    count_ = ds ? std::max(0L, ds->numberOfPhotosInPhotoBrowser(*this)) : 0;
    photos_.clear();
    for (auto& [i, page] : pages_) page->removeFromSuperview();
    pages_.clear();
    // Keeps the current photo where it still exists: at index 5 with 3 photos left it becomes 2,
    // and with none it becomes 0.
    current_ = std::clamp(current_, 0L, std::max(0L, count_ - 1));
    // Before the view is loaded only the count and the index are updated; viewDidLoad() calls this
    // method again to build the pages.
    if (!isViewLoaded()) return;
    pageWidth_ = 0;  // lay everything out again
    layoutPages();
    updateControls();
}

void PhotoBrowser::layoutPages() {
    if (!paging_) return;
    Rect b = view()->bounds();
    paging_->setFrame(Rect(0, 0, b.width(), b.height()));
    toolbar_->setFrame(Rect(0, b.height() - kToolbarHeight, b.width(), kToolbarHeight));
    // The arrows mirror each other about the middle with 32 between them: at width 400 they span
    // 140 to 184 and 216 to 260.
    previous_->setFrame(Rect(b.width() / 2 - 60, 0, 44, kToolbarHeight));
    next_->setFrame(Rect(b.width() / 2 + 16, 0, 44, kToolbarHeight));
    if (pageWidth_ != b.width()) {
        // Stored before the scroll view is touched, because scrollViewDidScroll() divides by it
        // and would get a wrong index from the old width.
        pageWidth_ = b.width();
        paging_->setContentSize({b.width() * static_cast<double>(count_), b.height()});
        for (auto& [i, page] : pages_)
            page->setFrame(Rect(b.width() * static_cast<double>(i), 0, b.width(), b.height()));
        // Holds the same photo in place through a resize: photo 2 sits at offset 800 when the
        // width is 400 and at 1200 when it is 600.
        paging_->setContentOffset({b.width() * static_cast<double>(current_), 0});
    }
    tilePages();
}

void PhotoBrowser::tilePages() {
    if (!paging_ || pageWidth_ <= 0) return;
    // With 5 photos, index 0 keeps pages 0 to 1 and index 2 keeps 1 to 3. With no photos last is
    // -1, so every page is dropped and the building loop does not run.
    long first = std::max(0L, current_ - kKeptAround), last = std::min(count_ - 1, current_ + kKeptAround);
    for (auto it = pages_.begin(); it != pages_.end();) {
        if (it->first >= first && it->first <= last) {
            ++it;
            continue;
        }
        it->second->removeFromSuperview();
        it = pages_.erase(it);
    }
    double h = paging_->bounds().height();
    for (long i = first; i <= last; ++i) {
        // A page already there is left alone, which preserves its zoom and its loaded picture.
        if (pages_.count(i)) continue;
        auto page = View::create<PhotoBrowserPage>();
        page->setIndex(i);
        page->setFrame(Rect(pageWidth_ * static_cast<double>(i), 0, pageWidth_, h));
        page->onSingleTap = [this] {
            if (!alwaysShowControls_) setControlsHidden(!controlsHidden_);
        };
        paging_->addSubview(page);
        // Stored before photo() calls out to the data source, so that pageAt(i) already finds the
        // page from there.
        pages_[i] = page;
        page->setPhoto(photo(i), zoomPhotosToFill_);
    }
}

PhotoBrowserPage* PhotoBrowser::pageAt(long index) const {
    auto it = pages_.find(index);
    return it == pages_.end() ? nullptr : it->second.get();
}

void PhotoBrowser::scrollViewDidScroll(ScrollView& scroll) {
    if (&scroll != paging_.get() || pageWidth_ <= 0 || count_ == 0) return;
    // The index changes when a page is half way across: at width 400, offset 590 gives 1 and 610
    // gives 2. The clamp covers a pull beyond either end, where -50 still gives 0.
    long index =
        std::clamp(static_cast<long>(std::lround(scroll.contentOffset().x / pageWidth_)), 0L, count_ - 1);
    // Most scroll steps end here, so pages and controls are only touched when another photo
    // becomes current.
    if (index == current_) return;
    current_ = index;
    tilePages();
    updateControls();
}

void PhotoBrowser::setCurrentPhotoIndex(long index) {
    // While count_ is 0 every index becomes 0, so reloadData() has to come before a start index is
    // chosen; it works without a loaded view.
    current_ = std::clamp(index, 0L, std::max(0L, count_ - 1));
    // current_ is already set, so a scroll report for this offset finds the same index and returns
    // early.
    if (paging_ && pageWidth_ > 0) paging_->setContentOffset({pageWidth_ * static_cast<double>(current_), 0});
    tilePages();
    updateControls();
}

void PhotoBrowser::showNextPhoto(bool animated) {
    if (current_ + 1 >= count_ || !paging_) return;
    // current_ is not changed here but in scrollViewDidScroll(), once the offset rounds to the
    // next page. A second call before that aims at the same page.
    paging_->setContentOffset({pageWidth_ * static_cast<double>(current_ + 1), 0}, animated);
}

void PhotoBrowser::showPreviousPhoto(bool animated) {
    if (current_ <= 0 || !paging_) return;
    paging_->setContentOffset({pageWidth_ * static_cast<double>(current_ - 1), 0}, animated);
}

void PhotoBrowser::setControlsHidden(bool hidden) {
    // Overrides the caller, so the controls cannot be hidden by any route while they are set to
    // always show.
    if (alwaysShowControls_) hidden = false;
    controlsHidden_ = hidden;
    if (auto* nav = navigationController()) nav->setNavigationBarHidden(hidden, true);
    updateControls();
}

namespace {
PhotoBrowser::Action& systemAction() {
    // Built on first use, so it can be set before any browser exists, whatever the order of static
    // initialization.
    static PhotoBrowser::Action action;
    return action;
}
}  // namespace

void PhotoBrowser::setSystemAction(Action action) {
    systemAction() = std::move(action);
}

void PhotoBrowser::triggerAction() {
    if (count_ <= 0) return;
    // A copy: the action may close this browser.
    auto action = onAction ? onAction : systemAction();
    if (action) action(*this, current_);
}

void PhotoBrowser::updateControls() {
    // Indexes count from 0 and the title from 1: index 2 of 5 shows "3 / 5". A single photo, or
    // none, gets an empty title.
    setTitle(count_ > 1 ? std::to_string(current_ + 1) + " / " + std::to_string(count_) : std::string());
    navigationItem().setTitle(title());
    // Shown over another screen as the root of its own stack there is no way back: 完成 is it.
    NavigationController* nav = navigationController();
    const bool presentedRoot = nav && nav->presentingViewController() && !nav->viewControllers().empty() &&
                               nav->viewControllers().front().get() == this;
    // Only fills an empty place, so an item set by the screen's owner stays, and repeated calls do
    // not make new buttons.
    if (presentedRoot && !navigationItem().leftBarButtonItem()) {
        navigationItem().setLeftBarButtonItem(BarButtonItem::withTitle("完成", [this] {
            if (auto* stack = navigationController()) stack->dismissViewController(true);
        }));
    }
    // Without anyone to report to, the action button would do nothing: it is not shown.
    if (displayActionButton_ && (onAction || systemAction()) && count_ > 0) {
        if (!navigationItem().rightBarButtonItem())
            navigationItem().setRightBarButtonItem(
                BarButtonItem::withTitle("分享", [this] { triggerAction(); }));
    } else if (navigationItem().rightBarButtonItem()) {
        navigationItem().setRightBarButtonItem(nullptr);
    }
    // The setters may call this before loadView() has run; the two arrows are created along with
    // the toolbar, so this test covers them too.
    if (!toolbar_) return;
    toolbar_->setHidden(!displayNavArrows_ || count_ < 2 || controlsHidden_);
    previous_->setEnabled(current_ > 0);
    next_->setEnabled(current_ + 1 < count_);
}

bool PhotoBrowser::keyPressed(const KeyPress& press) {
    if (press.modifiers != KeyModifierNone) return false;
    switch (press.key) {
        case Key::Left:
        case Key::Up:
        case Key::PageUp:
            showPreviousPhoto(true);
            // Reported as handled even at the first or last photo, where the call above does
            // nothing.
            return true;
        case Key::Right:
        case Key::Down:
        case Key::PageDown:
            showNextPhoto(true);
            return true;
        default:
            return false;
    }
}

}  // namespace ui
