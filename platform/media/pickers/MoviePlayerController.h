#pragma once

#include <memory>
#include <string>

#include "platform/media/MoviePlayer.h"
#include "platform/media/pickers/VideoFrameView.h"
#include "platform/ui/base/DelegateLifetime.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/view/View.h"

namespace media {

class MoviePlayerController;

// How the controls look: Default follows the player (the full-screen bars while it is full
// screen, the embedded bar otherwise).
enum class MoviePlayerControlsStyle { Embedded = 0, Fullscreen = 1, Default = 2, None = 3 };

// Told that the done button of the controls was tapped.
class MoviePlayerDoneReceiver : public virtual ui::DelegateLifetime {
  public:
    virtual void moviePlayerFinished() = 0;
};

// Told what the player does beyond playing.
class MoviePlayerControllerDelegate : public virtual ui::DelegateLifetime {
  public:
    // The player is about to leave the window: it leaves full screen.
    virtual void moviePlayerWillMoveFromWindow() {}
    // The movie did not start in time.
    virtual void movieTimedOut() {}
};

// The bars over a playing movie: the done button ("完成") and the full-screen toggle above,
// play/pause, the time played, a progress line and the time remaining below.
class MoviePlayerControls : public ui::View {
  public:
    static constexpr double kBarHeight = 44;

    MoviePlayerControls(MoviePlayerController* player, MoviePlayerControlsStyle style);
    std::string className() const override { return "MoviePlayerControls"; }

    MoviePlayerControlsStyle style() const { return style_; }
    void setBarColor(ui::Color color);
    ui::Color barColor() const { return barColor_; }
    // The remaining time counts down ("-0:04") rather than showing the length.
    void setTimeRemainingDecrements(bool decrements);
    MoviePlayerDoneReceiver* doneReceiver() const { return doneReceiver_.get(); }
    void setDoneReceiver(MoviePlayerDoneReceiver* receiver) { doneReceiver_.reset(receiver); }

    // What the buttons do (also for tests and the automation driver).
    void pressDone();
    void pressFullscreen();
    void pressPlayPause();

    // Brings the bars up to date with the player.
    void refresh();
    void layoutSubviews() override;
    // The player goes away first.
    void detach() { player_ = nullptr; }

    ui::Button& doneButton() { return *doneButton_; }
    ui::Button& fullscreenButton() { return *fullscreen_; }
    ui::Button& playPauseButton() { return *playPause_; }
    ui::Label& playedLabel() { return *played_; }
    ui::Label& remainingLabel() { return *remaining_; }
    bool showsTopBar() const;

  protected:
    void didCreate() override;

  private:
    MoviePlayerController* player_;
    MoviePlayerControlsStyle style_;
    ui::Color barColor_ = ui::Color::rgba(0, 0, 0, 0.5);
    bool decrements_ = false;
    ui::WeakDelegate<MoviePlayerDoneReceiver> doneReceiver_;
    ui::ViewPtr topBar_, bottomBar_, track_, progress_;
    std::shared_ptr<ui::Button> doneButton_, fullscreen_, playPause_;
    std::shared_ptr<ui::Label> played_, remaining_;
};

// A movie player with controls, shaped like the phone's: its view shows the movie in our view
// tree; it goes full screen by moving its view over the whole key window and back. Controls
// must be attached before an address is set. Main thread.
//
//   auto player = std::make_unique<MoviePlayerController>(frame);
//   parent->addSubview(player->sharedView());
//   auto controls = ui::View::create<MoviePlayerControls>(player.get(), MoviePlayerControlsStyle::Default);
//   controls->setDoneReceiver(screen);
//   player->setControls(controls);
//   player->setFullscreen(true, true);
//   player->setContentURL(url);          // starts playing
class MoviePlayerController {
  public:
    explicit MoviePlayerController(ui::Rect frame);
    ~MoviePlayerController();
    MoviePlayerController(const MoviePlayerController&) = delete;
    MoviePlayerController& operator=(const MoviePlayerController&) = delete;

    ui::View& view() { return *view_; }
    const std::shared_ptr<ui::View>& sharedView() const { return view_; }
    MoviePlayer& player() { return player_; }
    VideoFrameView& movieView() { return *movie_; }

    MoviePlayerControllerDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(MoviePlayerControllerDelegate* delegate) { delegate_.reset(delegate); }

    void setControls(std::shared_ptr<MoviePlayerControls> controls);
    MoviePlayerControls* controls() const { return controls_.get(); }

    // Starts playing the address; refused (false) while no controls are attached.
    bool setContentURL(const std::string& url);
    const std::string& contentURL() const { return player_.contentURL(); }

    bool isFullscreen() const { return fullscreen_; }
    // Full screen: the view covers the key window; leaving tells the delegate first.
    void setFullscreen(bool fullscreen, bool animated);
    void stop();
    // Takes the full-screen view off the window (nothing is told).
    void finish();

  private:
    void putBack();

    std::shared_ptr<ui::View> view_;
    std::shared_ptr<VideoFrameView> movie_;
    std::shared_ptr<MoviePlayerControls> controls_;
    MoviePlayer player_;
    ui::WeakDelegate<MoviePlayerControllerDelegate> delegate_;
    bool fullscreen_ = false;
    std::weak_ptr<ui::View> home_;  // where the view goes back to
    ui::Rect homeFrame_;
};

}  // namespace media
