#include "platform/chat/MemoryChatService.h"

#include <algorithm>

#include "platform/chat/AccountName.h"

namespace chat {

MemoryChatService::MemoryChatService(std::shared_ptr<MemoryChatHub> hub) : hub_(std::move(hub)) {}

MemoryChatService::~MemoryChatService() {
    hub_->detach(this);
}

core::Value MemoryChatService::loginInfo() const {
    if (!isLoggedIn()) return {};
    return core::Value::dictionary({{"username", account_}});
}

void MemoryChatService::asyncLogin(const std::string& username, const std::string& password,
                                   LoginCompletion done) {
    ++loginAttempts_;
    std::optional<ChatError> error;
    if (!isRegistered()) {
        error = ChatError(ChatError::NotRegistered, "The app has not registered with the chat service.");
    } else if (loginUnderway_) {
        error = ChatError(ChatError::LoginInProgress, "A login is already under way.");
    } else if (isLoggedIn()) {
        error = ChatError(ChatError::AlreadyLoggedIn, "An account is logged in already.");
    } else {
        error = AccountName::check(username);
    }
    if (error) {
        deliver([done, error] {
            if (done) done({}, error);
        });
        return;
    }
    if (loginError_) {
        error = loginError_;
    } else if (!accounts_.empty()) {
        auto it = accounts_.find(username);
        if (it == accounts_.end() || it->second != password) {
            error = ChatError(ChatError::ServerRefused, "Wrong account name or password.");
        }
    }
    loginUnderway_ = true;
    deliver([this, username, done, error] {
        loginUnderway_ = false;
        if (!error) {
            account_ = username;
            auto& store = stores_[username];
            if (!store) store = ChatStore::open(":memory:", nullptr);
            useStore(username, store);
            hub_->attach(this, username);
            observers().forEach([](ChatObserver& o) { o.didLoginStateChange(true, std::nullopt); });
        }
        if (done) done(error ? core::Value() : loginInfo(), error);
        if (!error) {
            // As after a server login: what came meanwhile, then what waited to go out.
            catchUp(username);
            for (const auto& group : joinedGroups()) {
                hub_->join(group.groupId, username);
                catchUp(MemoryChatHub::groupArchive(group.groupId));
            }
            flushOutbox();
        }
    });
}

void MemoryChatService::asyncLogoff(bool unbindDeviceToken, ErrorCompletion done) {
    lastLogoffUnbound_ = unbindDeviceToken;
    if (unbindDeviceToken) forgetDeviceToken();
    bool was = isLoggedIn();
    if (was) {
        failOutbox(ChatError(ChatError::MessageRefused, "Logged off before the message reached the server."));
        hub_->detach(this);
        closeStore();
    }
    account_.clear();
    if (was) observers().forEach([](ChatObserver& o) { o.didLoginStateChange(false, std::nullopt); });
    deliver([done] {
        if (done) done(std::nullopt);
    });
}

void MemoryChatService::dropSession(const ChatError& reason) {
    if (!isLoggedIn()) return;
    failOutbox(reason);
    hub_->detach(this);
    closeStore();
    account_.clear();
    observers().forEach([&](ChatObserver& o) { o.didLoginStateChange(false, reason); });
}

void MemoryChatService::setConnected(bool connected) {
    if (connected_ == connected) return;
    connected_ = connected;
    if (!isLoggedIn()) return;
    auto state = connectionState();
    observers().forEach([state](ChatObserver& o) { o.didConnectionStateChange(state); });
    if (connected) {
        hub_->attach(this, account_);
        catchUp(account_);
        for (const auto& group : joinedGroups()) catchUp(MemoryChatHub::groupArchive(group.groupId));
        flushOutbox();
    } else {
        hub_->detach(this);
    }
}

void MemoryChatService::loadDataFromDatabase() {
    ++loadDataCalls_;
    StoredChatService::loadDataFromDatabase();
}

unsigned long MemoryChatService::totalUnreadMessagesCount() const {
    if (!isLoggedIn()) return 0;
    return unreadCount_ ? *unreadCount_ : StoredChatService::totalUnreadMessagesCount();
}

std::optional<ChatError> MemoryChatService::notLoggedIn() const {
    if (isLoggedIn()) return std::nullopt;
    return ChatError(ChatError::NotLoggedIn, "No chat account is logged in.");
}

void MemoryChatService::asyncFetchPushOptions(PushOptionsCompletion done) {
    deliver([this, done, error = notLoggedIn()] {
        if (done) done(pushOptions_, error);
    });
}

void MemoryChatService::asyncUpdatePushOptions(const PushOptions& options, PushOptionsCompletion done) {
    auto error = notLoggedIn();
    if (!error) pushOptions_ = options;
    deliver([this, done, error] {
        if (done) done(pushOptions_, error);
    });
}

void MemoryChatService::asyncFetchBuddyList(BuddyListCompletion done) {
    deliver([this, done, error = notLoggedIn()] {
        if (done) done(buddies_, error);
    });
}

// --- Messages through the hub ---

void MemoryChatService::transmit(const Message& message) {
    auto sent = message;
    sent.from = account_;
    hub_->send(sent);
    messageTaken(message.messageId);
}

void MemoryChatService::hubEntry(const std::string& archive, const MemoryChatHub::Entry& entry) {
    deliver([this, archive, entry] {
        if (isLoggedIn() && connected_) take(archive, entry, Arrival::Live);
    });
}

void MemoryChatService::catchUp(const std::string& archive) {
    if (!store()) return;
    beginCatchUp();
    for (const auto& entry : hub_->entriesAfter(archive, store()->syncPoint(archive)))
        take(archive, entry, Arrival::CatchUp);
    endCatchUp();
}

void MemoryChatService::take(const std::string& archive, const MemoryChatHub::Entry& entry, Arrival arrival) {
    if (!store()) return;
    if (!entry.receiptFor.empty()) {
        setDeliveryState(entry.receiptFor, DeliveryState::Delivered);
    } else {
        Message m = entry.message;
        bool mine = m.from == account_;
        if (m.isGroup) {
            m.conversation = m.to;
            m.groupSender = m.from;
        } else {
            m.conversation = mine ? m.to : m.from;
        }
        m.direction = mine ? Direction::Outgoing : Direction::Incoming;
        if (mine && m.isGroup) {
            // The room's echo of what this device sent: it went round.
            if (auto own = store()->message(m.messageId); own && own->isOutgoing()) {
                setDeliveryState(m.messageId, DeliveryState::Delivered);
                store()->setArchiveId(m.messageId, entry.archiveId);
            } else {
                arrive(m, entry.archiveId, arrival);
            }
        } else {
            auto stored = arrive(m, entry.archiveId, arrival);
            if (stored && !mine && !m.isGroup) hub_->sendReceipt(account_, m.from, entry.message.messageId);
        }
    }
    store()->setSyncPoint(archive, entry.archiveId);
}

void MemoryChatService::upload(const std::string& path, const std::string& name, const std::string&,
                               long long length, UploadDone done) {
    ChatError error;
    auto url = hub_->put(path, name, length, &error);
    deliver([done, url, error] {
        if (url) {
            done(*url, std::nullopt);
        } else {
            done({}, error);
        }
    });
}

void MemoryChatService::download(const std::string& url, const std::string& destination,
                                 std::function<void(double)> progress, DownloadDone done) {
    auto error = hub_->get(url, destination);
    deliver([progress, done, error] {
        if (!error && progress) progress(1.0);
        done(error);
    });
}

bool MemoryChatService::mayDownload(const std::string& url) const {
    return url.rfind(MemoryChatHub::kFileScheme, 0) == 0;
}

// --- Groups ---

void MemoryChatService::asyncJoinGroup(const std::string& groupId, ErrorCompletion done) {
    auto error = notLoggedIn();
    if (!error && groupId.empty()) error = ChatError(ChatError::RequestFailed, "A group needs an id.");
    if (!error) {
        hub_->join(groupId, account_);
        store()->saveGroup({groupId, "", false});
        conversationForChatter(groupId, true);
        catchUp(MemoryChatHub::groupArchive(groupId));
        tell([groups = joinedGroups()](ChatObserver& o) { o.didUpdateGroupList(groups, std::nullopt); });
    }
    deliver([done, error] {
        if (done) done(error);
    });
}

}  // namespace chat
