/*
 * Drives the screen of one voice call from the call service's status reports. didCreate()
 * subscribes, viewDidLoad() builds the controls for the call's direction, and
 * didCallStatusChange() then takes the screen through talking to its end. The buttons mostly just
 * ask the service for something; a hang-up also closes the screen at once, while the conversation
 * record waits for the service's report. callLength_ serves both as the clock and as the sign that
 * the call was talked on, which decides the reason sent on hang-up and the text of the record.
 */
#include "src/chat/call/CallSessionViewController.h"

#include <chrono>
#include <cstdio>

#include "platform/chat/CallService.h"
#include "platform/chat/ChatService.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Scheduler.h"
#include "platform/core/Strings.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/overlays/AlertView.h"
#include "platform/ui/overlays/ProgressHUD.h"
#include "src/chat/call/CallFailureText.h"
#include "src/chat/directory/SenderName.h"
#include "src/chat/directory/chartUserInfoManager.h"
#include "src/common/controllers/UIViewControllerHUD.h"
#include "src/common/help/ViewFactories.h"

namespace {

const ui::Color kButtonRed = ui::Color::rgb255(191, 48, 49);

// Each service is filled in separately, so a caller may give one and leave the other to the
// installed one.
CallSessionViewController::Services orInstalled(CallSessionViewController::Services services) {
    if (!services.calls) services.calls = chat::CallService::current();
    if (!services.chat) services.chat = chat::ChatService::current();
    return services;
}

}  // namespace

// Without a call callSession_ stays empty, so every status report is ignored and no button asks
// the service for anything; the empty chatter_ also rules out records.
CallSessionViewController::CallSessionViewController() : services_(orInstalled({})) {}

CallSessionViewController::CallSessionViewController(CallType type, const chat::CallSession& session,
                                                     Services services)
    : services_(orInstalled(services)),
      chatter_(session.sessionChatter),
      callType_(type),
      callSession_(session) {}

std::shared_ptr<CallSessionViewController> CallSessionViewController::initCallOutWithSession(
    const chat::CallSession& session, Services services) {
    return ui::ViewController::create<CallSessionViewController>(Out, session, services);
}

std::shared_ptr<CallSessionViewController> CallSessionViewController::initCallInWithSession(
    const chat::CallSession& session, Services services) {
    return ui::ViewController::create<CallSessionViewController>(In, session, services);
}

// Subscribing waits until here because it needs a weak pointer to the screen, which a constructor
// cannot give yet. The lifetime token is what lets calls() answer null, and not a dangling
// pointer, once the service is destroyed.
void CallSessionViewController::didCreate() {
    if (auto* service = services_.calls) {
        service->addObserver(weakSelf<CallSessionViewController>());
        callsLifetime_ = service->lifetime();
    }
}

CallSessionViewController::~CallSessionViewController() {
    // Goes through calls() because the service may have been destroyed before the screen.
    if (auto* service = calls()) service->removeObserver(this);
    stopTimer();
}

void CallSessionViewController::viewDidLoad() {
    setupSubviews();
    showChatterName();
    beginRing();
}

std::string CallSessionViewController::durationText(int seconds) {
    char text[32];
    // From an hour on the hours lead, without padding: 3725 gives 1, then 3725 % 3600 = 125 and
    // 125 / 60 = 2, then 5, so "1:02:05". One second below the hour, 3599, still reads "59:59".
    if (seconds >= 3600) {
        std::snprintf(text, sizeof text, "%d:%02d:%02d", seconds / 3600, seconds % 3600 / 60, seconds % 60);
    } else {
        std::snprintf(text, sizeof text, "%02d:%02d", seconds / 60, seconds % 60);
    }
    return text;
}

