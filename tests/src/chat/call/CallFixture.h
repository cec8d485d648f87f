#pragma once

#include <QTemporaryDir>
#include <memory>
#include <string>

#include "platform/chat/CallAudio.h"
#include "platform/chat/MemoryCallService.h"
#include "platform/chat/MemoryChatService.h"
#include "src/chat/call/CallSessionViewController.h"
#include "tests/src/common/controllers/ScreenFixture.h"

// Two installations on one in-memory chat server: this one, "zel1001", whose call service the
// screen uses, and the other party "zel1002" (named 张一凡妈妈 by the chat user directory's
// server) with a call service of its own. Both microphones
// speak a tone from a file made by the test; what each side hears is captured, this side's on
// its ordinary output and on its loudspeaker.
class CallFixture : public ScreenFixture {
  protected:
    static constexpr const char* kMe = "zel1001";
    static constexpr const char* kPeer = "zel1002";
    static constexpr const char* kPeerName = "张一凡妈妈";

    void SetUp() override;
    void TearDown() override;

    // This side's call service (the installed one) and the other party's.
    chat::MemoryCallService& calls() const { return *calls_; }
    chat::MemoryCallService& peerCalls() const { return *peerCalls_; }

    // Presents the screen over the root screen, as the app does.
    void present(const std::shared_ptr<CallSessionViewController>& screen);
    // An outgoing call to the other party, on its screen; the other side rings.
    std::shared_ptr<CallSessionViewController> callOut();
    // An incoming call from the other party, on its screen.
    std::shared_ptr<CallSessionViewController> callIn();
    // Until the screen's call has that status (its service's word has reached the screen).
    bool waitForStatus(const CallSessionViewController& screen, chat::CallStatus status);
    // Until the screen names the other party (the directory's answer has come).
    bool waitForName(const CallSessionViewController& screen);
    // Until the screen is gone from the window.
    bool waitUntilClosed(const CallSessionViewController& screen);
    // The newest message of the conversation with the other party, as text ("" when none).
    std::string lastRecord() const;

    std::shared_ptr<chat::CallAudioCapture> heard = std::make_shared<chat::CallAudioCapture>();
    std::shared_ptr<chat::CallAudioCapture> heardOnSpeaker = std::make_shared<chat::CallAudioCapture>();
    std::shared_ptr<chat::CallAudioCapture> peerHeard = std::make_shared<chat::CallAudioCapture>();
    ui::ViewControllerPtr root;

  private:
    QTemporaryDir dir_;
    std::string tone_;
    std::unique_ptr<chat::MemoryChatService> peerChat_;
    chat::MemoryCallService* calls_ = nullptr;
    std::unique_ptr<chat::MemoryCallService> peerCalls_;
};
