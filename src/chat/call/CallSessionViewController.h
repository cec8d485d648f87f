#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/chat/CallObserver.h"
#include "platform/chat/CallSession.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"

namespace core {
class Timer;
}
namespace chat {
class CallService;
class ChatService;
}  // namespace chat

// The services the call screen works with: the installed ones, unless a test runs two
// installations in one process. They must outlive the screen.
struct CallScreenServices {
    chat::CallService* calls = nullptr;
    chat::ChatService* chat = nullptr;
};

// The full-screen voice-call screen for one call of the call service, outgoing or incoming:
// the other party, the call's state and duration, answer and hang-up, mute and loudspeaker.
// It writes a short record into the conversation with the other party when the call fails or
// ends. Presented modally for a call that already exists.
class CallSessionViewController : public ui::ViewController, public chat::CallObserver {
  public:
    enum CallType : int { None = 0, Out = 1, In = 2 };

    static constexpr const char* kConnecting = "正在建立连接...";
    static constexpr const char* kWaiting = "等待接听...";
    static constexpr const char* kFailed = "连接失败";
    static constexpr const char* kHungUp = "通话已挂断";
    static constexpr const char* kTalking = "可以通话了...";
    static constexpr const char* kAnswering = "正在初始化语音通话...";
    static constexpr const char* kHangingUp = "正在挂断语音通话...";
    static constexpr const char* kAnsweredElsewhere = "已在其他设备接听";
    static constexpr const char* kDeclinedElsewhere = "已在其他设备拒接";
    static constexpr const char* kNoMicrophoneKey = "message.noMicrophone";
    static constexpr int kAlertTag = 1000;

    using Services = CallScreenServices;

    // No call (initWithNibName:bundle:); an outgoing call; an incoming call.
    CallSessionViewController();
    CallSessionViewController(CallType type, const chat::CallSession& session, Services services = {});
    static std::shared_ptr<CallSessionViewController> initCallOutWithSession(const chat::CallSession& session,
                                                                             Services services = {});
    static std::shared_ptr<CallSessionViewController> initCallInWithSession(const chat::CallSession& session,
                                                                            Services services = {});
    ~CallSessionViewController() override;

    std::string className() const override { return "CallSessionViewController"; }
    void viewDidLoad() override;
    void didReceiveMemoryWarning() override { ViewController::didReceiveMemoryWarning(); }

    void didCallStatusChange(const chat::CallSession& session, chat::CallReason reason,
                             const std::optional<chat::ChatError>& error) override;

    void answerAction();
    void hangupAction();
    void silenceAction();
    void speakerOutAction();
    void timerAction();

    // The duration as a clock: "00:59", "01:05", "1:00:05".
    static std::string durationText(int seconds);

    // For tests and the automation driver.
    const std::optional<chat::CallSession>& callSession() const { return callSession_; }
    const std::string& chatter() const { return chatter_; }
    int callLength() const { return callLength_; }
    CallType callType() const { return callType_; }
    ui::Label& statusLabel() const { return *statusLabel_; }
    ui::Label& timeLabel() const { return *timeLabel_; }
    ui::Label& nameLabel() const { return *nameLabel_; }
    ui::Button& silenceButton() const { return *silenceButton_; }
    ui::Label& silenceLabel() const { return *silenceLabel_; }
    ui::Button& speakerOutButton() const { return *speakerOutButton_; }
    ui::Label& outLabel() const { return *outLabel_; }
    ui::Button& hangupButton() const { return *hangupButton_; }
    ui::Button& answerButton() const { return *answerButton_; }

  protected:
    void didCreate() override;

  private:
    void layouSubviews();
    void setupSubviews();
    void showSwitches(bool shown);
    void showChatterName();
    void close();
    void insertMessageWithStr(const std::string& text);
    std::string recordFor(chat::CallReason reason) const;
    void stopTimer();
    void beginRing() {}
    void stopRing() {}

    // Nothing once the service has gone.
    chat::CallService* calls() const { return callsLifetime_.expired() ? nullptr : services_.calls; }

    Services services_;
    std::weak_ptr<void> callsLifetime_;
    std::string chatter_;
    int callLength_ = 0;
    CallType callType_ = None;
    std::optional<chat::CallSession> callSession_;
    std::shared_ptr<ui::ImageView> bgImageView_;
    std::shared_ptr<ui::Label> statusLabel_;
    std::shared_ptr<ui::ImageView> headerImageView_;
    std::shared_ptr<ui::Label> nameLabel_;
    std::shared_ptr<ui::Label> timeLabel_;
    std::shared_ptr<ui::Button> silenceButton_;
    std::shared_ptr<ui::Label> silenceLabel_;
    std::shared_ptr<ui::Button> speakerOutButton_;
    std::shared_ptr<ui::Label> outLabel_;
    std::shared_ptr<ui::Button> hangupButton_;
    std::shared_ptr<ui::Button> answerButton_;
    std::shared_ptr<core::Timer> timer_;
    // Held from the hang-up until the service's word that the call is over, so that the
    // record is written although the screen has gone.
    std::shared_ptr<CallSessionViewController> endingSelf_;
    bool closed_ = false;
};
