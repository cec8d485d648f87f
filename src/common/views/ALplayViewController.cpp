/*
 * Plays one video and dismisses itself when playback is done or full screen is left. viewDidLoad
 * builds the player, attaches the controls, goes full screen and only then sets the address, so
 * `url` has to be filled in before the view loads. The player starts transparent and is faded in
 * after a short delay. Both ways out meet in close.
 */
#include "src/common/views/ALplayViewController.h"

#include <chrono>

#include "platform/core/Log.h"
#include "platform/core/Scheduler.h"
#include "platform/core/Value.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/view/Animation.h"
#include "src/common/help/CreationUIItemHelper.h"
#include "src/common/help/UIViewAdditions.h"

void ALplayViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    // The player draws no bar; the window's title still says what is in front.
    setTitle("视频");
    if (auto* nav = navigationController()) nav->setNavigationBarHidden(false, false);
    auto root = view();
    root->setBackgroundColor(ui::Color::black());
    moviePlayer_ = std::make_unique<media::MoviePlayerController>(
        ui::Rect(0, 0, root->frame().width(), root->frame().height()));
    moviePlayer_->view().setAlpha(0);
    moviePlayer_->setDelegate(this);
    root->addSubview(moviePlayer_->sharedView());

    // Controls before the address: the player takes none without them.
    auto controls = ui::View::create<media::MoviePlayerControls>(moviePlayer_.get(),
                                                                 media::MoviePlayerControlsStyle::Default);
    controls->setDoneReceiver(this);
    controls->setBarColor(ui::Color::rgba(195 / 255.0, 29 / 255.0, 29 / 255.0, 0.5));
    controls->setTimeRemainingDecrements(true);
    moviePlayer_->setControls(controls);
    // Comes after setControls, so the controls already belong to the player when they take it full
    // screen.
    controls->pressFullscreen();

    // With no address the player stays empty, and the screen remains until it is closed.
    if (!isEmptyString(core::Value(url))) moviePlayer_->setContentURL(url);

    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    // Waits 0.3 * 1000 = 300 ms. The weak reference lets the screen go if it is closed in that
    // time; the callback then does nothing.
    core::Scheduler::after(std::chrono::milliseconds(int(kFadeInDelay * 1000)), [weak] {
        auto self = std::static_pointer_cast<ALplayViewController>(weak.lock());
        if (!self || !self->moviePlayer_) return;
        self->configureViewForOrientation(UIViewAdditions::currentOrientation());
        ui::animate(
            0.3, 0, ui::AnimationOptionNone, [self] { self->moviePlayer_->view().setAlpha(1); }, [](bool) {});
    });
}

// Stores a frame of the view's size, centred in it: a frame and bounds of 375 by 667 give (0, 0,
// 375, 667). It only updates defaultFrame_ and doesn't move the player.
void ALplayViewController::configureViewForOrientation(int) {
    const ui::Rect f = view()->frame();
    const ui::Size size{f.width(), view()->bounds().height()};
    defaultFrame_ =
        ui::Rect(f.width() / 2 - size.width / 2, f.height() / 2 - size.height / 2, size.width, size.height);
    (void)moviePlayer_->isFullscreen();
}

// Playback is stopped and the full-screen layer taken away before the screen itself is dismissed.
void ALplayViewController::moviePlayerFinished() {
    if (!moviePlayer_) return;
    moviePlayer_->stop();
    moviePlayer_->finish();
    close();
}

void ALplayViewController::moviePlayerWillMoveFromWindow() {
    close();
}

void ALplayViewController::movieTimedOut() {
    core::debugLog("MOVIE TIMED OUT");
}

void ALplayViewController::close() {
    // Done and leaving full screen may both come; the screen goes once.
    if (closing_) return;
    // Set before dismissing, so a callback during the dismissal finds it, and never reset: each
    // instance closes once.
    closing_ = true;
    dismissViewController(true);
}
