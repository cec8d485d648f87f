/*
 * Keeps one account's chat in a ChatStore and moves messages between that store, the hooks that
 * upload and transmit, and the observers. An outgoing message is stored with an outbox mark, has
 * its attachments uploaded, is transmitted, and is then settled by messageTaken, messageRefused or
 * one of the fail methods. While the store takes no writes, outgoing messages queue in unsaved_
 * and are retried oldest first. Arrivals are checked for repeats, stored and then told singly or
 * as a catch-up batch. useStore must come first: without a store the methods return empty results
 * or errors, and closeStore drops the state that belonged to the account.
 */
#include "platform/chat/StoredChatService.h"

#include <QUuid>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <utility>

#include "platform/chat/AccountName.h"
#include "platform/core/AppHome.h"
#include "platform/core/FreedMemory.h"
#include "platform/core/Log.h"

namespace chat {

namespace {

// A null value has nothing to copy and goes back as it is; other values are deep-copied so that
// what is kept here does not share its data with the caller.
core::Value copyOf(const core::Value& ext) {
    return ext.isNull() ? ext : ext.deepCopy();
}

// The error_code form makes a missing or unreadable path answer false instead of throwing. A
// directory also answers false.
bool fileExists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

}  // namespace

StoredChatService::StoredChatService()
    : storeRetry_(std::chrono::seconds(1), std::chrono::seconds(16), [this] { storeWriteKept(); }) {}

// The waiting messages are written here, in the destructor's body, because store_ and the mutexes
// still exist at this point. Callbacks of running transfers hold a weak pointer to alive_ and stop
// once that member is gone.
StoredChatService::~StoredChatService() {
    *alive_ = false;
    keepUnsavedAsFailed();
}

// Leaves room for a declared size that is somewhat too low: a quarter more plus 64 KiB, capped at
// kMaxDownloadBytes. A declared 1,000,000 bytes gives 1,000,000 + 250,000 + 65,536 = 1,315,536 if
// the cap is not lower. Zero or a negative size counts as unknown and gets the cap itself.
long long StoredChatService::downloadLimit(long long declaredBytes) {
    if (declaredBytes <= 0) return kMaxDownloadBytes;
    return std::min(kMaxDownloadBytes, declaredBytes + declaredBytes / 4 + (64 << 10));
}

std::string StoredChatService::newMessageId() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
}

long long StoredChatService::nowMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// The call goes through deliver, which decides when it runs, so the function passed in must
// capture copies and not references to the caller's locals.
void StoredChatService::tell(std::function<void(ChatObserver&)> what) {
    deliver([this, what = std::move(what)] { observers().forEach(what); });
}

// --- The store ---

std::string StoredChatService::storageFolder() const {
    return storageFolder_.empty() ? core::AppHome::library() + "/Chat" : storageFolder_;
}

std::string StoredChatService::storePathFor(const std::string& account) const {
    return storageFolder() + "/" + AccountName::fileName(account) + ".sqlite";
}

// The store, the account and the attachment folder are set before failOutbox runs, because it
// reads the new store and tells observers about its messages. The conversation list starts empty
// and is filled by a later load.
void StoredChatService::useStore(const std::string& account, std::shared_ptr<ChatStore> store) {
    std::string folder = storePathFor(account);
    // Swaps the ending so that the attachments lie beside the database: a path ending in
    // "anna.sqlite" gives a folder ending in "anna.files".
    folder = folder.substr(0, folder.size() - std::string(".sqlite").size()) + ".files";
    {
        std::lock_guard lock(storeMutex_);
        store_ = std::move(store);
    }
    storeAccount_ = account;
    files_ = std::make_unique<AttachmentFiles>(folder);
    conversations_.clear();
    onTheWire_.clear();
    refused_.clear();
    // What an earlier run could not send is not sent behind the user's back days later: it
    // shows as failed, to be sent again by hand.
    failOutbox(
        ChatError(ChatError::MessageRefused, "The message did not reach the server before the app closed."));
}

// Waiting messages are saved as failed first, while store_ can still take them. After that the
// retry has nothing left to write and is reset.
void StoredChatService::closeStore() {
    keepUnsavedAsFailed();
    storeRetry_.reset();
    std::lock_guard lock(storeMutex_);
    store_.reset();
    storeAccount_.clear();
    conversations_.clear();
    onTheWire_.clear();
    // Clearing these two also ends the interest in running transfers: their callbacks look up
    // their entry, find none and return without touching another account's data.
    uploading_.clear();
    downloads_.clear();
    catchingUp_ = 0;
    forgetCaughtUp();
    storeFull_ = false;
}

// The returned shared_ptr keeps the store alive for as long as the reader uses it, even if
// closeStore or useStore replaces store_ in the meantime.
std::shared_ptr<ChatStore> StoredChatService::readableStore() const {
    std::lock_guard lock(storeMutex_);
    return store_;
}

unsigned long StoredChatService::totalUnreadMessagesCount() const {
    auto store = readableStore();
    return store ? store->totalUnreadCount() : 0;
}

void StoredChatService::loadDataFromDatabase() {
    if (store_) conversations_ = store_->conversations();
}

// Keeps one entry for a peer in the in-memory list: a known peer is overwritten in place and a new
// one goes to the end. The list therefore does not follow the latest message until it is loaded
// again.
void StoredChatService::rememberConversation(const Conversation& conversation) {
    auto it = std::find_if(conversations_.begin(), conversations_.end(),
                           [&](const Conversation& c) { return c.peer == conversation.peer; });
    if (it == conversations_.end()) {
        conversations_.push_back(conversation);
    } else {
        *it = conversation;
    }
}

