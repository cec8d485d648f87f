/*
 * The header shows how far the list is pulled, starts a refresh on release and records when the
 * last one ended. Scroll events arrive in scrollViewChanged, which places the header or turns the
 * offset into a fraction of kHeight. A release in Pulling calls beginRefreshing, and the base
 * class then draws on refreshingInset and refreshingOffset for where the content rests. When
 * Refreshing ends, stateChanged writes the current time to the user defaults under timeKey_, and
 * the time label is rebuilt from that stored value, not from a copy in memory.
 */
#include "platform/ui/lists/RefreshHeader.h"

#include <QDateTime>
#include <ctime>

#include "platform/core/UserDefaults.h"
#include "platform/ui/controls/Label.h"

namespace ui {

RefreshHeader::RefreshHeader(std::function<void()> action) : RefreshControl(std::move(action)) {}

std::shared_ptr<RefreshHeader> RefreshHeader::withAction(std::function<void()> action) {
    return View::create<RefreshHeader>(std::move(action));
}

void RefreshHeader::didCreate() {
    RefreshControl::didCreate();
    timeLabel_ = View::create<Label>();
    timeLabel_->setFont(Font::boldSystemFont(14));
    timeLabel_->setTextColor(Color::rgb255(90, 90, 90));
    timeLabel_->setTextAlignment(TextAlignment::Center);
    addSubview(timeLabel_);
    // Fills the label at once, so a time stored by an earlier run shows before the first refresh.
    refreshTimeText();
}

std::string RefreshHeader::textForState(State state) const {
    switch (state) {
        case State::Pulling:
            return "松开立即刷新";
        case State::Refreshing:
            return "正在刷新数据中...";
        default:
            return "下拉可以刷新";
    }
}

void RefreshHeader::setLastUpdatedTimeKey(std::string key) {
    timeKey_ = std::move(key);
    // Another key may hold another time or none, so the text is read again at once.
    refreshTimeText();
}

std::optional<long long> RefreshHeader::lastUpdatedTime() const {
    core::Value v = core::UserDefaults::standard().objectForKey(timeKey_);
    // A missing or non-numeric entry counts as no refresh yet, which formatLastUpdated shows as
    // "无记录".
    if (!v.isNumber()) return std::nullopt;
    return static_cast<long long>(v.toDouble());
}

std::string RefreshHeader::lastUpdatedText() const {
    return timeLabel_ ? timeLabel_->text() : std::string();
}

void RefreshHeader::setLastUpdatedTimeHidden(bool hidden) {
    timeLabel_->setHidden(hidden);
    setNeedsLayout();
}

std::string RefreshHeader::formatLastUpdated(std::optional<long long> updated, long long now) {
    if (!updated) return "最后更新：无记录";
    QDateTime then = QDateTime::fromSecsSinceEpoch(*updated);
    QDateTime current = QDateTime::fromSecsSinceEpoch(now);
    // Calendar days in local time decide, not elapsed hours: an update at 23:50 seen at 00:10 is
    // no longer "今天", although only 20 minutes have passed.
    QString pattern = then.date() == current.date()                 ? QStringLiteral("今天 HH:mm")
                      : then.date().year() == current.date().year() ? QStringLiteral("MM-dd HH:mm")
                                                                    : QStringLiteral("yyyy-MM-dd HH:mm");
    return "最后更新：" + then.toString(pattern).toStdString();
}

void RefreshHeader::refreshTimeText() {
    if (timeLabel_) timeLabel_->setText(formatLastUpdated(lastUpdatedTime(), std::time(nullptr)));
}

void RefreshHeader::stateChanged(State old) {
    // Leaving Refreshing for whichever state stamps the time; the other transitions leave the
    // stored value alone.
    if (old == State::Refreshing && state() != State::Refreshing) {
        auto& defaults = core::UserDefaults::standard();
        // Stored as a double, the form that lastUpdatedTime() checks for and casts back to whole
        // seconds.
        defaults.setObject(core::Value(static_cast<double>(std::time(nullptr))), timeKey_);
        defaults.synchronize();
    }
    // Runs on each state change, stamped or not, so that a label written yesterday loses its "今天"
    // at the next pull.
    refreshTimeText();
}

void RefreshHeader::layoutSubviews() {
    Rect b = bounds();
    if (timeLabel_->isHidden()) {
        stateLabel()->setFrame(b);
        return;
    }
    // With the time shown, the two labels share the height: 27 points each in a header 54 points
    // high.
    stateLabel()->setFrame(Rect(0, 0, b.width(), b.height() / 2));
    timeLabel_->setFrame(Rect(0, b.height() / 2, b.width(), b.height() / 2));
}

void RefreshHeader::scrollViewChanged(ScrollView::Event event) {
    ScrollView* scroll = scrollView();
    if (event == ScrollView::Event::ContentSizeChanged || event == ScrollView::Event::InsetChanged) {
        // The negative y puts the header directly above the content's origin, out of sight until
        // the content is pulled down.
        setFrame(Rect(0, -kHeight, scroll->bounds().width(), kHeight));
        return;
    }
    // The refreshing inset holds the header open now, so an offset there is no pull and must not
    // change the state.
    if (isRefreshing()) return;
    // How far the header has come out beyond the resting inset.
    double pulled = -originalInset().top - scroll->contentOffset().y;
    // With a top inset of 20 and an offset of -47, 27 points have come out, which gives 0.5.
    double percent = pulled / kHeight;
    if (event == ScrollView::Event::DidEndDragging) {
        if (state() == State::Pulling)
            beginRefreshing();
        else
            setPullingPercent(percent);
        return;
    }
    if (event == ScrollView::Event::DidScroll) followPull(percent);
}

EdgeInsets RefreshHeader::refreshingInset() const {
    EdgeInsets inset = originalInset();
    // A top inset of 20 becomes 74 here, and refreshingOffset() gives y = -74 to match, so the
    // whole header stands just below the original inset.
    inset.top += kHeight;
    return inset;
}

Point RefreshHeader::refreshingOffset() const {
    return {scrollView()->contentOffset().x, -(originalInset().top + kHeight)};
}

}  // namespace ui
