#pragma once

#include <memory>
#include <string>

#include "platform/media/VoicePlayer.h"
#include "src/common/controllers/BasicViewController.h"

// Plays a downloaded sound, over and over, while the screen is open: the sound starts when the
// screen loads and stops when it goes. The screen shows the file's name and whether it plays.
class eyeMusicVCViewController : public BasicViewController {
  public:
    std::string className() const override { return "eyeMusicVCViewController"; }
    ~eyeMusicVCViewController() override;

    // The sound file; set before the screen is shown.
    std::string url;

    void viewDidLoad() override;
    void viewDidDisappear(bool animated) override;
    // Stops the sound.
    void rightBtnClicked(ui::Button* sender) override;

    bool isPlaying() const { return myBackMusic_.isPlaying(); }
    // How many times the sound has started.
    int plays() const { return plays_; }
    const std::string& statusText() const;

    // Where the sound goes (tests play it silently on the manual clock); empty: the speakers.
    static void setOutputFactory(media::VoicePlayer::OutputFactory factory);

  private:
    void play();

    media::VoicePlayer myBackMusic_;
    std::shared_ptr<ui::Label> name_;
    std::shared_ptr<ui::Label> status_;
    int plays_ = 0;
};