// Creates and saves the conversation if the store has none. Without a store the caller still gets
// a usable value, but nothing is remembered.
Conversation StoredChatService::conversationForChatter(const std::string& chatter, bool isGroup) {
    if (!store_) return {chatter, isGroup, {}};
    auto conversation = store_->conversation(chatter);
    if (!conversation) {
        conversation = Conversation{chatter, isGroup, {}};
        store_->saveConversation(*conversation);
    }
    rememberConversation(*conversation);
    if (isGroup && store_) {
        auto groups = store_->groups();
        bool joined = std::any_of(groups.begin(), groups.end(),
                                  [&](const ChatGroup& g) { return g.groupId == chatter; });
        // A room that is not among the stored groups is passed to groupConversationCreated on each
        // such call, until the store lists it.
        if (!joined) groupConversationCreated(chatter);
    }
    return *conversation;
}

// Returns the in-memory list without reading the store; loadAllConversationsFromDatabase is the
// call that renews it in the store's order by latest message.
std::vector<Conversation> StoredChatService::conversations() const {
    return conversations_;
}

std::vector<Conversation> StoredChatService::loadAllConversationsFromDatabase() {
    if (!store_) return {};
    auto list = store_->conversationsByLatest();
    conversations_ = list;
    return list;
}

// The in-memory entry changes only after the store has accepted the write, so a failed save leaves
// both as they were. An unknown conversation is not created here.
bool StoredChatService::setConversationExt(const std::string& chatter, const core::Value& ext) {
    if (!store_) return false;
    auto conversation = store_->conversation(chatter);
    if (!conversation) return false;
    conversation->ext = copyOf(ext);
    if (!store_->saveConversation(*conversation)) return false;
    rememberConversation(*conversation);
    return true;
}

bool StoredChatService::removeConversation(const std::string& chatter, bool deleteMessages) {
    return removeConversations({chatter}, deleteMessages);
}

// Handles the peers in one transaction, and the first failure ends it with false. With
// deleteMessages the conversation and its attachments go; without it the conversation is only
// hidden and its messages stay.
bool StoredChatService::removeConversations(const std::vector<std::string>& chatters, bool deleteMessages) {
    if (!store_) return false;
    bool ok = store_->inTransaction([&] {
        for (const auto& peer : chatters) {
            if (deleteMessages) {
                // The largest timestamp and a count of 1 << 30 ask for the whole history in one
                // page, since the attachment files are found by message id.
                for (const auto& m : store_->messages(peer, std::numeric_limits<long long>::max(), 1 << 30))
                    files_->remove(m.messageId);
            }
            if (!(deleteMessages ? store_->removeConversation(peer) : store_->hideConversation(peer)))
                return false;
        }
        return true;
    });
    // The in-memory list is touched only after the transaction succeeded, so it keeps the
    // conversations if the removal failed.
    if (ok) {
        std::erase_if(conversations_, [&](const Conversation& c) {
            return std::find(chatters.begin(), chatters.end(), c.peer) != chatters.end();
        });
        // Hiding leaves the messages and their read marks alone, so the unread count is announced
        // only when messages were deleted.
        if (deleteMessages) tell([](ChatObserver& o) { o.didUnreadMessagesCountChanged(); });
    }
    return ok;
}

// --- Messages ---

std::vector<Message> StoredChatService::loadMessages(const std::string& chatter, int count,
                                                     long long beforeTimestamp) const {
    // A page is the stored messages merged with those still waiting for the store, so a message
    // just written shows up even while it cannot be saved.
    auto store = readableStore();
    if (!store || count <= 0) return {};
    auto page = store->messages(chatter, beforeTimestamp, count);
    auto waiting = unsavedOf(chatter);
    // The waiting messages get the same bound as the stored ones; otherwise they would turn up
    // again on older pages.
    std::erase_if(waiting, [&](const Message& m) { return m.timestamp >= beforeTimestamp; });
    if (waiting.empty()) return page;
    // Written since the stored ones (the store could not take them yet): the newest `count`.
    page.insert(page.end(), waiting.begin(), waiting.end());
    // The stable sort keeps a stored message ahead of a waiting one with the same timestamp.
    std::stable_sort(page.begin(), page.end(),
                     [](const Message& a, const Message& b) { return a.timestamp < b.timestamp; });
    // Trims from the old end. With count 3, stored 10, 20, 30 and waiting 25, 40 sort to 10, 20,
    // 25, 30, 40, and the page becomes 25, 30, 40.
    if (page.size() > static_cast<std::size_t>(count))
        page.erase(page.begin(), page.end() - static_cast<std::ptrdiff_t>(count));
    return page;
}

// Waiting messages were written after the store stopped taking them and are queued in that order,
// so the last one in the queue is preferred to anything stored.
std::optional<Message> StoredChatService::latestMessage(const std::string& chatter) const {
    auto store = readableStore();
    auto waiting = unsavedOf(chatter);
    if (!waiting.empty()) return waiting.back();
    return store ? store->latestMessage(chatter) : std::nullopt;
}

std::optional<Message> StoredChatService::firstMessage(const std::string& chatter) const {
    auto store = readableStore();
    return store ? store->firstMessage(chatter) : std::nullopt;
}

