/*
 * Runs a chat account against a MemoryChatHub, with completions and the hub's news put off through
 * deliver. Login picks the account's store, attaches to the hub, catches up on the account's
 * archive, enters its groups and only then sends what waited; reconnecting repeats this from the
 * attach on. Outgoing messages go to the hub through transmit, and entries come back live through
 * hubEntry or from an archive through catchUp. Both end in take, which moves the archive's sync
 * point so that the next catch-up starts after the entry. An empty account_ means no login.
 */
#include "platform/chat/MemoryChatService.h"

#include <algorithm>
#include <set>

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
    // The outcome is settled here, not at delivery. A scripted error wins over the account list,
    // and with no list any name that passed the check gets in.
    if (loginError_) {
        error = loginError_;
    } else if (!accounts_.empty()) {
        auto it = accounts_.find(username);
        if (it == accounts_.end() || it->second != password) {
            error = ChatError(ChatError::ServerRefused, "Wrong account name or password.");
        }
    }
    // Set before the delay, so a second asyncLogin in between gets LoginInProgress.
    loginUnderway_ = true;
    deliver([this, username, done, error] {
        loginUnderway_ = false;
        if (!error) {
            account_ = username;
            // The map holds on to the store after a logoff, so the next login to the account finds
            // its messages and sync points again.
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
            enterEveryGroup();
            // Last, because the hub hands a group message only to members: without the joins
            // above, the sender could miss the echo that marks it delivered.
            flushOutbox();
        }
    });
}

void MemoryChatService::asyncLogoff(bool unbindDeviceToken, ErrorCompletion done) {
    lastLogoffUnbound_ = unbindDeviceToken;
    if (unbindDeviceToken) forgetDeviceToken();
    // The session ends at once and only the completion is delayed. Logging off while logged out
    // still answers without an error, but observers hear nothing.
    bool was = isLoggedIn();
    if (was) {
        // Done before closeStore, while the account the messages belong to is still in place.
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

// Without a connection the account stays logged in but is detached, so the hub tells it nothing;
// entries collect in the archives and are read on return.
void MemoryChatService::setConnected(bool connected) {
    if (connected_ == connected) return;
    connected_ = connected;
    if (!isLoggedIn()) return;
    auto state = connectionState();
    observers().forEach([state](ChatObserver& o) { o.didConnectionStateChange(state); });
    if (connected) {
        hub_->attach(this, account_);
        catchUp(account_);
        enterEveryGroup();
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
    // Tests whether a count was scripted, not its value, so a scripted 0 hides the store's total
    // too.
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
    // Takes effect before the completion runs; when logged out, the completion gets the unchanged
    // options with the error.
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
    // The hub's acknowledgement comes back as a server's would, after the answer to the send.
    deliver([this, id = message.messageId] { messageTaken(id); });
}

void MemoryChatService::hubEntry(const std::string& archive, const MemoryChatHub::Entry& entry) {
    deliver([this, archive, entry] {
        // Checked at delivery: an entry dropped here stays in the hub's archive for the next
        // catchUp.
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

// Turns the hub's shared entry into this side's view. For account a, a message from a to b is
// outgoing and one from b to a incoming, both in conversation b; a group message goes under the
// group. A receipt skips all this and only moves the sync point, so receipts are not answered with
// receipts.
void MemoryChatService::take(const std::string& archive, const MemoryChatHub::Entry& entry, Arrival arrival) {
    if (!store()) return;
    // A receipt says the other side has it; the state says the hub took it, and no more.
    if (entry.receiptFor.empty()) {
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
                // The store has no outgoing copy, as when another installation of the account
                // wrote it.
                arrive(m, entry.archiveId, arrival);
            }
        } else {
            bool repeat = false;
            auto stored = arrive(m, entry.archiveId, arrival, &repeat);
            // First-hand, also a repeat; never for what an archive holds.
            if ((stored || repeat) && arrival == Arrival::Live && !mine && !m.isGroup)
                hub_->sendReceipt(account_, m.from, entry.message.messageId);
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

void MemoryChatService::download(const std::string& url, const std::string& destination, long long maxBytes,
                                 std::function<void(double)> progress, DownloadDone done) {
    auto error = hub_->get(url, destination, maxBytes);
    deliver([progress, done, error] {
        // Progress comes in one step, before the completion, and not at all on failure.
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
    if (!error && !hub_->mayJoin(groupId, account_))
        error = ChatError(ChatError::RequestFailed, "The group refused the account: registration-required");
    // The group is entered and its missed entries are taken before this method returns; only the
    // completion waits.
    if (!error) {
        enterGroup(groupId);
        conversationForChatter(groupId, true);
        tell([groups = joinedGroups()](ChatObserver& o) { o.didUpdateGroupList(groups, std::nullopt); });
    }
    deliver([done, error] {
        if (done) done(error);
    });
}

void MemoryChatService::enterGroup(const std::string& groupId) {
    hub_->join(groupId, account_);
    auto groups = joinedGroups();
    // A group already stored is left alone, so its subject and public flag aren't overwritten with
    // blanks.
    if (std::none_of(groups.begin(), groups.end(), [&](const ChatGroup& g) { return g.groupId == groupId; }))
        store()->saveGroup({groupId, "", false});
    catchUp(MemoryChatHub::groupArchive(groupId));
}

void MemoryChatService::enterEveryGroup() {
    auto kept = hub_->groupsOf(account_);
    // A set, as the two lists may overlap: g1, g2 from the hub and g2, g3 from the store make
    // three groups. Here g3 is entered if the hub doesn't keep it, and removed from the store if
    // the hub keeps it without this account.
    std::set<std::string> groups(kept.begin(), kept.end());
    for (const auto& group : joinedGroups()) groups.insert(group.groupId);
    for (const auto& group : groups) {
        if (hub_->mayJoin(group, account_)) {
            enterGroup(group);
        } else {
            store()->removeGroup(group);
        }
    }
}

void MemoryChatService::groupGranted(const std::string& groupId) {
    deliver([this, groupId] {
        // A grant missed here is picked up by enterEveryGroup at the next login or reconnect.
        if (!isLoggedIn() || !connected_) return;
        enterGroup(groupId);
        tell([groups = joinedGroups()](ChatObserver& o) { o.didUpdateGroupList(groups, std::nullopt); });
    });
}

void MemoryChatService::groupRevoked(const std::string& groupId) {
    deliver([this, groupId] {
        // If the account is logged out by now, enterEveryGroup drops the group from the store at
        // its next login.
        if (isLoggedIn())
            forgetGroup(groupId, ChatError(ChatError::SessionEnded, "The group removed the account."));
    });
}

}  // namespace chat
