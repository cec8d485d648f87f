#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/chat/ChatHttp.h"
#include "platform/chat/StoredChatService.h"
#include "platform/chat/StreamManagement.h"
#include "platform/chat/UploadOrigin.h"
#include "platform/chat/XmppCapabilities.h"

class QObject;
class QTimer;

namespace chat {

class XmlElement;
class XmppClient;
struct Jid;

// The chat service on an XMPP server. A logged-in account stays logged in while the
// connection comes and goes: it reconnects with a growing wait until the user logs off or the
// server refuses the account, resuming the earlier session when the server still holds it
// (stream management) and otherwise catching up from the server's archives. The buddy list is
// the account's roster; push options live in the account's private storage on the server;
// conversations and messages in the local store. Messages travel as this folder's README
// describes: receipts, carbons of other devices, rooms for groups, uploads to the server's
// upload service.
class XmppChatService : public StoredChatService {
  public:
    // The account's rooms are listed in its bookmarks (XEP-0402), which the server keeps.
    static constexpr const char* kBookmarksNs = "urn:xmpp:bookmarks:1";

    XmppChatService();
    ~XmppChatService() override;

    bool isLoggedIn() const override { return !account_.empty(); }
    ConnectionState connectionState() const override { return connection_; }
    core::Value loginInfo() const override;
    void asyncLogin(const std::string& username, const std::string& password, LoginCompletion done) override;
    void setIsAutoLoginEnabled(bool enabled) override;
    bool isAutoLoginEnabled() const override { return autoLogin_; }
    bool importDataToNewDatabase() override;
    void setApnsNickname(const std::string& nickname) override;
    void asyncLogoff(bool unbindDeviceToken, ErrorCompletion done) override;

    PushOptions pushOptions() const override { return pushOptions_; }
    void asyncFetchPushOptions(PushOptionsCompletion done) override;
    void asyncUpdatePushOptions(const PushOptions& options, PushOptionsCompletion done) override;

    void markConversationDisplayed(const std::string& chatter) override;

    std::vector<BuddyEntry> buddyList() const override { return buddies_; }
    void asyncFetchBuddyList(BuddyListCompletion done) override;

    void asyncJoinGroup(const std::string& groupId, ErrorCompletion done) override;

    // The account's local store while logged in.
    using StoredChatService::store;

    // --- For the call service beside this one ---
    // Stanzas go to the tap first; what it takes (true) goes no further.
    void setStanzaTap(std::function<bool(const XmlElement&)> tap) { tap_ = std::move(tap); }
    // The connection while it is up and bound, nullptr otherwise.
    XmppClient* connection() const;
    // What this installation tells others it can do (its service discovery answer and the
    // capabilities its presence carries). A service on this connection adds the features it
    // brings; a change goes out in a new presence at once.
    const XmppCapabilities& capabilities() const { return capabilities_; }
    void addFeatures(const std::vector<std::string>& features);
    void removeFeatures(const std::vector<std::string>& features);
    // Where the upload service serves its files, when known beforehand (a test's own server);
    // the address of a slot the service hands out later replaces it.
    void setUploadOrigin(const std::string& url) { learnUploadOrigin(url); }

  protected:
    void didRegister() override;
    std::string workInFlight() const override;
    bool canTransmit() const override;
    void transmit(const Message& message) override;
    void upload(const std::string& path, const std::string& name, const std::string& mimeType,
                long long length, UploadDone done) override;
    void download(const std::string& url, const std::string& destination, long long maxBytes,
                  std::function<void(double)> progress, DownloadDone done) override;
    void measure(const std::string& url, std::function<void(long long)> done) override;
    bool mayDownload(const std::string& url) const override;
    bool mayDownloadByItself(const std::string& url) const override;
    void arrivalNotKept(const Message& message, Arrival arrival) override;
    void storeWorksAgain() override;
    void groupConversationCreated(const std::string& groupId) override { asyncJoinGroup(groupId, nullptr); }
    void leaveRoom(const std::string& groupId) override;

  private:
    struct Link;
    struct PendingLogin {
        std::string account;
        std::string password;
        LoginCompletion done;
    };

    void connectAs(const std::string& account, const std::string& password);
    void onReady(bool resumed);
    void onClosed(const ChatError& error, bool wasReady);
    bool onStanza(const XmlElement& stanza);
    void afterConnect(bool resumed);
    void endSession(const std::optional<ChatError>& reason);
    void scheduleReconnect();
    void retireClient();
    void setConnectionState(ConnectionState state);
    void writePushOptions(PushOptionsCompletion done);
    void applyRosterPush(const XmlElement& query);
    // Our presence, with our capabilities, to the server (and so to our contacts) and rooms.
    void announcePresence();
    bool answerDiscoInfo(const XmlElement& iq);
    // Nothing when a request may go to the server now; otherwise the error to answer with.
    std::optional<ChatError> unavailable() const;