std::optional<Message> StoredChatService::messageWithId(const std::string& messageId) const {
    auto store = readableStore();
    // The store is asked first: during saveUnsaved a message can briefly be both stored and
    // queued, and then the stored copy is the one to return.
    if (auto stored = store ? store->message(messageId) : std::nullopt) return stored;
    std::lock_guard lock(unsavedMutex_);
    auto waiting = std::find_if(unsaved_.begin(), unsaved_.end(),
                                [&](const Message& m) { return m.messageId == messageId; });
    if (waiting == unsaved_.end()) return std::nullopt;
    return *waiting;
}

unsigned long StoredChatService::unreadMessagesCount(const std::string& chatter) const {
    auto store = readableStore();
    return store ? store->unreadCount(chatter) : 0;
}

bool StoredChatService::markAllMessagesAsRead(const std::string& chatter) {
    if (!store_) return false;
    // Read before marking, because afterwards the count no longer tells whether anything changed.
    // Observers hear about it only if there was something unread.
    bool hadUnread = store_->unreadCount(chatter) > 0;
    if (!store_->markAllRead(chatter)) return false;
    if (hadUnread) tell([](ChatObserver& o) { o.didUnreadMessagesCountChanged(); });
    return true;
}

bool StoredChatService::removeMessage(const std::string& chatter, const std::string& messageId) {
    if (!store_) return false;
    auto message = store_->message(messageId);
    // The id must belong to the conversation named by the caller; a match in another conversation
    // is treated as not found.
    if (!message || message->conversation != chatter) return false;
    if (!store_->removeMessage(messageId)) return false;
    files_->remove(messageId);
    if (!message->isRead && !message->isOutgoing())
        tell([](ChatObserver& o) { o.didUnreadMessagesCountChanged(); });
    return true;
}

bool StoredChatService::removeAllMessages(const std::string& chatter) {
    if (!store_) return false;
    // The ids are needed to find the files, so this runs before the rows are deleted.
    for (const auto& m : store_->messages(chatter, std::numeric_limits<long long>::max(), 1 << 30))
        files_->remove(m.messageId);
    if (!store_->removeMessages(chatter)) return false;
    tell([](ChatObserver& o) { o.didUnreadMessagesCountChanged(); });
    return true;
}

bool StoredChatService::updateMessageExt(const std::string& messageId, const core::Value& ext) {
    return store_ && store_->message(messageId) && store_->setExt(messageId, copyOf(ext));
}

// Fills in a missing id and a zero timestamp and returns the message as stored, so the caller
// learns both. An empty result means there was no store, no conversation name, or a failed write.
std::optional<Message> StoredChatService::insertMessage(Message message) {
    if (!store_ || message.conversation.empty()) return std::nullopt;
    if (message.messageId.empty()) message.messageId = newMessageId();
    if (message.timestamp == 0) message.timestamp = nowMilliseconds();
    message.ext = copyOf(message.ext);
    // Nothing will send a message put here: one of ours never waits.
    if (message.isOutgoing() && message.deliveryState == DeliveryState::Pending)
        message.deliveryState = DeliveryState::Failed;
    if (!store_->saveMessage(message)) return std::nullopt;
    rememberConversation(store_->conversation(message.conversation)
                             .value_or(Conversation{message.conversation, message.isGroup, {}}));
    if (!message.isRead && !message.isOutgoing())
        tell([](ChatObserver& o) { o.didUnreadMessagesCountChanged(); });
    return message;
}

// --- Sending ---

Message StoredChatService::sendMessage(const std::string& to, bool isGroup, MessageBody body,
                                       const core::Value& ext) {
    // The returned message is a snapshot: normally it says Sending, and the final state comes
    // later through didSendMessage. Our own messages are marked read so that they do not count as
    // unread.
    Message message;
    message.messageId = newMessageId();
    message.conversation = to;
    message.from = storeAccount_;
    message.to = to;
    message.isGroup = isGroup;
    message.direction = Direction::Outgoing;
    message.ext = copyOf(ext);
    message.timestamp = nowMilliseconds();
    message.isRead = true;
    message.deliveryState = DeliveryState::Sending;

    // Captures the message by reference, so the body has to be moved into it before this is
    // called; otherwise the stored and reported copies would lack it. The failed message is kept
    // if there is a store, which makes resendMessage possible.
    auto fail = [&](const ChatError& error) {
        message.deliveryState = DeliveryState::Failed;
        if (store_) store_->saveMessage(message);
        tell([message, error](ChatObserver& o) { o.didSendMessage(message, error); });
        return message;
    };
    if (!store_) {
        message.bodies.push_back(std::move(body));
        return fail({ChatError::NotLoggedIn, "No chat account is logged in."});
    }
    if (isGroup) conversationForChatter(to, true);
    if (body.hasAttachment()) {
        // Runs before the body is moved into the message, so whatever adopt changes in the body
        // travels with it.
        if (auto error = files_->adopt(message.messageId, body)) {
            message.bodies.push_back(std::move(body));
            return fail(*error);
        }
    }
    message.bodies.push_back(std::move(body));
    // Behind those still waiting for room, so that they go in the order they were written.
    saveUnsaved();
    bool behindOthers = false;
    {
        std::lock_guard lock(unsavedMutex_);
        behindOthers = !unsaved_.empty();
    }
    // If others still wait after saveUnsaved, the store is not even tried: a write that happened
    // to succeed now would let this message overtake them.
    if (behindOthers || !storeOutgoing(message)) {
        keepUnsaved(message);
        return message;
    }
    rememberConversation(store_->conversation(to).value_or(Conversation{to, isGroup, {}}));
    startSending(message);
    // A write has just succeeded, so a recorded full store is cleared and announced as working
    // again.
    storeWriteKept();
    return message;
}

