/*
 * Runs one conversation on screen: the table of messages, the input bar and, for parents'
 * meetings, the rules on what may be done. didCreate opens the conversation and marks it read;
 * viewDidLoad then registers for events, builds bar and table, applies the rules and loads
 * messages. Service events come through ChatEvents and application events through the notification
 * centre, both by weak pointers to the screen. Marking as read clears the unread count, while
 * reporting as displayed is for one-to-one chats that are really being seen. A login that was
 * missing is made up for when the screen appears.
 */
#include "src/chat/conversation/ChatViewController.h"

#include "platform/chat/ChatService.h"
#include "platform/core/Scheduler.h"
#include "platform/core/Strings.h"
#include "platform/media/VoicePlayer.h"
#include "platform/media/VoiceRecorder.h"
#include "platform/ui/base/Screen.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/overlays/ProgressHUD.h"
#include "platform/ui/view/LongPressGestureRecognizer.h"
#include "platform/ui/view/TapGestureRecognizer.h"
#include "src/chat/ChatListRefresh.h"
#include "src/chat/directory/chartUserInfoManager.h"
#include "src/common/controllers/ScreenProperties.h"
#include "src/common/controllers/ScreenRegistry.h"
#include "src/common/controllers/UIViewControllerHUD.h"
#include "src/common/controllers/baseAppDelegate.h"
#include "src/common/controllers/userInfoManager.h"
#include "src/common/help/AppConfig.h"
#include "src/common/help/UIItemHelpers.h"
#include "src/common/help/ViewFactories.h"
#include "src/common/net/netApi.h"

namespace {

// Reads a yes/no property that may be a bool, a number or a text. Numbers other than 0 are true;
// of the texts only "1" and "true" are, so "yes" gives false and not the fallback, which is kept
// for values of other types.
bool flag(const core::Value& value, bool fallback) {
    if (value.isBool()) return value.toBool();
    if (value.isNumber()) return value.toInt() != 0;
    if (value.isString()) return value.str() == "1" || value.str() == "true";
    return fallback;
}

}  // namespace

// Hands the service's chat events to the screen while it lives.
class ChatViewController::ChatEvents : public chat::ChatObserver {
  public:
    // The screen owns this object through chatEvents_, so a strong pointer back would form a cycle
    // and the screen's destructor would not run.
    explicit ChatEvents(std::weak_ptr<ChatViewController> screen) : screen_(std::move(screen)) {}
    void didReceiveMessage(const chat::Message& message) override {
        if (auto s = screen_.lock()) s->didReceiveMessage(message);
    }
    void didReceiveCommandMessage(const chat::Message& message) override {
        auto s = screen_.lock();
        // The observer is registered for the whole service, so commands of other conversations are
        // sorted out here.
        if (s && message.conversation == s->chatter_)
            UIViewControllerHUD::showHint(core::localized("receiveCmd"));
    }
    void didFinishReceivingOfflineMessages() override {
        if (auto s = screen_.lock()) {
            // The offline messages may belong to this conversation, so its history is loaded again
            // before it is reported as displayed.
            s->loadMoreMessages();
            s->markDisplayedWhileSeen();
        }
    }
    void didSendMessage(const chat::Message& message, const std::optional<chat::ChatError>&) override {
        if (auto s = screen_.lock()) s->didSendMessage(message);
    }
    void didMessageAttachmentsStatusChanged(const chat::Message& message,
                                            const std::optional<chat::ChatError>& error) override {
        auto s = screen_.lock();
        // A change that ended in an error is not passed on.
        if (s && !error) s->didAttachmentChange(message);
    }
    void didLeaveGroup(const std::string& groupId, const std::optional<chat::ChatError>&) override {
        if (auto s = screen_.lock()) s->didLeaveGroup(groupId);
    }

  private:
    std::weak_ptr<ChatViewController> screen_;
};

ChatViewController::ChatViewController(std::string chatter, bool isGroup)
    : chatter_(std::move(chatter)), isChatGroup_(isGroup) {}

ChatViewController::~ChatViewController() {
    // Table and bar are shared objects that may outlive the screen; clearing their data source and
    // delegate keeps them from calling into a destroyed one. Both are null when the view was never
    // loaded.
    if (tableView_) {
        tableView_->setDataSource(nullptr);
        tableView_->setDelegate(nullptr);
    }
    if (chatToolBar_) chatToolBar_->setDelegate(nullptr);
    if (isPlayingAudio_) media::VoicePlayer::shared().stop();
    // current() may give null, in which case there is no service left to unregister from.
    if (auto* service = chat::ChatService::current(); service && chatEvents_)
        service->removeObserver(chatEvents_.get());
}

