/*
 * Carries a call's signals and sound between services in one process. The services made on one
 * chat hub share a MemoryCallHub, which lists each from construction to destruction and finds it
 * by the account its chat service is logged in to. Initiate, accept and terminate are queued with
 * deliver and look up the other side only when they run; sound is passed on directly.
 */
#include "platform/chat/MemoryCallService.h"

#include <map>
#include "platform/chat/MemoryCallHub.h"

#include "platform/chat/MemoryChatHub.h"
#include "platform/chat/MemoryChatService.h"

namespace chat {

std::shared_ptr<MemoryCallHub> MemoryCallHub::of(const MemoryChatHub* hub) {
    // Weak pointers, so the callers alone keep a MemoryCallHub alive; an entry that nobody holds
    // any more is dropped at the next call.
    static std::map<const MemoryChatHub*, std::weak_ptr<MemoryCallHub>> hubs;
    std::erase_if(hubs, [](const auto& entry) { return entry.second.expired(); });
    auto& calls = hubs[hub];
    auto shared = calls.lock();
    if (!shared) {
        shared = std::make_shared<MemoryCallHub>();
        calls = shared;
    }
    return shared;
}

MemoryCallService* MemoryCallHub::reach(const std::string& account) const {
    for (auto* service : services_) {
        // An empty account never matches, so a service that is logged out can't be reached by an
        // empty name.
        if (!account.empty() && service->account() == account) return service;
    }
    return nullptr;
}

MemoryCallService::MemoryCallService(MemoryChatService& chat)
    : chat_(chat), chatHub_(chat.hub()), hub_(MemoryCallHub::of(chatHub_.get())) {
    hub_->attach(this);
}

MemoryCallService::~MemoryCallService() {
    hub_->detach(this);
}

std::string MemoryCallService::account() const {
    return chat_.loginInfo()["username"].str();
}

MemoryCallService* MemoryCallService::peer(const CallSession& session) const {
    return hub_->reach(session.sessionChatter);
}

// Each word to the other side goes later, as over a server, and reaches whoever is logged in
// to the account by then.
void MemoryCallService::sendInitiate(const CallSession& session) {
    // The caller's name is read now, so a logoff before delivery doesn't change it.
    deliver([this, session, from = account()] {
        if (auto* other = peer(session)) {
            other->incoming(session.sessionId, from);
        } else {
            failed(session.sessionId,
                   ChatError(CallService::CallUnreachable, session.sessionChatter + " is not online."));
        }
    });
}

void MemoryCallService::sendAccept(const CallSession& session) {
    deliver([this, session] {
        if (auto* other = peer(session)) other->remoteAccepted(session.sessionId);
    });
}

void MemoryCallService::sendTerminate(const CallSession& session, CallReason reason) {
    deliver([this, session, reason] {
        if (auto* other = peer(session)) other->remoteEnded(session.sessionId, reason);
    });
}

void MemoryCallService::startMedia(const CallSession& session) {
    // A stalled call reports neither mediaReady nor failed.
    if (mediaStalls_) return;
    // The error is copied here, so a later setMediaError doesn't affect this call.
    deliver([this, id = session.sessionId, error = mediaError_] {
        if (error) {
            failed(id, *error);
        } else {
            mediaReady(id);
        }
    });
}

void MemoryCallService::transmit(const CallSession& session, const int16_t* samples, std::size_t count) {
    if (auto* other = peer(session)) other->heard(session.sessionId, samples, count);
}

}  // namespace chat