// Message and outbox mark are written together. A row without the mark would be passed over by
// both flushOutbox and failOutbox and would stay in Sending.
bool StoredChatService::storeOutgoing(const Message& message) {
    return store_->inTransaction(
        [&] { return store_->saveMessage(message) && store_->setInOutbox(message.messageId, true); });
}

void StoredChatService::keepUnsaved(Message message) {
    core::debugLog("chat: message " + message.messageId + " waits in memory until the store has room");
    {
        std::lock_guard lock(unsavedMutex_);
        unsaved_.push_back(std::move(message));
    }
    // Called after the message is queued, because the retry is scheduled only if the queue is not
    // empty, and after the lock is released, because it takes the same mutex.
    storeWriteFailed();
}

std::vector<Message> StoredChatService::unsavedOf(const std::string& chatter) const {
    std::lock_guard lock(unsavedMutex_);
    std::vector<Message> found;
    for (const auto& m : unsaved_)
        if (m.conversation == chatter) found.push_back(m);
    return found;
}

// Writes the queue oldest first and starts sending each message it stored. It stops at the first
// failure: with A, B, C waiting and B refused, A goes out while B and C stay in order for the next
// try.
void StoredChatService::saveUnsaved() {
    while (store_) {
        Message message;
        {
            std::lock_guard lock(unsavedMutex_);
            if (unsaved_.empty()) return;
            // Works on a copy so that the mutex is not held during the store write or the sending.
            message = unsaved_.front();
        }
        if (!storeOutgoing(message)) return storeRetry_.later();
        {
            std::lock_guard lock(unsavedMutex_);
            // Removed only after the write succeeded, so a failure loses nothing. This relies on
            // the front still being the message copied above; new ones are added at the back.
            unsaved_.erase(unsaved_.begin());
        }
        rememberConversation(store_->conversation(message.conversation)
                                 .value_or(Conversation{message.conversation, message.isGroup, {}}));
        startSending(std::move(message));
    }
}

void StoredChatService::keepUnsavedAsFailed() {
    std::vector<Message> waiting;
    {
        std::lock_guard lock(unsavedMutex_);
        // Emptying the queue in one step leaves nothing for a later retry to send.
        waiting = std::exchange(unsaved_, {});
    }
    for (auto& message : waiting) {
        // Not sent behind the user's back later: shown as failed, to be sent again by hand.
        message.deliveryState = DeliveryState::Failed;
        if (!store_ || !store_->saveMessage(message))
            core::debugLog("chat: message " + message.messageId + " is lost: the store has no room for it");
    }
}

// storeFull_ makes observers hear about a full store once for the whole spell, however many writes
// fail in it.
void StoredChatService::storeWriteFailed() {
    if (!storeFull_) {
        storeFull_ = true;
        tell([](ChatObserver& o) {
            o.didFailToStoreMessages(ChatError(ChatError::StoreFailure,
                                               "The device's storage is full: new messages cannot be kept."));
        });
    }
    // The retry exists for queued outgoing messages. When only an arrival failed there is nothing
    // to write again, and the next successful write ends the spell.
    std::lock_guard lock(unsavedMutex_);
    if (!unsaved_.empty()) storeRetry_.later();
}

void StoredChatService::storeWriteKept() {
    // Also the retry's: writing what waits is the try.
    saveUnsaved();
    {
        // Something still waiting means that the store refused it again, so the spell goes on and
        // saveUnsaved has already scheduled the next try.
        std::lock_guard lock(unsavedMutex_);
        if (!unsaved_.empty()) return;
    }
    if (!storeFull_) return;
    // Lowered before storeWorksAgain is called, so that writes made from there do not find the
    // store still marked full.
    storeFull_ = false;
    storeRetry_.reset();
    storeWorksAgain();
}

// Only an outgoing message can be sent again, and one already delivered is returned unchanged. The
// message is read again at the end because startSending changes the state of its own copy and of
// the store, not of the one here.
std::optional<Message> StoredChatService::resendMessage(const std::string& messageId) {
    if (!store_) return std::nullopt;
    auto message = store_->message(messageId);
    if (!message || !message->isOutgoing()) return std::nullopt;
    if (message->deliveryState == DeliveryState::Delivered) return message;
    store_->setInOutbox(messageId, true);
    // Both marks belong to the earlier attempt. Left in onTheWire_, the id would make startSending
    // return at once; left in refused_, it would stop messageTaken from reporting delivery.
    onTheWire_.erase(messageId);
    refused_.erase(messageId);
    startSending(*message);
    return store_->message(messageId);
}

void StoredChatService::startSending(Message message) {
    // One message can be started from several places, such as flushOutbox and resendMessage. An id
    // already uploading or transmitted is left alone so that it does not go out twice.
    if (uploading_.count(message.messageId) || onTheWire_.count(message.messageId)) return;
    // Sending until the server has it, also while the connection is being sought: the session
    // that ends without it says so (failed).
    message.deliveryState = DeliveryState::Sending;
    store_->setDeliveryState(message.messageId, message.deliveryState);
    if (!canTransmit()) return;
    uploadThenTransmit(std::move(message));
}

