#pragma once

#include <memory>
#include <string>

#include "platform/chat/Conversation.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Value.h"
#include "src/chat/conversation/MeetingRules.h"
#include "src/common/controllers/BasicViewController.h"

// The one conversation screen: a single chat with another user, a group chat, or a parents'
// meeting held as a group chat. Its opener sets the properties before the push; the input bar
// and the meeting rules are decided once, when the view loads.
class ChatViewController : public BasicViewController {
  public:
    static constexpr const char* kEndedText = "家长会已经结束，只能查看历史记录";
    static constexpr const char* kStopFailure = "关闭家长会失败";
    static constexpr auto kLeaveAfterStop = 1500;  // milliseconds

    // chatter: the peer's chat account ("zel" + user id) or, in a group, the server's group id.
    ChatViewController(std::string chatter, bool isGroup);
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
    void viewWillDisappear(bool animated) override;
    // Stops the meeting ("关闭").
    void rightBtnClicked(ui::Button* sender) override;
    // The meeting's (or group's) files.
    void file();
    void backTo();

    // For tests and the automation driver.
    const MeetingRules& meetingRules() const { return rules_; }
    ui::View& toolBar() const { return *chatToolBar_; }
    // The label that closes an ended meeting's input, or null.
    ui::View* endedOverlay() const { return endedOverlay_.get(); }
    ui::Button* rightButton() const;

  protected:
    void didCreate() override;

  private:
    void buildToolBar();
    void applyMeetingRules();
    void installRightButton();
    void loginChatIfNeeded();
    // The service's conversation for the chatter (made when absent), all read.
    void openConversation();

    std::string chatter_;
    bool isChatGroup_ = false;
    MeetingRules rules_;
    ui::ViewPtr chatToolBar_;
    ui::ViewPtr endedOverlay_;
    bool stopping_ = false;
};
