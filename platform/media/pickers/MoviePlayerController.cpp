/*
 * Shows a movie with controls laid over it and moves the whole view between its place on a screen
 * and a layer over the window. The player's callbacks drive the display: a frame redraws the
 * picture, a state change refreshes the controls. Presses act on the player or the controller, and
 * refresh then reads the state back into the buttons, times and progress bar. Controls must be set
 * before a content URL is accepted. They point back to the controller without owning it, so it
 * detaches them before it goes or replaces them.
 */
#include "platform/media/pickers/MoviePlayerController.h"

#include <QPainter>
#include <algorithm>

#include "platform/core/Log.h"
#include "platform/ui/view/Animation.h"
#include "platform/ui/view/Window.h"

namespace media {

namespace {

enum class Glyph { Play, Pause, EnterFullscreen, LeaveFullscreen };

// A bar button that draws its symbol in white.
class GlyphButton : public ui::Button {
  public:
    explicit GlyphButton(Glyph glyph) : glyph_(glyph) {}
    std::string className() const override { return "MoviePlayerGlyphButton"; }
    void setGlyph(Glyph glyph) {
        if (glyph_ == glyph) return;
        glyph_ = glyph;
        setNeedsDisplay();
    }
    Glyph glyph() const { return glyph_; }
    std::string automationText() const override {
        switch (glyph_) {
            case Glyph::Play:
                return "播放";
            case Glyph::Pause:
                return "暂停";
            case Glyph::EnterFullscreen:
                return "全屏";
            case Glyph::LeaveFullscreen:
                return "退出全屏";
        }
        return {};
    }
    void drawContent(QPainter& p) const override {
        ui::Button::drawContent(p);
        const ui::Rect b = bounds();
        // The symbol's size is two fifths of the shorter side: a 50 by 40 button gives 16. All the
        // shapes below are scaled by it around the centre.
        const double s = std::min(b.width(), b.height()) * 0.4;
        const QPointF c(b.midX(), b.midY());
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        switch (glyph_) {
            case Glyph::Play: {
                const QPointF tri[3] = {c + QPointF(-s * 0.4, -s * 0.5), c + QPointF(s * 0.55, 0),
                                        c + QPointF(-s * 0.4, s * 0.5)};
                p.drawPolygon(tri, 3);
                break;
            }
            case Glyph::Pause:
                // The bars mirror each other about the centre: one spans -0.4 to -0.12 of the
                // size, the other 0.12 to 0.4. At size 16 each is 4.48 wide.
                p.drawRect(QRectF(c.x() - s * 0.4, c.y() - s * 0.5, s * 0.28, s));
                p.drawRect(QRectF(c.x() + s * 0.12, c.y() - s * 0.5, s * 0.28, s));
                break;
            case Glyph::EnterFullscreen:
            case Glyph::LeaveFullscreen: {
                // Four corners pointing out (enter) or in (leave).
                p.setPen(QPen(Qt::white, 2));
                p.setBrush(Qt::NoBrush);
                const double k = s * 0.5, l = s * 0.3;
                const bool out = glyph_ == Glyph::EnterFullscreen;
                for (int sx : {-1, 1})
                    for (int sy : {-1, 1}) {
                        const QPointF corner = c + QPointF(sx * k, sy * k);
                        // Both signs start from the same four corners; only the direction of the
                        // arms differs. At size 16 a corner is 8 from the centre and an arm is 4.8
                        // long, so it runs inward to 3.2 for entering and outward to 12.8 for
                        // leaving.
                        const double dx = out ? -sx * l : sx * l, dy = out ? -sy * l : sy * l;
                        p.drawLine(corner, corner + QPointF(dx, 0));
                        p.drawLine(corner, corner + QPointF(0, dy));
                    }
                break;
            }
        }
        p.restore();
    }