// Takes one step per pass and calls itself again after an upload. A picture with an unsent
// thumbnail passes three times: the first uploads the file, the second the thumbnail, and the
// third finds both remote paths filled and transmits.
void StoredChatService::uploadThenTransmit(Message message) {
    const auto* body = message.firstBody();
    const bool needsFile = body && body->hasAttachment() && body->remotePath.empty();
    // A thumbnail whose local file has vanished is passed over and the message goes without it. A
    // missing main file, by contrast, fails the message below.
    const bool needsThumbnail = body && body->hasThumbnail() && body->thumbnailRemotePath.empty() &&
                                fileExists(body->thumbnailLocalPath);
    if (!needsFile && !needsThumbnail) {
        if (!canTransmit()) return;  // waits in the outbox for the next session
        // Marked before transmit is called, so that an answer coming straight from within it finds
        // the mark and can remove it.
        onTheWire_.insert(message.messageId);
        transmit(message);
        return;
    }
    uploading_.insert(message.messageId);
    const auto& path = needsFile ? body->localPath : body->thumbnailLocalPath;
    std::error_code ec;
    auto length = static_cast<long long>(std::filesystem::file_size(path, ec));
    if (ec) {
        finishUpload(message.messageId,
                     ChatError(ChatError::FileUnreadable, "The file to send is gone: " + path));
        return;
    }
    auto name = needsFile ? body->displayName : "thumbnail.jpg";
    auto mime = needsFile ? body->mimeType : "image/jpeg";
    std::weak_ptr<bool> alive = alive_;
    upload(path, name, mime, length,
           [this, alive, id = message.messageId, needsFile](const std::string& url,
                                                            const std::optional<ChatError>& error) {
               // The id is gone from uploading_ if the store was closed or the outbox was failed
               // meanwhile; the late result is then dropped.
               if (alive.expired() || !store_ || !uploading_.count(id)) return;
               if (error) return finishUpload(id, error);
               auto stored = store_->message(id);
               // The message was deleted during the upload. Passing no error only clears the mark,
               // as there is nothing left to report on.
               if (!stored || stored->bodies.empty()) return finishUpload(id, std::nullopt);
               // The address goes into a freshly read message, not the copy from before the
               // upload, so changes stored in between are kept.
               auto& first = stored->bodies.front();
               (needsFile ? first.remotePath : first.thumbnailRemotePath) = url;
               store_->saveMessage(*stored);
               // Has to come before the next pass, which may insert the same id again for the
               // thumbnail.
               uploading_.erase(id);
               uploadThenTransmit(*stored);
           });
}

void StoredChatService::finishUpload(const std::string& messageId, const std::optional<ChatError>& error) {
    uploading_.erase(messageId);
    if (!error) return;
    core::debugLog("chat: the upload of " + messageId + " failed: " + error->description);
    // These errors leave the message in the outbox as Sending, but only while transmission is
    // impossible; flushOutbox then picks it up. If a session can already transmit again, the
    // upload counts as failed like any other.
    const bool connectionLost = error->code == ChatError::ServerNotReachable ||
                                error->code == ChatError::ServerTimeout ||
                                error->code == ChatError::SessionEnded;
    // The connection went, not the file: it goes again with the next session (or fails with
    // the attempt to make one).
    if (connectionLost && !canTransmit()) return;
    store_->setInOutbox(messageId, false);
    setDeliveryState(messageId, DeliveryState::Failed, error);
}

// Starts what is marked as waiting in the store. Messages already under way are sorted out by
// startSending, so calling this again does not double them.
void StoredChatService::flushOutbox() {
    if (!store_) return;
    for (auto& message : store_->outbox()) startSending(std::move(message));
}

// Ends the wait for the server's answer. A group message stays in Sending here and needs a later
// setDeliveryState to become delivered.
void StoredChatService::messageTaken(const std::string& messageId) {
    if (!store_) return;
    store_->setInOutbox(messageId, false);
    onTheWire_.erase(messageId);
    auto message = store_->message(messageId);
    // A room's message is delivered once the room passes it on; a refusal stays a refusal.
    if (message && !message->isGroup && !refused_.count(messageId))
        setDeliveryState(messageId, DeliveryState::Delivered);
}

void StoredChatService::messageRefused(const std::string& messageId, const ChatError& reason) {
    if (!store_) return;
    auto message = store_->message(messageId);
    if (!message || !message->isOutgoing()) return;
    // Recorded even if the message already shows as failed: setDeliveryState would allow Failed to
    // become Delivered, and messageTaken relies on this mark to prevent that.
    refused_.insert(messageId);
    store_->setInOutbox(messageId, false);
    onTheWire_.erase(messageId);
    if (message->deliveryState == DeliveryState::Failed) return;
    // Written directly because setDeliveryState never leaves Delivered, while a refusal must
    // override even that.
    message->deliveryState = DeliveryState::Failed;
    store_->setDeliveryState(messageId, DeliveryState::Failed);
    tell([m = *message, reason](ChatObserver& o) { o.didSendMessage(m, reason); });
}

// Fails only what was transmitted and not yet answered. Outbox messages still waiting or uploading
// keep their place for the next session.
void StoredChatService::failOnTheWire(const ChatError& reason) {
    if (!store_) return;
    for (const auto& message : store_->outbox()) {
        if (!onTheWire_.count(message.messageId)) continue;
        store_->setInOutbox(message.messageId, false);
        setDeliveryState(message.messageId, DeliveryState::Failed, reason);
    }
    onTheWire_.clear();
}

void StoredChatService::failOutbox(const ChatError& reason) {
    if (!store_) return;
    for (const auto& message : store_->outbox()) {
        store_->setInOutbox(message.messageId, false);
        onTheWire_.erase(message.messageId);
        // Without its mark, an upload that finishes later is ignored and cannot transmit a message
        // already shown as failed.
        uploading_.erase(message.messageId);
        setDeliveryState(message.messageId, DeliveryState::Failed, reason);
    }
}

