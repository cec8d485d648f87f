#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/view/View.h"

namespace core {
class Timer;
}
namespace ui {
class ImageView;
class Label;
}  // namespace ui

// The square shown in the middle of the conversation while the hold-to-talk button is held: a
// level meter of twenty pictures following the recording's loudness, and a hint whether
// letting go sends or cancels.
class DXRecordView : public ui::View {
  public:
    using ui::View::View;
    ~DXRecordView() override;
    std::string className() const override { return "DXRecordView"; }

    static constexpr const char* kUpCancelKey = "message.toolBar.record.upCancel";
    static constexpr const char* kLoosenCancelKey = "message.toolBar.record.loosenCancel";
    static constexpr auto kMeterInterval = 50;  // milliseconds

    // The current recording level, 0 to 1 (the recorder's by default).
    std::function<double()> level;

    void recordButtonTouchDown();
    void recordButtonTouchUpInside();
    void recordButtonTouchUpOutside();
    void recordButtonDragInside();
    void recordButtonDragOutside();
    void setVoiceImage();
    // The meter's picture for a level: "VoiceSearchFeedback001" to "...020".
    static std::string imageNameForLevel(double level);

    bool isMetering() const { return static_cast<bool>(timer_); }
    ui::ImageView* meter() const { return recordAnimationView_.get(); }
    ui::Label* hint() const { return textLabel_.get(); }
    const std::string& meterImageName() const { return meterImage_; }

  protected:
    void didCreate() override;

  private:
    void stopTimer();
    void showHint(const char* key, bool cancelling);

    std::shared_ptr<core::Timer> timer_;
    std::shared_ptr<ui::ImageView> recordAnimationView_;
    std::shared_ptr<ui::Label> textLabel_;
    std::string meterImage_;
};