void ChatViewController::didCreate() {
    BasicViewController::didCreate();
    openConversation();
}

void ChatViewController::openConversation() {
    chat::ChatService& service = chat::ChatService::shared();
    // Logged out, nothing is opened or marked; loginChatIfNeeded calls this again after a
    // successful login.
    if (!service.isLoggedIn() || chatter_.empty()) return;
    service.conversationForChatter(chatter_, isChatGroup_);
    service.markAllMessagesAsRead(chatter_);
}

void ChatViewController::registerScreen() {
    ScreenRegistry::registerScreen("ChatViewController", [](const core::Value& properties) {
        // The chatter and the group flag go through the constructor because didCreate already
        // opens the conversation with them. The remaining properties are set on the finished
        // object and read later, for example by applyMeetingRules.
        auto screen = ui::ViewController::create<ChatViewController>(
            ScreenProperties::text(properties, "chatter"), flag(properties["isGroup"], false));
        ScreenProperties::applyBasic(*screen, properties);
        screen->setTitle(ScreenProperties::text(properties, "title"));
        // Without an entry this flag is true, while the other two are false.
        screen->enableChart = flag(properties["enableChart"], true);
        screen->meetingID = ScreenProperties::text(properties, "meetingID");
        screen->status = ScreenProperties::text(properties, "status");
        screen->isInMessageList = flag(properties["isInMessageList"], false);
        screen->groupHead = ScreenProperties::text(properties, "groupHead");
        screen->headImg = ScreenProperties::text(properties, "headImg");
        if (properties["sendPersonInfo"].isDictionary())
            screen->sendPersonInfo = properties["sendPersonInfo"];
        return screen;
    });
}

void ChatViewController::viewDidLoad() {
    BasicViewController::viewDidLoad();
    view()->setBackgroundColor(C("#eeeeee"));
    observeService();
    // The order matters: the table's height is what the bar leaves over, so the bar is built
    // first, but it is added to the view after the table so that it lies on top.
    buildToolBar();
    buildTable();
    view()->addSubview(chatToolBar_);
    // Needs the bar, which it may cover, and has to precede installRightButton, which reads
    // rules_.
    applyMeetingRules();
    std::weak_ptr<ChatViewController> weak = weakSelf<ChatViewController>();
    auto tap = std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
        if (auto self = weak.lock()) self->keyBoardHidden();
    });
    // Lets a tap that hides the keyboard still reach the row or button under it.
    tap->setCancelsTouchesInView(false);
    view()->addGestureRecognizer(tap);
    loadMoreMessages();
    // The conversation was marked read when the screen was made.
    core::NotificationCenter::defaultCenter().post("messageTag");
    installRightButton();
}

void ChatViewController::observeService() {
    chat::ChatService& service = chat::ChatService::shared();
    // An earlier observer is removed first, or the service would report each event to this screen
    // twice.
    if (chatEvents_) service.removeObserver(chatEvents_.get());
    chatEvents_ = std::make_shared<ChatEvents>(weakSelf<ChatViewController>());
    service.addObserver(chatEvents_);
    std::weak_ptr<ChatViewController> weak = weakSelf<ChatViewController>();
    auto& center = core::NotificationCenter::defaultCenter();
    observations_.push_back(
        center.addObserver("applicationDidEnterBackground", [weak](const core::Notification&) {
            auto self = weak.lock();
            if (!self) return;
            // The bar and the shared recorder are told separately, so that neither goes on with a
            // recording in the background.
            self->chatToolBar_->cancelTouchRecord();
            media::VoiceRecorder::shared().cancel();
            chat::ChatService::shared().markAllMessagesAsRead(self->chatter_);
        }));
    observations_.push_back(
        center.addObserver("applicationDidBecomeActive", [weak](const core::Notification&) {
            if (auto self = weak.lock()) self->markDisplayedWhileSeen();
        }));
    observations_.push_back(center.addObserver("RemoveAllMessages", [weak](const core::Notification& note) {
        auto self = weak.lock();
        // The notification names the group whose messages were removed; a screen showing another
        // conversation keeps its rows.
        if (self && self->isChatGroup_ && note.object.isString() && note.object.str() == self->chatter_)
            self->removeAllMessages();
    }));
    observations_.push_back(center.addObserver("ExitGroup", [weak](const core::Notification&) {
        auto self = weak.lock();
        auto* nav = self ? self->navigationController() : nullptr;
        if (!nav) return;
        // Two steps: the first removes, without animation, whatever lies above this screen, the
        // second removes the screen itself. A stack of list, chat, details becomes list, chat and
        // then list.
        nav->popToViewController(self.get(), false);
        nav->popViewController(true);
    }));
    observations_.push_back(center.addObserver("insertCallMessage", [weak](const core::Notification& note) {
        auto self = weak.lock();
        if (!self || note.object.isNull()) return;
        // The notification carries only the message's id; the message found under it takes the
        // same path as a received one.
        if (auto message = chat::ChatService::shared().messageWithId(note.object.str()))
            self->didReceiveMessage(*message);
    }));
}