// Creates every control once, at places computed from the root view's bounds at this moment.
// setupSubviews() then adjusts them to the call's direction, so this has to run first.
void CallSessionViewController::layouSubviews() {
    if (auto* nav = navigationController()) nav->setNavigationBarHidden(true);
    ui::View* root = view().get();
    root->setBackgroundColor(ui::Color::whiteColor());
    const double W = root->bounds().size.width;
    const double H = root->bounds().size.height;
    const double half = W / 2;
    const ui::Color white = ui::Color::whiteColor();

    bgImageView_ = createImageView(root, "callBg.png", {0, 0, W, H});
    bgImageView_->setContentMode(ui::ContentMode::ScaleToFill);
    statusLabel_ =
        createLabel(root, "", white, ui::Font::systemFont(15), ui::TextAlignment::Center, {0, 20, W, 50});
    timeLabel_ =
        createLabel(root, "", white, ui::Font::systemFont(12), ui::TextAlignment::Center, {0, 70, W, 15});
    headerImageView_ = createImageView(root, "grpic", {(W - 50) / 2, 90, 50, 50});
    nameLabel_ =
        createLabel(root, "", white, ui::Font::systemFont(14), ui::TextAlignment::Center, {0, 145, W, 20});
    for (auto* label : {statusLabel_.get(), timeLabel_.get(), nameLabel_.get()})
        label->setBackgroundColor(ui::Color::clear());

    auto weak = weakSelf<CallSessionViewController>();
    // The handlers hold the screen weakly because the screen owns the buttons. A strong capture
    // would close a cycle, and the destructor that unsubscribes would never run.
    auto action = [weak](void (CallSessionViewController::*method)()) {
        return [weak, method](ui::Button&) {
            if (auto self = weak.lock()) ((*self).*method)();
        };
    };
    // Makes a 40-point button whose selected picture is the same name with "_h" added, and a
    // caption 5 points below it. The caption is handed back through `label`, so that
    // showSwitches() can hide both together.
    auto makeSwitch = [&](double x, const std::string& image, const std::string& caption, auto method,
                          std::shared_ptr<ui::Label>& label) {
        auto button = createButton(root, image, "", action(method), "", {x, H - 230, 40, 40});
        button->setImage(ui::Image::named(image + "_h"), ui::ControlStateSelected);
        label = createLabel(root, caption, white, ui::Font::systemFont(13), ui::TextAlignment::Center,
                            {x, H - 230 + 40 + 5, 40, 20});
        label->setBackgroundColor(ui::Color::clear());
        return button;
    };
    // Each switch is centred in its half of the screen: at a width of 320, half is 160, so this
    // one starts at (160 - 40) / 2 = 60 and the loudspeaker at 160 + 60 = 220.
    silenceButton_ = makeSwitch((half - 40) / 2, "call_silence", "静音",
                                &CallSessionViewController::silenceAction, silenceLabel_);
    speakerOutButton_ = makeSwitch(half + (half - 40) / 2, "call_out", "免提",
                                   &CallSessionViewController::speakerOutAction, outLabel_);

    hangupButton_ = createButton(root, "", "", action(&CallSessionViewController::hangupAction), "挂断",
                                 {(W - 200) / 2, H - 120, 200, 40});
    hangupButton_->setBackgroundColor(kButtonRed);
    // Made without a parent, since only an incoming call shows it; setupSubviews() adds it to the
    // view then.
    answerButton_ = createButton(nullptr, "", "", action(&CallSessionViewController::answerAction), "接听",
                                 {half + (half - 100) / 2, H - 120, 100, 40});
    answerButton_->setBackgroundColor(kButtonRed);
}

// An outgoing call has one centred hang-up button and its switches from the start. An incoming one
// has two buttons of 100 points, at a width of 320 hang-up at x 30 and answer at x 190, and no
// switches until it connects. A screen of type None keeps the layout as built.
void CallSessionViewController::setupSubviews() {
    layouSubviews();
    const double W = view()->bounds().size.width;
    const double H = view()->bounds().size.height;
    const double half = W / 2;
    if (callType_ == Out) {
        statusLabel_->setText(kConnecting);
        answerButton_->removeFromSuperview();
        hangupButton_->setFrame({(W - 200) / 2, H - 120, 200, 40});
        showSwitches(true);
    } else if (callType_ == In) {
        statusLabel_->setText(kWaiting);
        timeLabel_->setText("");
        callLength_ = 0;
        hangupButton_->setFrame({(half - 100) / 2, H - 120, 100, 40});
        view()->addSubview(answerButton_);
        showSwitches(false);
    }
}

