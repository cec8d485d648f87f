#pragma once

#include <memory>
#include <string>

#include "platform/media/pickers/MoviePlayerController.h"
#include "platform/ui/controllers/ViewController.h"
#include "src/common/views/PRO_MoviePlayer.h"

// The screen that plays the video of a notice, a post, a topic or a reply: black, with the
// movie player and its controls, which go full screen as soon as it loads and start playing
// `url`. It closes itself when the done button is tapped or full screen is left.
//
//   auto player = ui::ViewController::create<ALplayViewController>();
//   player->url = item["videopath"].toString();
//   navigationController()->presentViewController(player, true);
class ALplayViewController : public ui::ViewController,
                             public PRO_MoviePlayer,
                             public media::MoviePlayerControllerDelegate {
  public:
    static constexpr double kFadeInDelay = 0.3;

    std::string className() const override { return "ALplayViewController"; }

    std::string url;

    void viewDidLoad() override;
    // The done callback: stop, take the full-screen layer away, close.
    void moviePlayerFinished() override;
    void moviePlayerWillMoveFromWindow() override;
    void movieTimedOut() override;
    // The player's frame for the screen as it stands now, centred.
    void configureViewForOrientation(int orientation);

    media::MoviePlayerController* moviePlayer() const { return moviePlayer_.get(); }
    ui::Rect defaultFrame() const { return defaultFrame_; }
    void setDefaultFrame(ui::Rect frame) { defaultFrame_ = frame; }

  private:
    void close();

    std::unique_ptr<media::MoviePlayerController> moviePlayer_;
    ui::Rect defaultFrame_;
    bool closing_ = false;
};