// Delivered is final here, while Failed may still turn into Delivered. A repeated state is
// ignored, so observers are not told twice. Only the two end states are announced; Sending is
// stored silently.
void StoredChatService::setDeliveryState(const std::string& messageId, DeliveryState state,
                                         const std::optional<ChatError>& error) {
    if (!store_) return;
    auto message = store_->message(messageId);
    if (!message || !message->isOutgoing() || message->deliveryState == state) return;
    if (message->deliveryState == DeliveryState::Delivered) return;
    message->deliveryState = state;
    store_->setDeliveryState(messageId, state);
    if (state == DeliveryState::Delivered || state == DeliveryState::Failed) {
        if (state == DeliveryState::Delivered) store_->setInOutbox(messageId, false);
        auto told = state == DeliveryState::Failed ? error : std::nullopt;
        tell([m = *message, told](ChatObserver& o) { o.didSendMessage(m, told); });
    }
}

// --- Arrivals ---

std::optional<Message> StoredChatService::arrive(Message message, const std::string& archiveId,
                                                 Arrival arrival, bool* repeat) {
    // An empty result can mean a repeat or a message that was not kept; this flag is what lets the
    // caller tell them apart.
    if (repeat) *repeat = false;
    if (!store_ || message.conversation.empty()) return std::nullopt;
    if (!archiveId.empty() && store_->hasArchiveId(archiveId)) {
        if (repeat) *repeat = true;
        return std::nullopt;
    }
    // The archive id serves as the message id if the sender gave none, so reading the same archive
    // entry again leads to the same id.
    if (message.messageId.empty()) message.messageId = archiveId.empty() ? newMessageId() : archiveId;
    // An equal id alone does not make a repeat: conversation, direction and sender must match as
    // well. If Ann's message uses an id already held by Bob's, it is kept under a new one instead
    // of being dropped or overwriting his.
    if (auto existing = store_->message(message.messageId)) {
        if (existing->conversation == message.conversation && existing->direction == message.direction &&
            existing->from == message.from) {
            // The same message again: resent after a lost connection, or read from the archive.
            if (!archiveId.empty()) store_->setArchiveId(existing->messageId, archiveId);
            if (repeat) *repeat = true;
            return std::nullopt;
        }
        message.messageId = newMessageId();  // another sender's message under a used id
    }
    message.ext = copyOf(message.ext);
    if (message.isOutgoing()) {
        // Sent from another device of this account: it went out there.
        message.deliveryState = DeliveryState::Delivered;
        message.isRead = true;
    } else {
        message.deliveryState = DeliveryState::Delivered;
        // A command has no row to read: it never counts as unread.
        message.isRead = message.kind() == BodyKind::Command;
    }
    // Local paths and download states say nothing about files on this device, so they are reset
    // before the message is stored.
    if (!message.bodies.empty()) {
        auto& body = message.bodies.front();
        body.localPath.clear();
        body.thumbnailLocalPath.clear();
        body.downloadState = DownloadState::NotStarted;
        body.thumbnailDownloadState = DownloadState::NotStarted;
    }
    if (!store_->saveMessage(message)) {
        storeWriteFailed();
        core::debugLog("chat: message " + message.messageId +
                       " could not be stored; it is fetched again later");
        arrivalNotKept(message, arrival);
        return std::nullopt;
    }
    // Inside a batch nothing is on disk before the batch's own commit, which says.
    if (!store_->isInTransaction()) storeWriteKept();
    // Comes after the save because the archive id is attached to an existing row.
    if (!archiveId.empty()) store_->setArchiveId(message.messageId, archiveId);
    rememberConversation(store_->conversation(message.conversation)
                             .value_or(Conversation{message.conversation, message.isGroup, {}}));

    // What the list shows at once is fetched at once, from the server's own upload service.
    if (const auto* body = message.firstBody()) {
        const std::string id = message.messageId;
        if (body->kind == BodyKind::Voice && mayDownloadByItself(body->remotePath)) {
            // Passing the message lets fetch skip a read from the store and write the Downloading
            // state back into it, so observers get the message as it is stored.
            fetch(id, false, nullptr, &message);
        } else if (body->hasThumbnail()) {
            // An image without a thumbnail of its own is judged by the picture's address, as fetch
            // will then download the picture and make the thumbnail from it.
            const std::string url = body->thumbnailRemotePath.empty() && body->kind == BodyKind::Image
                                        ? body->remotePath
                                        : body->thumbnailRemotePath;
            if (mayDownloadByItself(url)) fetch(id, true, nullptr, &message);
        } else if (body->kind == BodyKind::File && body->fileLength <= 0 &&
                   mayDownloadByItself(body->remotePath)) {
            measureFile(message);
        }
    }
    // As stored: nothing to read back.
    const Message& stored = message;
    if (arrival == Arrival::CatchUp && isCatchingUp()) {
        // Told with its batch, and the unread count once for the batch.
        caughtUpUnread_ = caughtUpUnread_ || !stored.isRead;
        caughtUp_.push_back(stored);
        return stored;
    }
    if (stored.kind() == BodyKind::Command) {
        tell([stored](ChatObserver& o) { o.didReceiveCommandMessage(stored); });
    } else {
        tell([stored](ChatObserver& o) { o.didReceiveMessage(stored); });
    }
    if (!stored.isRead) tell([](ChatObserver& o) { o.didUnreadMessagesCountChanged(); });
    return stored;
}

void StoredChatService::beginCatchUp() {
    // Catch-ups may nest. Only the outermost begin empties the batch and tells observers, so an
    // inner one cannot discard what has been collected.
    if (catchingUp_++ == 0) {
        forgetCaughtUp();
        tell([](ChatObserver& o) { o.willReceiveOfflineMessages(); });
    }
}