  private:
    Glyph glyph_;
};

// The cast is unchecked, so pass only playPause_ or fullscreen_, which didCreate makes as
// GlyphButton.
GlyphButton& glyphOf(ui::Button& b) {
    return static_cast<GlyphButton&>(b);
}

}  // namespace

MoviePlayerControls::MoviePlayerControls(MoviePlayerController* player, MoviePlayerControlsStyle style)
    : player_(player), style_(style) {}

// The subviews are built here and not in the constructor because weak_from_this gives an empty
// pointer until a shared_ptr owns the object.
void MoviePlayerControls::didCreate() {
    setBackgroundColor(ui::Color::clear());
    setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    auto bar = [this] {
        auto v = ui::View::create();
        v->setBackgroundColor(barColor_);
        addSubview(v);
        return v;
    };
    topBar_ = bar();
    bottomBar_ = bar();
    std::weak_ptr<ui::View> weak = weak_from_this();
    // Turns a member function into a button handler. The handler holds the controls weakly, since
    // they own the buttons, and does nothing once they are gone.
    auto act = [weak](void (MoviePlayerControls::*action)()) {
        return [weak, action] {
            if (auto self = std::static_pointer_cast<MoviePlayerControls>(weak.lock()))
                (self.get()->*action)();
        };
    };
    doneButton_ = ui::View::create<ui::Button>();
    doneButton_->setTitle("完成");
    doneButton_->setTitleColor(ui::Color::white());
    doneButton_->titleLabel().setFont(ui::Font::boldSystemFont(16));
    doneButton_->addTarget(ui::ControlEventTouchUpInside, act(&MoviePlayerControls::pressDone));
    topBar_->addSubview(doneButton_);

    fullscreen_ = ui::View::create<GlyphButton>(Glyph::EnterFullscreen);
    fullscreen_->addTarget(ui::ControlEventTouchUpInside, act(&MoviePlayerControls::pressFullscreen));
    addSubview(fullscreen_);

    playPause_ = ui::View::create<GlyphButton>(Glyph::Play);
    playPause_->addTarget(ui::ControlEventTouchUpInside, act(&MoviePlayerControls::pressPlayPause));
    bottomBar_->addSubview(playPause_);

    auto timeLabel = [this](ui::TextAlignment alignment) {
        auto l = ui::View::create<ui::Label>();
        l->setTextColor(ui::Color::white());
        l->setFont(ui::Font::systemFont(13));
        l->setTextAlignment(alignment);
        l->setText("0:00");
        bottomBar_->addSubview(l);
        return l;
    };
    played_ = timeLabel(ui::TextAlignment::Right);
    remaining_ = timeLabel(ui::TextAlignment::Left);
    track_ = ui::View::create();
    track_->setBackgroundColor(ui::Color::rgba(1, 1, 1, 0.35));
    bottomBar_->addSubview(track_);
    progress_ = ui::View::create();
    progress_->setBackgroundColor(ui::Color::white());
    track_->addSubview(progress_);
    // The None style still builds every subview, so refresh and layout need no special case; the
    // controls as a whole are just hidden.
    if (style_ == MoviePlayerControlsStyle::None) setHidden(true);
}

// Needs both bars, so it may be called only after didCreate. The colour is also kept in barColor_,
// from which didCreate paints new bars.
void MoviePlayerControls::setBarColor(ui::Color color) {
    barColor_ = color;
    topBar_->setBackgroundColor(color);
    bottomBar_->setBackgroundColor(color);
}

void MoviePlayerControls::setTimeRemainingDecrements(bool decrements) {
    decrements_ = decrements;
    refresh();
}

// The Fullscreen style has the top bar even when the movie sits in its place on a screen; the
// Default style has it only while full screen.
bool MoviePlayerControls::showsTopBar() const {
    const bool full = player_ && player_->isFullscreen();
    return style_ == MoviePlayerControlsStyle::Fullscreen ||
           (style_ == MoviePlayerControlsStyle::Default && full);
}

void MoviePlayerControls::pressDone() {
    // The button only tells its receiver. Stopping the movie or leaving full screen is up to that
    // receiver, and without one the press does nothing.
    if (auto* r = doneReceiver()) r->moviePlayerFinished();
}

void MoviePlayerControls::pressFullscreen() {
    if (player_) player_->setFullscreen(!player_->isFullscreen(), true);
}

void MoviePlayerControls::pressPlayPause() {
    if (!player_) return;
    auto& p = player_->player();
    // Any state other than Playing counts as a request to play, matching the glyph that refresh
    // shows.
    if (p.state() == MoviePlayer::State::Playing) {
        p.pause();
    } else {
        p.play();
    }
    refresh();
}

void MoviePlayerControls::refresh() {
    if (!player_) return;
    const auto& p = player_->player();
    glyphOf(*playPause_).setGlyph(p.state() == MoviePlayer::State::Playing ? Glyph::Pause : Glyph::Play);
    glyphOf(*fullscreen_).setGlyph(player_->isFullscreen() ? Glyph::LeaveFullscreen : Glyph::EnterFullscreen);
    const double played = p.currentTime(), length = p.duration();
    played_->setText(formatPlayTime(played));
    // At 30 seconds of a 90-second movie this shows -60 seconds when decrementing, else the full
    // 90. The max keeps a position past the end from turning the remainder positive.
    remaining_->setText(decrements_ ? formatPlayTime(-std::max(0.0, length - played))
                                    : formatPlayTime(length));
    topBar_->setHidden(!showsTopBar());
    // The progress bar's width and the place of the full-screen button are worked out in
    // layoutSubviews, so each refresh has to ask for a layout.
    setNeedsLayout();
}

void MoviePlayerControls::layoutSubviews() {
    const ui::Rect b = bounds();
    const double top = showsTopBar() ? 20 : 0;  // below the status bar when full screen
    topBar_->setFrame(ui::Rect(0, 0, b.width(), top + kBarHeight));
    doneButton_->setFrame(ui::Rect(8, top, 60, kBarHeight));
    bottomBar_->setFrame(ui::Rect(0, b.height() - kBarHeight, b.width(), kBarHeight));
    // The toggle sits in the top bar when it shows, else at the bottom right.
    if (showsTopBar()) {
        fullscreen_->setFrame(ui::Rect(b.width() - kBarHeight - 4, top, kBarHeight, kBarHeight));
    } else {
        fullscreen_->setFrame(
            ui::Rect(b.width() - kBarHeight, b.height() - kBarHeight, kBarHeight, kBarHeight));
    }
    // Without the top bar the full-screen button covers the last kBarHeight points of the bottom
    // bar, so the time label and the track end before it.
    const double right = showsTopBar() ? b.width() : b.width() - kBarHeight;
    playPause_->setFrame(ui::Rect(4, 0, kBarHeight, kBarHeight));
    played_->setFrame(ui::Rect(kBarHeight + 4, 0, 52, kBarHeight));
    remaining_->setFrame(ui::Rect(right - 60, 0, 56, kBarHeight));
    // The track starts 8 points after the played time, which ends at kBarHeight + 56, and stops 8
    // points before the other label at right - 60. In a narrow view the width stops at zero
    // instead of going negative.
    const double trackX = kBarHeight + 64, trackW = std::max(0.0, right - 68 - trackX);
    track_->setFrame(ui::Rect(trackX, kBarHeight / 2 - 1.5, trackW, 3));
    const auto* p = player_ ? &player_->player() : nullptr;
    // An unknown or zero duration gives an empty bar and avoids a division by zero. At 30 of 120
    // seconds the fraction is 0.25, so a 200-point track is filled for 50.
    const double fraction =
        p && p->duration() > 0 ? std::clamp(p->currentTime() / p->duration(), 0.0, 1.0) : 0.0;
    progress_->setFrame(ui::Rect(0, 0, trackW * fraction, 3));
}

MoviePlayerController::MoviePlayerController(ui::Rect frame) {
    view_ = ui::View::create(frame);
    view_->setBackgroundColor(ui::Color::black());
    view_->setClipsToBounds(true);
    movie_ = ui::View::create<VideoFrameView>(view_->bounds());
    movie_->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    // This source and the player callbacks below capture the bare controller, so the destructor
    // has to clear them.
    movie_->setSource([this] { return player_.currentFrame(); });
    view_->addSubview(movie_);
    player_.onFrame = [this] { movie_->setNeedsDisplay(); };
    player_.onStateChanged = [this] {
        if (controls_) controls_->refresh();
    };
    player_.onTimedOut = [this] {
        if (auto* d = delegate()) d->movieTimedOut();
    };
}

MoviePlayerController::~MoviePlayerController() {
    // The callbacks are cleared before the stop, so nothing the player does while stopping calls
    // into a half-destroyed controller.
    player_.onFrame = {};
    player_.onStateChanged = {};
    player_.onTimedOut = {};
    player_.stop();
    if (controls_) controls_->detach();
    // A superview may still hold the movie view after this, and its source would then read from a
    // player that is gone.
    movie_->setSource({});
    // A full-screen layer must not outlive its player on the window.
    if (fullscreen_) view_->removeFromSuperview();
}

// Passing null just removes the present controls. The old ones are detached first, as whoever else
// holds them could otherwise still reach this player.
void MoviePlayerController::setControls(std::shared_ptr<MoviePlayerControls> controls) {
    if (controls_) {
        controls_->detach();
        controls_->removeFromSuperview();
    }
    controls_ = std::move(controls);
    if (!controls_) return;
    controls_->setFrame(view_->bounds());
    view_->addSubview(controls_);
    controls_->refresh();
}

bool MoviePlayerController::setContentURL(const std::string& url) {
    if (!controls_) {
        core::debugLog("the movie player takes no address before it has controls");
        return false;
    }
    player_.setContentURL(url);
    controls_->refresh();
    return true;
}

void MoviePlayerController::setFullscreen(bool fullscreen, bool animated) {
    // Asking for the present state again does nothing. Otherwise a second enter would overwrite
    // home_ and homeFrame_ with the overlay's own place, and the way back would be lost.
    if (fullscreen == fullscreen_) return;
    if (fullscreen) {
        ui::Window* window = ui::Window::keyWindow();
        if (!window) return;
        // The old superview is held weakly, so its screen can go away while the movie is full
        // screen; putBack handles that case.
        home_ = view_->superview() ? view_->superview()->shared_from_this() : nullptr;
        homeFrame_ = view_->frame();
        // Worked out before the move, while the old superview can still convert the frame. The
        // view starts there on the window and grows to its bounds.
        const ui::Rect from =
            view_->superview() ? view_->superview()->convertRect(homeFrame_, nullptr) : homeFrame_;
        // Above the screens, also those presented after it, as the phone's full-screen layer.
        window->addOverlayView(view_);
        view_->setFrame(from);
        fullscreen_ = true;
        ui::animate(animated ? 0.3 : 0, [this, window] { view_->setFrame(window->bounds()); });
    } else {
        // The delegate is told while the view is still on the window and isFullscreen() is still
        // true.
        if (auto* d = delegate()) d->moviePlayerWillMoveFromWindow();
        fullscreen_ = false;
        putBack();
    }
    if (controls_) controls_->refresh();
}

// Returns the view to its old superview and frame, or just takes it off the window if that
// superview is gone or there was none.
void MoviePlayerController::putBack() {
    if (auto home = home_.lock()) {
        home->addSubview(view_);
        view_->setFrame(homeFrame_);
    } else {
        view_->removeFromSuperview();
    }
    home_.reset();
}

void MoviePlayerController::stop() {
    player_.stop();
    if (controls_) controls_->refresh();
}

// Leaves full screen without telling the delegate, unlike setFullscreen(false). It doesn't stop
// the player, and does nothing when the movie isn't full screen.
void MoviePlayerController::finish() {
    if (!fullscreen_) return;
    fullscreen_ = false;
    putBack();
    if (controls_) controls_->refresh();
}

}  // namespace media