void ChatViewController::buildToolBar() {
    const ui::Rect bounds = view()->bounds();
    const double height = DXMessageToolBar::defaultHeight();
    chatToolBar_ =
        ui::View::create<DXMessageToolBar>(ui::Rect(0, bounds.height() - height, bounds.width(), height));
    // Stays at the bottom when the navigation bar takes its room from the view.
    chatToolBar_->setAutoresizingMask(ui::FlexibleTopMargin | ui::FlexibleWidth);
    chatToolBar_->setDelegate(this);
    // The frame is in the bar's own coordinates, so the panel begins one row height below the
    // bar's top. The last argument is 1 for a group and 0 for a one-to-one chat.
    moreView_ = ui::View::create<DXChatBarMoreView>(
        ui::Rect(0, DXMessageToolBar::kRowHeight, bounds.width(), DXChatBarMoreView::kHeight),
        isChatGroup_ ? 1 : 0);
    moreView_->setBackgroundColor(ui::Color::rgb255(0xe6, 0xe6, 0xe6));
    moreView_->setAutoresizingMask(ui::FlexibleTopMargin);
    moreView_->setDelegate(this);
    chatToolBar_->setMoreView(moreView_);
}

void ChatViewController::buildTable() {
    const ui::Rect bounds = view()->bounds();
    tableView_ = ui::View::create<ui::TableView>(
        ui::Rect(0, 0, bounds.width(), bounds.height() - chatToolBar_->frame().height()),
        ui::TableViewStyle::Plain);
    tableView_->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    // The height to compare with when viewDidLayoutSubviews looks for a change.
    laidOutTableHeight_ = tableView_->bounds().height();
    tableView_->setBackgroundColor(C("#f3f6f8"));
    tableView_->setTableFooterView(ui::View::create<ui::View>());
    tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    // The rows come from the member rows_, while the screen itself is only the delegate.
    tableView_->setDataSource(&rows_);
    tableView_->setDelegate(this);
    std::weak_ptr<ChatViewController> weak = weakSelf<ChatViewController>();
    tableView_->addObserver([weak](ui::ScrollView&, ui::ScrollView::Event event) {
        auto self = weak.lock();
        if (self && event == ui::ScrollView::Event::ReachedStart) self->loadOlderAtTop();
    });
    auto press = std::make_shared<ui::LongPressGestureRecognizer>([weak](ui::GestureRecognizer& recognizer) {
        auto self = weak.lock();
        // A long press reports several states; reacting to Began alone opens one menu for each
        // press.
        if (!self || recognizer.state() != ui::GestureState::Began || self->rows_.size() == 0) return;
        // Taken in the table's coordinates, as the row lookup needs. A press outside the rows
        // finds no path and does nothing.
        const ui::Point at = recognizer.locationInView(self->tableView_.get());
        if (auto path = self->tableView_->indexPathForRowAtPoint(at))
            self->showMenuForRow(std::size_t(path->row));
    });
    press->setMinimumPressDuration(0.5);
    tableView_->addGestureRecognizer(press);
    view()->addSubview(tableView_);
    slimeView_ = addChatListRefresh(*tableView_, this);
}