void StoredChatService::tellCaughtUp() {
    // The batch is taken out before it is told, so another call finds it empty and repeats
    // nothing. The messages go first and the unread count after them.
    auto batch = std::exchange(caughtUp_, {});
    if (!batch.empty())
        tell([batch = std::move(batch)](ChatObserver& o) { o.didReceiveOfflineMessages(batch); });
    if (std::exchange(caughtUpUnread_, false))
        tell([](ChatObserver& o) { o.didUnreadMessagesCountChanged(); });
}

void StoredChatService::forgetCaughtUp() {
    caughtUp_.clear();
    caughtUpUnread_ = false;
}

void StoredChatService::endCatchUp() {
    // An end without a begin is ignored. After two begins the first end lowers the count to 1 and
    // returns; the second reaches 0 and reports the batch.
    if (catchingUp_ == 0 || --catchingUp_ > 0) return;
    tellCaughtUp();
    tell([](ChatObserver& o) { o.didFinishReceivingOfflineMessages(); });
    // What the catch-up read and wrote is let go: the store's pages, and the heap's once quiet.
    if (store_) store_->releaseMemory();
    core::FreedMemory::releaseSoon();
}

// --- Attachments ---

void StoredChatService::measureFile(const Message& message) {
    std::weak_ptr<bool> alive = alive_;
    measure(message.bodies.front().remotePath, [this, alive, id = message.messageId](long long bytes) {
        if (alive.expired() || !store_ || bytes <= 0) return;
        auto stored = store_->message(id);
        // A download may have filled in the size while the measuring ran; a known size is not
        // replaced.
        if (!stored || stored->bodies.empty() || stored->bodies.front().fileLength > 0) return;
        stored->bodies.front().fileLength = bytes;
        if (!store_->saveMessage(*stored)) return;
        observers().forEach(
            [&](ChatObserver& o) { o.didMessageAttachmentsStatusChanged(*stored, std::nullopt); });
    });
}

void StoredChatService::asyncFetchAttachment(const std::string& messageId, MessageCompletion done) {
    fetch(messageId, false, std::move(done));
}

void StoredChatService::asyncFetchThumbnail(const std::string& messageId, MessageCompletion done) {
    fetch(messageId, true, std::move(done));
}

