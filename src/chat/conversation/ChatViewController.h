#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/chat/ChatObserver.h"
#include "platform/chat/Conversation.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Value.h"
#include "platform/ui/lists/ElasticRefreshView.h"
#include "platform/ui/lists/table/TableView.h"
#include "src/chat/conversation/ConversationRows.h"
#include "src/chat/conversation/MeetingRules.h"
#include "src/chat/conversation/SerialQueue.h"
#include "src/chat/input/DXChatBarMoreView.h"
#include "src/chat/input/DXMessageToolBar.h"
#include "src/chat/location/LocationViewDelegate.h"
#include "src/common/controllers/BasicViewController.h"

namespace media {
class MovieExportSession;
}

// The one conversation screen: a single chat with another user, a group chat, or a parents'
// meeting held as a group chat. Its opener sets the properties before the push; the input bar
// and the meeting rules are decided once, when the view loads.
//
// The list: its rows (one per message shown, with a time row where the time moves on) have one
// owner, which is the table's data source; the store reads and the row formatting run on the
// screen's own serial queue, which hands finished rows back. Rows are found by message id.
class ChatViewController : public BasicViewController,
                           public ui::ElasticRefreshDelegate,
                           public DXMessageToolBarDelegate,
                           public DXChatBarMoreViewDelegate,
                           public LocationViewDelegate {
  public:
    static constexpr const char* kEndedText = "家长会已经结束，只能查看历史记录";
    static constexpr const char* kStopFailure = "关闭家长会失败";
    static constexpr auto kLeaveAfterStop = 1500;  // milliseconds
    static constexpr int kPageGrowth = 20;
    static constexpr int kTooShortCode = 1030;
    static constexpr const char* kNoMicrophoneKey = "message.noMicrophone";

    // chatter: the peer's chat account ("zel" + user id) or, in a group, the server's group id.
    ChatViewController(std::string chatter, bool isGroup);
    ~ChatViewController() override;
    std::string className() const override { return "ChatViewController"; }
    // Available to ScreenRegistry under its class name. Properties: "chatter", "isGroup",
    // "title", "enableChart", "meetingID", "status", "isInMessageList", "groupHead" and
    // "sendPersonInfo" ({"otherHead", "otherId", "userName"} of a single chat's peer).
    static void registerScreen();

    const std::string& chatter() const { return chatter_; }
    bool isChatGroup() const { return isChatGroup_; }

    // Set by the opener before the push.
    bool enableChart = true;
    std::string meetingID;
    std::string status;
    bool isInMessageList = false;
    std::string groupHead;
    core::Value sendPersonInfo;
    std::string headImg;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;
    // A typed draft, or a voice being recorded.
    bool hasUnsentInput() const override;
    // Typing while nothing else edits goes into the input bar's field; Esc closes the face or
    // more panel before it leaves the conversation.
    bool keyPressed(const ui::KeyPress& press) override;
    // Stops the meeting ("关闭").
    void rightBtnClicked(ui::Button* sender) override;
    // The meeting's (or group's) files.
    void file();
    void backTo();

    // --- The list ---
    // Loads the newest page again, 20 messages larger than the one shown.
    void loadMoreMessages();
    // The wheel, the keys or a pull down brought the list to its top: older messages load one
    // page at a time, while there are any.
    void loadOlderAtTop();
    // Appends a message sent here or received for this conversation.
    void addMessage(const chat::Message& message);
    // Rebuilds the row of that message (found by its id).
    void reloadTableViewDataWithMessage(const chat::Message& message);
    void scrollViewToBottom(bool animated);
    const ConversationRows& dataSource() const { return rows_; }

    // --- Sending ---
    void sendTextMessage(const std::string& text);
    void sendImageMessage(const ui::ImagePtr& image);
    void sendImageFile(const std::string& path);
    void sendAudioMessage(const chat::MessageBody& voice);
    void sendVideoMessage(const chat::MessageBody& video);
    void sendLocationLatitude(double latitude, double longitude, const std::string& address) override;
    // The extension of the next outgoing message.
    core::Value messageExt() const;
    void keyBoardHidden();
    // Converts a picked movie into a new MPEG-4 file and sends it once converted; a failed
    // conversion sends nothing and says so.
    void convertAndSendMovie(const std::string& moviePath);

    // --- Events, playback and the menu ---
    void routerEvent(const std::string& name, const core::Value& userInfo) override;
    // Empties the conversation in the store and on screen (the group's "RemoveAllMessages").
    void removeAllMessages();
    bool isPlayingAudio() const { return isPlayingAudio_; }
    bool isScrollToBottom() const { return isScrollToBottom_; }
    // The long-press menu of the row at index: copy (texts) and delete.
    void showMenuForRow(std::size_t index);
    void copyMenuAction();
    void deleteMenuAction();

    // For tests and the automation driver.
    const MeetingRules& meetingRules() const { return rules_; }
    DXMessageToolBar& toolBar() const { return *chatToolBar_; }
    DXChatBarMoreView& moreView() const { return *moreView_; }
    ui::TableView& tableView() const { return *tableView_; }
    // The label that closes an ended meeting's input, or null.
    ui::View* endedOverlay() const { return endedOverlay_.get(); }
    ui::Button* rightButton() const;
    // Nothing waits on the screen's queue.
    bool isIdle() const { return queue_.isIdle(); }

    // TableViewDelegate.
    std::optional<double> heightForRow(ui::TableView& table, const ui::IndexPath& path) override;
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate) override;
    void elasticRefreshStartRefresh(ui::ElasticRefreshView& view) override;

    // DXMessageToolBarDelegate.
    void inputTextViewWillBeginEditing(ui::TextView& field) override;
    void didSendText(const std::string& text) override;
    void didStartRecordingVoiceAction(ui::View& recordView) override;
    void didCancelRecordingVoiceAction(ui::View& recordView) override;
    void didFinishRecoingVoiceAction(ui::View& recordView) override;
    void didChangeFrameToHeight(double toHeight) override;

    // DXChatBarMoreViewDelegate.
    void moreViewTakePicAction(DXChatBarMoreView& moreView) override;
    void moreViewPhotoAction(DXChatBarMoreView& moreView) override;
    void moreViewLocationAction(DXChatBarMoreView& moreView) override;
    void moreViewVideoAction(DXChatBarMoreView& moreView) override;

    // The picker's choice.
    void didFinishPickingMedia(media::ImagePickerController& picker,
                               const media::PickedMedia& media) override;

  protected:
    void didCreate() override;

  private:
    class ChatEvents;

    void buildToolBar();
    void buildTable();
    void applyMeetingRules();
    void installRightButton();
    void loginChatIfNeeded();
    // The conversation's unread messages count as read while the screen shows; the badge is told.
    void markReadWhileShown();
    // The newest message counts as seen while the screen shows in the active window: a single
    // chat's peer hears so, once for that message.
    void markDisplayedWhileSeen();
    // The service's conversation for the chatter (made when absent), all read.
    void openConversation();
    void observeService();
    void openPicker(bool camera, bool movies);
    bool canRecord() const;
    // The hold-to-talk button back at rest and the parent told why nothing records.
    void refuseRecording(const std::string& why);
    // The input bar's field shows and takes input (not voice mode, not an ended meeting).
    bool inputReady() const;
    // Makes the field the one that edits; false when it cannot.
    bool focusInput();

    // Chat events of this conversation.
    void didReceiveMessage(const chat::Message& message);
    void didSendMessage(const chat::Message& message);
    void didAttachmentChange(const chat::Message& message);
    void didLeaveGroup(const std::string& groupId);

    // Events of the rows.
    void chatAudioCellBubblePressed(const MessageModelPtr& model);
    void chatImageCellBubblePressed(const MessageModelPtr& model);
    void chatVideoCellPressed(const MessageModelPtr& model);
    // Downloads the file (as other attachments are) and shows it in the app's viewer of its kind.
    void chatFileCellBubblePressed(const MessageModelPtr& model);
    // Fetches the row's attachment under a waiting overlay, then hands its file to `use`, or says
    // the failure (both texts are string keys).
    void fetchAttachmentThen(const MessageModelPtr& model, const char* waitingText, const char* failureText,
                             std::function<void(ChatViewController&, const std::string&)> use);
    void resendMessage(const std::string& messageId);
    void playVideoWithVideoPath(const std::string& path);
    void reloadRowOf(const std::string& messageId);

    std::string chatter_;
    bool isChatGroup_ = false;
    MeetingRules rules_;
    std::shared_ptr<DXMessageToolBar> chatToolBar_;
    std::shared_ptr<DXChatBarMoreView> moreView_;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<ui::ElasticRefreshView> slimeView_;
    ui::ViewPtr endedOverlay_;
    bool stopping_ = false;

    ConversationRows rows_;
    SerialQueue queue_;
    // Page loads queued and not yet handed back.
    int pagesLoading_ = 0;
    // The last page read had as many messages as it asked for: the store may hold older ones.
    bool hasOlder_ = true;
    bool isScrollToBottom_ = true;
    // The list's height when last laid out: a list that stood at its newest row before a resize
    // (the navigation bar taking its room after the first page came) stands there after it.
    double laidOutTableHeight_ = 0;
    bool isPlayingAudio_ = false;
    // The message whose row was long-pressed, until a menu item ran.
    std::string longPressMessageId_;
    std::shared_ptr<ChatEvents> chatEvents_;
    std::string recordingPath_;
    std::vector<core::Observation> observations_;
};