    // --- Rooms and their members (XmppChatRooms.cpp) ---
    void enterEveryRoom();
    std::optional<ChatGroup> bookmarkedGroup(const XmlElement& item) const;
    void joinBookmarkedGroup(const ChatGroup& group);
    void finishEnteringRooms();
    bool takeBookmarkChange(const XmlElement& stanza);
    void fetchMembers(const std::string& groupId);
    bool takeSubscriptionRequest(const XmlElement& presence);
    void decideSubscriptions();

    // --- Messaging (XmppChatMessaging.cpp) ---
    void startMessaging(bool resumed);
    void catchUp(const std::string& archive, const std::string& with);
    // Stream management starts once no archive is being read (XmppClient::manageStreamLater).
    void manageStreamAfterCatchUp();
    // Reads again, after a wait, the archives that held messages the store could not keep.
    void refetchLater();
    void refetchNow();
    void sendMarkersDue();
    bool onMessage(const XmlElement& stanza);
    void takeMessage(const XmlElement& stanza, const std::string& archiveId, long long timestamp,
                     Arrival arrival);
    void takeRoomMessage(const XmlElement& stanza, const Jid& from, const std::string& groupId,
                         const std::string& archiveId, long long timestamp, Arrival arrival);
    void takeError(const XmlElement& stanza);
    void roomEntered(const std::string& groupId, const std::optional<ChatError>& error);
    void roomLost(const std::string& groupId, const ChatError& reason);
    std::string addressOf(const std::string& peer) const;
    std::string peerOf(const Jid& jid) const;
    std::string conferenceService() const;
    // Downloads go once the upload service's origin is known (asked for with a slot when no
    // upload of ours has shown it yet), each only when its address is there.
    void learnUploadOrigin(const std::string& slotUrl);
    void askUploadOrigin();
    void startWaitingDownloads();

    std::optional<PendingLogin> pendingLogin_;
    std::string account_;  // the logged-in account; empty when logged off
    std::string password_;
    std::string device_;  // this installation's own part of its connections' names
    bool autoLogin_ = false;
    bool autoLoginUnderway_ = false;
    bool importDone_ = false;
    std::unique_ptr<Link> link_;
    std::function<bool(const XmlElement&)> tap_;
    XmppCapabilities capabilities_;
    std::vector<std::unique_ptr<Link>> retired_;
    // Stream management across connections, so a lost one can be resumed.
    std::shared_ptr<StreamManagement> streamSession_ = std::make_shared<StreamManagement>();
    std::unique_ptr<ChatHttp> http_ = std::make_unique<ChatHttp>();
    // Archives being caught up in this session ("": our own; a group id), and those read to
    // the end: only then do live messages move their read marks on.
    std::set<std::string> catchingUp_;
    std::set<std::string> caughtUp_;
    // Each catch-up's run, so pages of one given up on are not taken; how many arrivals could
    // not be kept; the archives to read again for them, and how long to wait before trying.
    std::map<std::string, unsigned long> catchUpRun_;
    unsigned long notKept_ = 0;
    std::set<std::string> refetch_;
    std::unique_ptr<RetryTimer> refetchTimer_;
    // The newest markable message of each peer read from our archive (bare address -> id).
    std::map<std::string, std::string> markersDue_;
    std::map<std::string, std::vector<ErrorCompletion>> joining_;
    // A new session's entering of every room: the bookmarks asked for, the rooms not yet in.
    bool loginCatchUp_ = false;
    bool awaitingBookmarks_ = false;
    std::set<std::string> enteringRooms_;
    // Each room's members (bare addresses), and who asked to see our presence.
    std::map<std::string, std::set<std::string>> members_;
    int memberListsAwaited_ = 0;
    std::set<std::string> subscriptionRequests_;
    struct WaitingDownload {
        std::string url;
        std::string destination;
        long long maxBytes = 0;
        std::function<void(double)> progress;
        DownloadDone done;
    };
    std::optional<UploadOrigin> uploadOrigin_;
    std::vector<WaitingDownload> waitingDownloads_;
    // Bumped by each question for the origin, so an answer on a connection given up is dropped.
    unsigned long originQuestion_ = 0;
    bool askingOrigin_ = false;
    std::vector<BuddyEntry> buddies_;
    PushOptions pushOptions_;
    bool pushOptionsDirty_ = false;
    unsigned long pushOptionsGeneration_ = 0;
    ConnectionState connection_ = ConnectionState::Disconnected;
    std::chrono::milliseconds reconnectDelay_{0};
    std::unique_ptr<QObject> context_;
    QTimer* reconnectTimer_ = nullptr;
};

}  // namespace chat