// The other party by the name the directory holds, as every chat screen names people; the
// account shows only when the directory knows no name for it.
void CallSessionViewController::showChatterName() {
    if (chatter_.empty()) return;
    auto weak = weakSelf<CallSessionViewController>();
    // The weak pointer keeps a name that arrives after the screen has gone from touching it.
    chartUserInfoManager::shared().nickNameWhenKnown(chatter_, [weak](const std::string& name) {
        if (auto self = weak.lock())
            self->nameLabel_->setText(SenderName::shown(name.empty() ? self->chatter_ : name));
    });
}

// A loudspeaker switch that could not switch anything would lie, so it shows only when the
// call service has a loudspeaker.
void CallSessionViewController::showSwitches(bool shown) {
    silenceButton_->setHidden(!shown);
    silenceLabel_->setHidden(!shown);
    // calls() is tested before the loudspeaker is asked about, so without a service only the mute
    // switch follows `shown`.
    const bool speaker = shown && calls() && calls()->hasSpeaker();
    speakerOutButton_->setHidden(!speaker);
    outLabel_->setHidden(!speaker);
}

void CallSessionViewController::didCallStatusChange(const chat::CallSession& session, chat::CallReason reason,
                                                    const std::optional<chat::ChatError>& error) {
    // An observer can hear of calls other than its own, so a report counts only when its session
    // id matches; a screen without a call takes none.
    if (!callSession_ || session.sessionId != callSession_->sessionId) return;
    callSession_ = session;
    // An error is dealt with before the status and returns, so a failed call gets the failure
    // record alone, whatever status came with it.
    if (error) {
        endingSelf_.reset();
        stopRing();
        stopTimer();
        insertMessageWithStr("语音通话失败");
        statusLabel_->setText(kFailed);
        core::debugLog("call failed: " + error->description);
        auto alert = std::make_shared<ui::AlertView>(core::localized("error"), callFailureText(*error),
                                                     core::localized("ok"));
        alert->setTag(kAlertTag);
        alert->show();
        return;
    }
    if (session.status == chat::CallStatus::Disconnected) {
        // Moving the self-reference into a local empties the member, which ends the cycle, yet
        // keeps the screen alive to the end of this function. After a hang-up it may be the last
        // owner, and the record is still to be written.
        auto keep = std::move(endingSelf_);
        stopRing();
        stopTimer();
        insertMessageWithStr(recordFor(reason));
        statusLabel_->setText(kHungUp);
        answerButton_->removeFromSuperview();
        hangupButton_->removeFromSuperview();
        close();
    } else if (session.status == chat::CallStatus::Connected) {
        ui::ProgressHUD::dismiss();
        stopRing();
        statusLabel_->setText(kTalking);
        // The count restarts and an earlier timer is stopped before the new one is made, so a
        // repeated Connected report cannot leave two timers adding seconds.
        callLength_ = 0;
        stopTimer();
        auto weak = weakSelf<CallSessionViewController>();
        timer_ = core::Timer::scheduled(std::chrono::seconds(1), true, [weak] {
            if (auto self = weak.lock()) self->timerAction();
        });
        // Once connected, an incoming call takes the outgoing layout: the answer button goes,
        // hang-up widens to the centre and the switches appear.
        if (callType_ == In) {
            const double W = view()->bounds().size.width;
            const double H = view()->bounds().size.height;
            answerButton_->removeFromSuperview();
            hangupButton_->setFrame({(W - 200) / 2, H - 120, 200, 40});
            showSwitches(true);
        }
    }
}

// Duration decides first: one counted second makes the record "ended", whatever the reason. At
// zero, direction and reason decide. An incoming call ended with Reject was declined here, and a
// reason not named below means the caller gave up. An outgoing call ended with Hangup was
// cancelled here, and any other reason reads as declined by the other party.
std::string CallSessionViewController::recordFor(chat::CallReason reason) const {
    if (callLength_ > 0) return "语音通话结束";
    if (callType_ == In) {
        // The account's other device took the call, or turned it down: this one only rang.
        if (reason == chat::CallReason::AnsweredElsewhere) return kAnsweredElsewhere;
        if (reason == chat::CallReason::DeclinedElsewhere) return kDeclinedElsewhere;
        return reason == chat::CallReason::Reject ? "拒接语音通话" : "对方取消语音通话";
    }
    return reason == chat::CallReason::Hangup ? "取消语音通话" : "对方拒接语音通话";
}

