/*
 * Declares the sound side of a call behind one owned pointer, so users of the class need none of
 * GStreamer's headers. The constructor is private, which leaves create as the way to get a link.
 */
#pragma once

#include <memory>
#include <string>

#include "platform/media/CallEngine.h"

namespace media::call {

// A call's sound through GStreamer's webrtcbin: ICE, DTLS-SRTP, Opus.
class WebrtcAudio : public SecureAudioLink {
  public:
    static std::unique_ptr<WebrtcAudio> create(const CallHost& host, SecureAudioSession::Settings settings,
                                               SecureAudioSession::Handlers handlers, std::string* error);
    ~WebrtcAudio() override;

    void offer(SecureAudioSession::Described done) override;
    bool acceptAnswer(const AudioDescription& answer, std::string* error) override;
    void answer(const AudioDescription& offer, SecureAudioSession::Described done) override;
    void addRemoteCandidate(const IceCandidate& candidate) override;
    void send(const int16_t* samples, std::size_t count) override;
    void stop() override;

    // Public because free callback functions must be able to name it; a private nested type would
    // be closed to them.
    struct Impl;  // reached by GStreamer's callbacks

  private:
    explicit WebrtcAudio(std::unique_ptr<Impl> d);
    std::unique_ptr<Impl> d_;
};

}  // namespace media::call