void ChatViewController::applyMeetingRules() {
    // Decided once, from the properties set at creation and the user's type; the result stays in
    // rules_ for the right button and its taps.
    rules_ = MeetingRules::decide(meetingID, enableChart, status, isInMessageList,
                                  userInfoManager::shared().usertype());
    if (!rules_.endedOverlay) return;
    // The label takes the bar's full bounds, and its white background hides the controls beneath.
    auto label = createLabel(chatToolBar_.get(), kEndedText, ui::Color::gray(), ui::Font::systemFont(15),
                             ui::TextAlignment::Center, chatToolBar_->bounds());
    label->setBackgroundColor(ui::Color::white());
    endedOverlay_ = label;
    // Reading only: nothing typed, recorded or sent.
    chatToolBar_->setUserInteractionEnabled(false);
}

void ChatViewController::installRightButton() {
    using Button = MeetingRules::RightButton;
    if (rules_.rightButton == Button::None) return;
    _btnRight->setFrame(ui::Rect(0, 0, 60, 44));
    if (rules_.rightButton == Button::FileIcon) {
        // The empty title leaves the picture to stand alone.
        showRightBtnWithTitle("")->setImage(ui::Image::named("icon_file_manager"), ui::ControlStateNormal);
        return;
    }
    auto button = showRightBtnWithTitle(rules_.rightButton == Button::File ? "文件" : "关闭");
    button->setTitleColor(C("#229c73"), ui::ControlStateNormal);
}

ui::Button* ChatViewController::rightButton() const {
    // _btnRight exists even when the rules show no button, so the rules decide what a caller gets.
    return rules_.rightButton == MeetingRules::RightButton::None ? nullptr : _btnRight.get();
}

void ChatViewController::rightBtnClicked(ui::Button*) {
    using Button = MeetingRules::RightButton;
    if (rules_.rightButton == Button::File || rules_.rightButton == Button::FileIcon) {
        file();
        return;
    }
    // While a stop request is under way further taps are ignored, so it is sent once.
    if (rules_.rightButton != Button::Close || stopping_) return;
    stopping_ = true;
    ui::ProgressHUD::show();
    // The server is given the conversation's id as the meeting, not meetingID.
    const core::Value form =
        core::Value::dictionary({{"meetid", chatter_}, {"userid", userInfoManager::shared().userid()}});
    auto self = sharedSelf<ChatViewController>();
    netApi::publicRequestWithValue(form, "stopparentmeet", 0, [self](std::shared_ptr<ZPResponse> response) {
        // Reset before the result is looked at, so that the button works again after a failure.
        self->stopping_ = false;
        // The server's wording of a stop varies; its code says whether it stopped.
        if (!ZPResponse::succeeded(response)) {
            ui::ProgressHUD::dismissWithError(ZPResponse::messageOr(response, kStopFailure));
            return;
        }
        // Listeners hear of the closing at once, while the screen leaves kLeaveAfterStop
        // milliseconds later and the success text can be read meanwhile. The delayed call holds
        // the screen, so it still exists then.
        core::NotificationCenter::defaultCenter().post("closeMeetingSuccess");
        core::Scheduler::after(core::Scheduler::Millis(kLeaveAfterStop), [self] { self->backTo(); });
        ui::ProgressHUD::dismissWithSuccess(response->message.empty() ? "停止家长会成功" : response->message);
    });
}

void ChatViewController::file() {
    // When the registry gives no screen, nothing is pushed.
    if (auto files = ScreenRegistry::make("fileManagerMainViewController",
                                          core::Value::dictionary({{"ID", chatter_}})))
        pushViewController(files, true);
}

void ChatViewController::backTo() {
    auto* nav = navigationController();
    if (!nav) return;
    // Only when it is still on top: the user may have gone on meanwhile.
    if (nav->topViewController() == this) nav->popViewController(true);
}

void ChatViewController::viewWillAppear(bool animated) {
    BasicViewController::viewWillAppear(animated);
    loginChatIfNeeded();
    // Back from another tab or screen: what came meanwhile is on screen now.
    markReadWhileShown();
    // The directory's answers redraw this screen's rows, also before any history was loaded.
    chartUserInfoManager::shared().setViewTableReload(tableView_);

    // Clearing isScrollToBottom_ keeps the scroll position for a single appearance, because the
    // other branch sets it again.
    if (isScrollToBottom_)
        scrollViewToBottom(true);
    else
        isScrollToBottom_ = true;
}

