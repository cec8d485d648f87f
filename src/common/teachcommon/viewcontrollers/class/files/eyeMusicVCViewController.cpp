/*
 * Plays one sound file in a loop and shows its name and state. Loading the screen builds the
 * labels, hands the player its output and starts it; when the sound ends, the player's callback
 * starts it again. Leaving the navigation stack, the right button or destruction stops the player.
 */
#include "src/common/teachcommon/viewcontrollers/class/files/eyeMusicVCViewController.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/ui/base/Screen.h"
#include "platform/ui/controllers/NavigationController.h"
#include "src/common/help/UIColorCommon.h"
#include "src/common/help/ViewFactories.h"

namespace {

media::VoicePlayer::OutputFactory& outputFactory() {
    // One factory is shared by all these screens. Each copies it to its player while loading, so a
    // later change reaches only screens loaded afterwards.
    static media::VoicePlayer::OutputFactory factory;
    return factory;
}

}  // namespace

void eyeMusicVCViewController::setOutputFactory(media::VoicePlayer::OutputFactory factory) {
    outputFactory() = std::move(factory);
}

eyeMusicVCViewController::~eyeMusicVCViewController() {
    myBackMusic_.stop();
}

void eyeMusicVCViewController::viewDidLoad() {
    BasicViewController::viewDidLoad();
    const double width = ui::Screen::bounds().width();
    // Shows just the last part of the path: "/a/b/song.mp3" gives "song.mp3", and a path without a
    // slash is shown whole.
    const std::size_t slash = url.rfind('/');
    name_ = createLabel(view().get(), slash == std::string::npos ? url : url.substr(slash + 1),
                        UIColorCommon::colorWithHexString("#333333"), ui::Font::systemFont(17),
                        ui::TextAlignment::Center, ui::Rect(20, 120, width - 40, 50));
    name_->setNumberOfLines(2);
    status_ =
        createLabel(view().get(), "", UIColorCommon::colorWithHexString("#9b9b9b"), ui::Font::systemFont(15),
                    ui::TextAlignment::Center, ui::Rect(20, 180, width - 40, 24));
    myBackMusic_.setOutputFactory(outputFactory());
    play();
}

void eyeMusicVCViewController::play() {
    // The player belongs to this screen and holds the callback, so a strong pointer would keep the
    // screen alive and the sound looping.
    std::weak_ptr<eyeMusicVCViewController> weak = weakSelf<eyeMusicVCViewController>();
    std::string error;
    // Ended: again from the start, for as long as the screen is open.
    const bool started = myBackMusic_.play(
        url,
        [weak](const std::string& failure) {
            auto self = weak.lock();
            if (!self) return;
            // An empty failure means the sound reached its end. Any other text ends the loop,
            // since a file that cannot be played would only fail again.
            if (failure.empty()) return self->play();
            core::debugLog("error === " + failure);
            self->status_->setText("无法播放此文件");
        },
        &error);
    if (!started) {
        core::debugLog("error === " + error);
        status_->setText("无法播放此文件");
        return;
    }
    // Reached only after a successful start, so failed tries are not counted.
    ++plays_;
    status_->setText("正在播放");
}

void eyeMusicVCViewController::viewDidDisappear(bool animated) {
    BasicViewController::viewDidDisappear(animated);
    // Taken off its stack (popped or swiped back), not merely covered: the sound ends with it.
    const auto* nav = navigationController();
    // With no navigation controller the screen counts as gone, and the sound stops.
    const bool stacked =
        nav && std::any_of(nav->viewControllers().begin(), nav->viewControllers().end(),
                           [this](const ui::ViewControllerPtr& vc) { return vc.get() == this; });
    if (!stacked) myBackMusic_.stop();
}

void eyeMusicVCViewController::rightBtnClicked(ui::Button*) {
    myBackMusic_.stop();
    status_->setText("");
}

const std::string& eyeMusicVCViewController::statusText() const {
    return status_->text();
}