// Counts the timer's ticks and does not read a clock: the 75th tick since the Connected report
// shows "01:15".
void CallSessionViewController::timerAction() {
    ++callLength_;
    timeLabel_->setText(durationText(callLength_));
}

void CallSessionViewController::answerAction() {
    // Answered without a microphone the caller would hear nothing: the call rings on, and the
    // parent knows why.
    if (calls() && !calls()->hasMicrophone()) {
        UIViewControllerHUD::showHint(core::localized(kNoMicrophoneKey));
        return;
    }
    UIViewControllerHUD::showHint(kAnswering);
    stopRing();
    // Only asks for the call to be accepted. The buttons and the clock change when the service
    // reports Connected.
    if (callSession_ && calls()) calls()->acceptCall(callSession_->sessionId);
}

void CallSessionViewController::hangupAction() {
    stopTimer();
    UIViewControllerHUD::showHint(kHangingUp);
    stopRing();
    if (callSession_ && calls()) {
        // Stopping the timer left callLength_ as it was, so it still tells ringing from talking:
        // an incoming call at 0 is sent as Reject, the same call after 5 seconds as Hangup.
        // recordFor() later reads the reason the service reports.
        const bool reject = callLength_ == 0 && callType_ == In;
        // The service's word that the call is over comes later; the record is written then.
        if (!calls()->endCall(callSession_->sessionId,
                              reject ? chat::CallReason::Reject : chat::CallReason::Hangup))
            endingSelf_ = sharedSelf<CallSessionViewController>();
    }
    // Runs whatever the service answered, so the user is never left waiting on the screen after
    // hanging up.
    close();
}

// The switches show what the service does: the sound really stops, the output really changes.
void CallSessionViewController::silenceAction() {
    if (!callSession_ || !calls()) return;
    calls()->setMuted(callSession_->sessionId, !silenceButton_->isSelected());
    // The state is read back and not assumed, so the button stays as it was when the service did
    // not make the change.
    silenceButton_->setSelected(calls()->isMuted(callSession_->sessionId));
}

void CallSessionViewController::speakerOutAction() {
    if (!callSession_ || !calls()) return;
    calls()->setSpeakerOut(callSession_->sessionId, !speakerOutButton_->isSelected());
    speakerOutButton_->setSelected(calls()->isSpeakerOut(callSession_->sessionId));
}

// The record is a text message from the logged-in account to the other party, also when the other
// party called, and it is already marked delivered and read. Without a chat service or an account
// to file it under, nothing is written.
void CallSessionViewController::insertMessageWithStr(const std::string& text) {
    chat::ChatService* service = services_.chat;
    if (!service || chatter_.empty()) return;
    chat::Message message;
    message.conversation = chatter_;
    message.from = service->loginInfo()["username"].str();
    message.to = chatter_;
    message.direction = chat::Direction::Outgoing;
    message.bodies.push_back(chat::MessageBody::makeText(text));
    // Wall-clock time in milliseconds, not the steady time a duration would be measured with.
    message.timestamp = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
    message.deliveryState = chat::DeliveryState::Delivered;
    message.isRead = true;
    service->conversationForChatter(chatter_, false);
    // The message is moved away here, so the id posted below has to come from the stored one. When
    // storing fails, nobody is notified.
    auto stored = service->insertMessage(std::move(message));
    if (!stored) return;
    // The conversation screen reads the message by its id from the store.
    core::NotificationCenter::defaultCenter().post("insertCallMessage", core::Value(stored->messageId));
}

// The notification is posted on every call and only the dismissal is guarded by closed_. A hang-up
// followed by the service's report therefore posts it twice, and its listeners must bear the
// repeat.
void CallSessionViewController::close() {
    ui::ProgressHUD::dismiss();
    core::NotificationCenter::defaultCenter().post("callControllerClose");
    // Hang-up closes at once and the service's word closes again: one dismissal.
    if (closed_) return;
    closed_ = true;
    dismissViewController(true);
}

// Does nothing when no timer runs. callLength_ is deliberately left alone, because the hang-up
// reason and the record are chosen from it after the timer has stopped.
void CallSessionViewController::stopTimer() {
    if (timer_) timer_->invalidate();
    timer_.reset();
}
