#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/chat/CallService.h"

namespace chat {

class MemoryCallHub;
class MemoryChatHub;
class MemoryChatService;

// Voice calls in memory, for tests: the call services of chat services on one hub call each
// other, and the sound of a connected call goes from one side's microphone to the other side's
// output as it is made. The chat service must outlive this one.
class MemoryCallService : public CallService {
  public:
    explicit MemoryCallService(MemoryChatService& chat);
    ~MemoryCallService() override;

    // Every following answered call fails to set up its sound with this error (nothing: back
    // to normal).
    void setMediaError(std::optional<ChatError> error) { mediaError_ = std::move(error); }
    // Every following answered call waits for its sound for ever (as with a peer that accepted
    // and never opened the session).
    void setMediaStalls(bool stalls) { mediaStalls_ = stalls; }

    std::string account() const override;

  protected:
    void sendInitiate(const CallSession& session) override;
    void sendAccept(const CallSession& session) override;
    void sendTerminate(const CallSession& session, CallReason reason) override;
    void startMedia(const CallSession& session) override;
    void stopMedia(const CallSession&) override {}
    void transmit(const CallSession& session, const int16_t* samples, std::size_t count) override;

  private:
    MemoryCallService* peer(const CallSession& session) const;

    MemoryChatService& chat_;
    std::shared_ptr<MemoryChatHub> chatHub_;
    std::shared_ptr<MemoryCallHub> hub_;
    std::optional<ChatError> mediaError_;
    bool mediaStalls_ = false;
};

}  // namespace chat