void ChatViewController::viewDidLayoutSubviews() {
    BasicViewController::viewDidLayoutSubviews();
    // A layout pass may come before buildTable has made the table.
    if (!tableView_) return;
    const double height = tableView_->bounds().height();
    if (laidOutTableHeight_ > 0 && height != laidOutTableHeight_) {
        // Keeps a reader who was at the end at the end when the table's height changes. With
        // content of 1200 and a height going from 500 to 300, an offset of 700 had its bottom at
        // 700 + 500 = 1200, at least 1199, so it scrolls; an offset of 400 ended at 900 and stays.
        // The 1 allows for rounding.
        const double bottom = tableView_->contentOffset().y + laidOutTableHeight_;
        if (bottom >= tableView_->contentSize().height - 1) scrollViewToBottom(false);
    }
    laidOutTableHeight_ = height;
}

void ChatViewController::viewDidAppear(bool animated) {
    BasicViewController::viewDidAppear(animated);
    // Typing goes into the field without a click first.
    focusInput();
    markDisplayedWhileSeen();
}

void ChatViewController::viewWillDisappear(bool animated) {
    BasicViewController::viewWillDisappear(animated);
    // A voice being recorded when the screen goes is not sent, and the microphone stops.
    chatToolBar_->cancelTouchRecord();
    media::VoiceRecorder::shared().cancel();
    chat::ChatService& service = chat::ChatService::shared();
    // Messages that came while the screen was open have been seen, so they must not count as
    // unread once it is gone.
    if (service.isLoggedIn() && !chatter_.empty()) service.markAllMessagesAsRead(chatter_);
    // The sensor is shared by the whole application and would otherwise go on monitoring for other
    // screens.
    media::ProximitySensor::shared().setMonitoringEnabled(false);
}

void ChatViewController::markReadWhileShown() {
    chat::ChatService& service = chat::ChatService::shared();
    if (!isOnScreen() || !service.isLoggedIn() || chatter_.empty()) return;
    // With nothing unread there is no notification either, which spares its listeners needless
    // work at each appearance.
    if (service.unreadMessagesCount(chatter_) == 0) return;
    service.markAllMessagesAsRead(chatter_);
    core::NotificationCenter::defaultCenter().post("messageTag");
}

void ChatViewController::markDisplayedWhileSeen() {
    // Groups are left out, and so is an inactive application: a message arriving then has not been
    // seen. The applicationDidBecomeActive observer calls this again on return.
    if (!isOnScreen() || isChatGroup_ || chatter_.empty() || !baseAppDelegate::shared().isActived()) return;
    chat::ChatService& service = chat::ChatService::shared();
    if (service.isLoggedIn()) service.markConversationDisplayed(chatter_);
}

void ChatViewController::loginChatIfNeeded() {
    chat::ChatService& service = chat::ChatService::shared();
    // This runs at each appearance and ends here when the service is already logged in.
    if (service.isLoggedIn()) return;
    // The same form as Buddy's userid: user 42 logs in as "zel42".
    const std::string account = "zel" + userInfoManager::shared().userid();
    auto self = sharedSelf<ChatViewController>();
    service.asyncLogin(account, AppConfig::shared().chatPassword,
                       [self](const core::Value& info, const std::optional<chat::ChatError>& error) {
                           UIViewControllerHUD::hideHud(*self);
                           if (!error && !info.isNull()) {
                               chat::ChatService& chat = chat::ChatService::shared();
                               chat.setIsAutoLoginEnabled(true);
                               core::NotificationCenter::defaultCenter().post("loginStateChange",
                                                                              core::Value(true));
                               // Loading is the path for when the import reports false. Either way
                               // the stored data is dealt with before the conversation is opened
                               // and its messages are read.
                               if (!chat.importDataToNewDatabase()) chat.loadDataFromDatabase();
                               // At creation this turned back if the service was logged out, so it
                               // is made up for here, ahead of loading messages.
                               self->openConversation();
                               self->loadMoreMessages();
                               return;
                           }
                           // 0 covers a reply with neither an error nor account information, which
                           // gets the general text.
                           const int code = error ? error->code : 0;
                           std::string text = core::localized("login.fail");
                           // At most one of the three codes matches and replaces the general text.
                           // A code of 1005 can only come from an existing error, so its
                           // description can be read without another test.
                           if (code == 1005) text = error->description;
                           if (code == 1004) text = core::localized("error.connectServerTimeout");
                           if (code == 1003) text = core::localized("error.connectServerFail");
                           ui::ProgressHUD::showErrorWithStatus(text);
                       });
}