// The thumbnail flag chooses between the main file and its preview. If known is given, it is used
// in place of the stored message and updated along with it. A null done is allowed: the transfer
// still runs and observers are told.
void StoredChatService::fetch(const std::string& messageId, bool thumbnail, MessageCompletion done,
                              Message* known) {
    // Holds its own copy of done, so moving done into the list of waiting completions further down
    // does not empty this one.
    auto answer = [this, done](const Message& message, const std::optional<ChatError>& error) {
        if (done) deliver([done, message, error] { done(message, error); });
    };
    auto message = !store_ ? std::nullopt
                   : known ? std::optional<Message>(*known)
                           : store_->message(messageId);
    if (!message) return answer({}, ChatError(ChatError::MessageNotFound, "There is no such message."));
    if (message->bodies.empty() || !message->bodies.front().hasAttachment() ||
        (thumbnail && !message->bodies.front().hasThumbnail())) {
        return answer(*message, ChatError(ChatError::MessageNotFound, "The message has no such attachment."));
    }
    const auto& body = message->bodies.front();
    // A picture sent without a thumbnail of its own (by another client) gives one from itself.
    const bool fromPicture = thumbnail && body.thumbnailRemotePath.empty() && body.kind == BodyKind::Image;
    const auto& have = thumbnail ? body.thumbnailLocalPath : body.localPath;
    // The file on disk decides, not the stored download state: a recorded path whose file has
    // vanished leads to a new download.
    if (fileExists(have)) return answer(*message, std::nullopt);
    // The full picture is already here, so the thumbnail is made from it without a transfer. If
    // that fails, the code goes on to download the picture again.
    if (fromPicture && fileExists(body.localPath)) {
        auto out = files_->pathFor(messageId, body.displayName, true);
        auto stored = *message;
        auto& b = stored.bodies.front();
        if (AttachmentFiles::makeThumbnail(body.localPath, out, &b.thumbnailWidth, &b.thumbnailHeight)) {
            b.thumbnailLocalPath = out;
            b.thumbnailDownloadState = DownloadState::Downloaded;
            store_->saveMessage(stored);
            if (known) *known = stored;
            return answer(stored, std::nullopt);
        }
    }
    const auto url = thumbnail && !fromPicture ? body.thumbnailRemotePath : body.remotePath;
    if (url.empty() || !mayDownload(url)) {
        return answer(*message, ChatError(ChatError::TransferFailed,
                                          "The attachment has no address to fetch it from."));
    }
    // The declared length describes the main file, so it does not rule out a thumbnail; there the
    // byte limit passed to download applies.
    if (body.fileLength > kMaxDownloadBytes && !thumbnail) {
        return answer(*message,
                      ChatError(ChatError::AttachmentTooLarge, "The attachment is too large to download."));
    }
    // The main file and the thumbnail of one message have separate keys and may load side by side.
    // A second request for the same key joins the running one and adds its completion.
    const auto key = std::make_pair(messageId, thumbnail);
    auto running = downloads_.find(key);
    if (running != downloads_.end()) {
        if (done) running->second.completions.push_back(std::move(done));
        return;
    }
    // Made even if no completion was given, because the finishing callback treats a missing entry
    // as a download nobody wants any more.
    auto& wait = downloads_[key];
    if (done) wait.completions.push_back(std::move(done));
    auto& b = message->bodies.front();
    (thumbnail ? b.thumbnailDownloadState : b.downloadState) = DownloadState::Downloading;
    if (fromPicture) b.downloadState = DownloadState::Downloading;
    store_->saveMessage(*message);
    if (known) *known = *message;

    // For a thumbnail made from the picture, the download goes to the picture's own path, since
    // the full picture is what arrives.
    const auto destination = files_->pathFor(
        messageId, fromPicture || !thumbnail ? body.displayName : "thumbnail.jpg", thumbnail && !fromPicture);
    std::weak_ptr<bool> alive = alive_;
    const bool ownThumbnail = thumbnail && !fromPicture;
    download(
        url, destination, ownThumbnail ? kMaxThumbnailBytes : downloadLimit(body.fileLength),
        [this, alive, messageId, thumbnail](double progress) {
            // Progress is reported for main files only.
            if (alive.expired() || thumbnail || !store_) return;
            if (auto m = store_->message(messageId))
                observers().forEach([&](ChatObserver& o) { o.didFetchMessageAttachment(*m, progress); });
        },
        [this, alive, key, destination, fromPicture](const std::optional<ChatError>& error) {
            if (alive.expired()) return;
            auto waiting = downloads_.find(key);
            if (waiting == downloads_.end()) return;
            auto completions = std::move(waiting->second.completions);
            // Removed before the completions run, so that one of them can start the same fetch
            // again instead of joining a download that has ended.
            downloads_.erase(waiting);
            const auto& [id, thumbnail] = key;
            // Read again so that changes stored during the download are not overwritten by the
            // older copy.
            auto message = store_ ? store_->message(id) : std::nullopt;
            std::optional<ChatError> outcome = error;
            // With the message gone nothing refers to the file, so it is deleted. Those waiting
            // still get an answer, with an empty message if none is left.
            if (!message || message->bodies.empty()) {
                std::error_code ec;
                std::filesystem::remove(destination, ec);
                outcome = ChatError(ChatError::MessageNotFound, "The message was removed meanwhile.");
                for (auto& c : completions) c(message.value_or(Message{}), outcome);
                return;
            }
            auto& b = message->bodies.front();
            if (!error) {
                if (fromPicture) {
                    b.localPath = destination;
                    b.downloadState = DownloadState::Downloaded;
                    auto out = files_->pathFor(id, b.displayName, true);
                    // The picture counts as downloaded even if no thumbnail can be made from it;
                    // only the thumbnail is marked failed, and the outcome then carries an error
                    // although the transfer worked.
                    if (AttachmentFiles::makeThumbnail(destination, out, &b.thumbnailWidth,
                                                       &b.thumbnailHeight)) {
                        b.thumbnailLocalPath = out;
                        b.thumbnailDownloadState = DownloadState::Downloaded;
                    } else {
                        b.thumbnailDownloadState = DownloadState::Failed;
                        outcome =
                            ChatError(ChatError::TransferFailed, "The downloaded picture cannot be read.");
                    }
                } else if (thumbnail) {
                    b.thumbnailLocalPath = destination;
                    b.thumbnailDownloadState = DownloadState::Downloaded;
                } else {
                    b.localPath = destination;
                    b.downloadState = DownloadState::Downloaded;
                    // A file that came without its size has one now.
                    std::error_code ec;
                    if (b.fileLength <= 0)
                        b.fileLength = static_cast<long long>(std::filesystem::file_size(destination, ec));
                    // If the size cannot be read it goes back to 0, which the other code here
                    // treats as unknown.
                    if (ec) b.fileLength = 0;
                }
            } else {
                (thumbnail ? b.thumbnailDownloadState : b.downloadState) = DownloadState::Failed;
                if (fromPicture) b.downloadState = DownloadState::Failed;
            }
            // Saved before anyone is told, so that an observer or completion reading the store
            // finds the new state.
            store_->saveMessage(*message);
            observers().forEach(
                [&](ChatObserver& o) { o.didMessageAttachmentsStatusChanged(*message, outcome); });
            for (auto& c : completions) c(*message, outcome);
        });
}

std::vector<ChatGroup> StoredChatService::joinedGroups() const {
    return store_ ? store_->groups() : std::vector<ChatGroup>{};
}

void StoredChatService::forgetGroup(const std::string& groupId, const std::optional<ChatError>& reason) {
    if (store_) store_->removeGroup(groupId);
    tell([groupId, reason](ChatObserver& o) { o.didLeaveGroup(groupId, reason); });
    // The list is read after the removal, so it no longer holds the group. Observers hear of the
    // leaving first and get the new list second.
    tell([groups = joinedGroups()](ChatObserver& o) { o.didUpdateGroupList(groups, std::nullopt); });
}

void StoredChatService::asyncLeaveGroup(const std::string& groupId, ErrorCompletion done) {
    std::optional<ChatError> error;
    if (!isLoggedIn() || !store_) {
        error = ChatError(ChatError::NotLoggedIn, "No chat account is logged in.");
    } else {
        leaveRoom(groupId);
        // The group is dropped as soon as leaveRoom returns. As a deliberate leave it carries no
        // reason, unlike a call to forgetGroup that passes one.
        forgetGroup(groupId, std::nullopt);
    }
    // Delivered after the notices from forgetGroup have been handed on; an empty error means the
    // group was left.
    deliver([done, error] {
        if (done) done(error);
    });
}

}  // namespace chat
