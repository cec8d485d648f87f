// Taps in the rows, voice and video playback, pictures full screen and the long-press menu.
#include <utility>

#include "platform/chat/ChatService.h"
#include "platform/core/Strings.h"
#include "platform/media/VoicePlayer.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controls/MenuController.h"
#include "platform/ui/controls/Pasteboard.h"
#include "src/chat/cells/ChatCellEvents.h"
#include "src/chat/cells/EMChatViewCell.h"
#include "src/chat/conversation/ChatFileViewer.h"
#include "src/chat/conversation/ChatViewController.h"
#include "src/chat/model/ChatDocuments.h"
#include "src/chat/reading/MessageReadManager.h"
#include "src/common/controllers/UIViewControllerHUD.h"
#include "src/common/help/UrlFunctions.h"
#include "src/common/views/ALplayViewController.h"

namespace {

// Handles what follows a tap or long press on a conversation row: opening links, resending,
// playing voice, showing pictures, videos and files, and copying or deleting a message. Taps enter
// through routerEvent, which finds the row's model by message id and passes it to the handler for
// that event. Pictures, videos and files share fetchAttachmentThen, which waits for the download
// and then runs the handler's own step. Callbacks hold the screen weakly and find rows again by
// id, because the screen can close and rows can move in the meantime. Row removals change rows_
// before the table is told, since the table reads its rows from there.
chat::ChatService& service() {
    return chat::ChatService::shared();
}

// The file a fetch answered with, else the one the row knew.
std::string localPathOf(const chat::Message& message, const MessageModel& model) {
    // A message without a body, or whose body has an empty path, falls back to the model's path.
    // The result can still be empty, which fetchAttachmentThen treats as a failure.
    const chat::MessageBody* body = message.firstBody();
    return body && !body->localPath.empty() ? body->localPath : model.localPath;
}

}  // namespace

void ChatViewController::routerEvent(const std::string& name, const core::Value& userInfo) {
    // Link taps and resends carry their own keys rather than kMessageKey, so both are handled
    // before the model lookup below, which returns early when no row matches.
    if (name == kRouterEventTextURLTapEventName) {
        const std::string url = userInfo.get(kURLKey).str();
        if (!url.empty()) openURLString(url);
        return;
    }
    if (name == kResendButtonTapEventName) {
        resendMessage(userInfo.get(kShouldResendCell).str());
        return;
    }
    const MessageModelPtr model = rows_.model(userInfo.get(kMessageKey).str());
    if (!model) return;
    // A row copies its message as it was when drawn: a download may have finished since, its
    // redraw still on its way. Cell events act on the message as the service has it now.
    if (auto current = service().messageWithId(model->messageId); current && current->firstBody())
        model->messageBody = *current->firstBody();
    if (name == kRouterEventAudioBubbleTapEventName)
        chatAudioCellBubblePressed(model);
    else if (name == kRouterEventImageBubbleTapEventName)
        chatImageCellBubblePressed(model);
    else if (name == kRouterEventLocationBubbleTapEventName)
        isScrollToBottom_ = false;
    else if (name == kRouterEventChatCellVideoTapEventName)
        chatVideoCellPressed(model);
    else if (name == kRouterEventFileBubbleTapEventName)
        chatFileCellBubblePressed(model);
}

void ChatViewController::resendMessage(const std::string& messageId) {
    const MessageModelPtr model = rows_.model(messageId);
    if (!model) return;
    // The model is marked and its row redrawn before the service is called, so an outcome reported
    // during that call is not overwritten by this status.
    model->status = 1;
    reloadRowOf(messageId);
    // Its row is made anew when the service tells how the resend went.
    service().resendMessage(messageId);
}

void ChatViewController::chatAudioCellBubblePressed(const MessageModelPtr& model) {
    const chat::MessageBody& body = model->messageBody;
    model->localPath = body.localPath;  // where the fetched voice is now
    // Neither state has a voice to play yet, so the tap ends with a hint. Only Failed starts a new
    // fetch; for Downloading one is already under way. The empty handler means playback does not
    // start by itself when the fetch ends: it takes another tap.
    if (body.downloadState == chat::DownloadState::Failed ||
        body.downloadState == chat::DownloadState::Downloading) {
        UIViewControllerHUD::showHint(core::localized("message.downloadingAudio"));
        if (body.downloadState == chat::DownloadState::Failed)
            service().asyncFetchAttachment(model->messageId, [](const chat::Message&, const auto&) {});
        return;
    }
    if (model->type != 5) return;
    std::weak_ptr<ChatViewController> weak = weakSelf<ChatViewController>();
    // The manager decides whether this tap starts playback, and hands back the models whose rows
    // need redrawing. Either can be null, hence the two checks. On false the method stops here and
    // isPlayingAudio_ is left false.
    const bool start = MessageReadManager::defaultManager().prepareMessageAudioModel(
        model, [weak](const MessageModelPtr& previous, const MessageModelPtr& now) {
            auto self = weak.lock();
            if (!self) return;
            if (previous) self->reloadRowOf(previous->messageId);
            if (now) self->reloadRowOf(now->messageId);
        });
    isPlayingAudio_ = start;
    if (!start) return;
    // Monitoring goes on before playback, so both ways out must switch it off again: the
    // completion handler and the branch for a voice that did not start.
    media::ProximitySensor::shared().setMonitoringEnabled(true);
    const std::string id = model->messageId;
    std::string why;
    const bool playing = media::VoicePlayer::shared().play(
        model->localPath,
        [weak, id](const std::string&) {
            // Runs before the screen is looked up because the manager is shared: its playing state
            // has to end even if this screen has closed.
            MessageReadManager::defaultManager().stopMessageAudioModel();
            auto self = weak.lock();
            if (!self) return;
            self->reloadRowOf(id);
            self->isPlayingAudio_ = false;
            media::ProximitySensor::shared().setMonitoringEnabled(false);
        },
        &why);
    if (!playing) {
        // A voice file that cannot be played leaves no playing mark behind.
        MessageReadManager::defaultManager().stopMessageAudioModel();
        reloadRowOf(id);
        isPlayingAudio_ = false;
        media::ProximitySensor::shared().setMonitoringEnabled(false);
        UIViewControllerHUD::showHint(core::localized("message.audioFail"));
    }
}

void ChatViewController::chatImageCellBubblePressed(const MessageModelPtr& model) {
    const chat::MessageBody& body = model->messageBody;
    const bool thumbnail = body.thumbnailDownloadState == chat::DownloadState::Downloaded;
    std::weak_ptr<ChatViewController> weak = weakSelf<ChatViewController>();
    // A picture opens full size only once its thumbnail is there. Without one, the tap fetches
    // just the thumbnail and redraws the row, and a later tap opens the picture. Type 3 gets the
    // thumbnail fetch but never the full-size view here.
    if (model->type == 2 && thumbnail) {
        fetchAttachmentThen(model, "message.downloadingImage", "message.imageFail",
                            [](ChatViewController& self, const std::string& path) {
                                self.isScrollToBottom_ = false;
                                MessageReadManager::defaultManager().showBrowserWithImages(
                                    {MessageReadManager::Picture(path)});
                            });
        return;
    }
    if ((model->type == 2 || model->type == 3) && !thumbnail) {
        service().asyncFetchThumbnail(
            model->messageId, [weak](const chat::Message& message, const auto& error) {
                auto self = weak.lock();
                if (!self) return;
                if (error)
                    UIViewControllerHUD::showHint(core::localized("message.thumImageFail"));
                else
                    self->reloadTableViewDataWithMessage(message);
            });
    }
}

void ChatViewController::fetchAttachmentThen(
    const MessageModelPtr& model, const char* waitingText, const char* failureText,
    std::function<void(ChatViewController&, const std::string&)> use) {
    UIViewControllerHUD::showHudInView(*this, *view(), core::localized(waitingText));
    std::weak_ptr<ChatViewController> weak = weakSelf<ChatViewController>();
    // The handler keeps the model alive, so its path remains available as a fallback even if the
    // row is rebuilt during the download. failureText is kept as a bare pointer, so callers must
    // pass text that outlives the fetch, such as the string literals used here.
    service().asyncFetchAttachment(model->messageId, [weak, model, failureText, use = std::move(use)](
                                                         const chat::Message& message, const auto& error) {
        auto self = weak.lock();
        if (!self) return;
        UIViewControllerHUD::hideHud(*self);
        // An error becomes an empty path, so a failed fetch and a fetch that leaves no file end in
        // the same hint, and `use` never receives an empty path.
        const std::string path = error ? std::string() : localPathOf(message, *model);
        if (path.empty())
            UIViewControllerHUD::showHint(core::localized(failureText));
        else
            use(*self, path);
    });
}

void ChatViewController::chatVideoCellPressed(const MessageModelPtr& model) {
    fetchAttachmentThen(
        model, "message.downloadingVideo", "message.videoFail",
        [](ChatViewController& self, const std::string& path) { self.playVideoWithVideoPath(path); });
}

void ChatViewController::chatFileCellBubblePressed(const MessageModelPtr& model) {
    // A kind no viewer here shows is not downloaded for nothing.
    if (ChatFileViewer::kindOf(model->fileName) == ChatFileViewer::Kind::None) {
        UIViewControllerHUD::showHint(core::localized("message.fileCannotShow"));
        return;
    }
    const std::string messageId = model->messageId;
    fetchAttachmentThen(model, "message.downloadingFile", "message.fileFail",
                        [messageId](ChatViewController& self, const std::string& path) {
                            self.isScrollToBottom_ = false;
                            // The kind was checked before the download, but the viewer can still
                            // refuse the fetched file; the same hint covers both cases.
                            if (!ChatFileViewer::open(self, messageId, path))
                                UIViewControllerHUD::showHint(core::localized("message.fileCannotShow"));
                        });
}

void ChatViewController::playVideoWithVideoPath(const std::string& path) {
    isScrollToBottom_ = false;
    auto player = ui::ViewController::create<ALplayViewController>();
    player->url = path;
    presentViewController(player, true);
}

void ChatViewController::didLeaveGroup(const std::string& groupId) {
    if (!isChatGroup_ || groupId != chatter_) return;
    auto* nav = navigationController();
    if (!nav) return;
    // Two steps, because other screens may lie on top of this one. With list, chat, members on the
    // stack, the first pop leaves list, chat and the second leaves list. The second alone would
    // remove only members.
    nav->popToViewController(this, false);
    nav->popViewController(false);
}

// The long-press menu

void ChatViewController::showMenuForRow(std::size_t index) {
    // Time rows carry no message, so they get no menu, and neither does an index past the end.
    if (index >= rows_.size() || !rows_.at(index).isMessage()) return;
    const MessageModelPtr model = rows_.at(index).model;
    // The id is kept rather than the index, because rows can be added or removed while the menu is
    // open.
    longPressMessageId_ = model->messageId;
    std::weak_ptr<ChatViewController> weak = weakSelf<ChatViewController>();
    std::vector<ui::MenuItem> items;
    if (model->type == 1) {
        items.push_back({core::localized("copy"), [weak] {
                             if (auto self = weak.lock()) self->copyMenuAction();
                         }});
    }
    items.push_back({core::localized("delete"), [weak] {
                         if (auto self = weak.lock()) self->deleteMenuAction();
                     }});
    auto& menu = ui::MenuController::sharedMenuController();
    menu.setMenuItems(std::move(items));
    auto cell = std::dynamic_pointer_cast<EMChatViewCell>(
        tableView_->cellForRow(ui::IndexPath::forRow(long(index), 0)));
    // The bubble's frame is in its superview's coordinates, so that superview is passed with it.
    // Without a usable cell the menu points at the whole row, measured in the table.
    if (cell && cell->bubbleView()) {
        cell->becomeFirstResponder();
        menu.setTargetRect(cell->bubbleView()->frame(), cell->bubbleView()->superview());
    } else {
        menu.setTargetRect(tableView_->rectForRow(ui::IndexPath::forRow(long(index), 0)), tableView_.get());
    }
    menu.setMenuVisible(true, true);
}

void ChatViewController::copyMenuAction() {
    // The row is found again by its message: rows may have moved since the press.
    if (auto model = rows_.model(longPressMessageId_))
        ui::Pasteboard::generalPasteboard().setString(model->content);
    longPressMessageId_.clear();
}

void ChatViewController::deleteMenuAction() {
    // Takes the id and clears it in one step, so it is used up even when the row has already gone
    // and nothing is deleted.
    const std::string messageId = std::exchange(longPressMessageId_, {});
    if (!rows_.indexOf(messageId)) return;
    service().removeMessage(chatter_, messageId);
    ChatDocuments::forgetRemovedFiles();
    // One message can take several rows with it. If rows 4 and 5 go, the table is told to delete
    // paths 4 and 5 of section 0. The indexes are those from before the removal, as the table
    // still shows the old rows.
    const auto doomed = rows_.remove(messageId);
    std::vector<ui::IndexPath> paths;
    for (auto row : doomed) paths.push_back(ui::IndexPath::forRow(long(row), 0));
    tableView_->beginUpdates();
    tableView_->deleteRows(paths, ui::TableViewRowAnimation::Fade);
    tableView_->endUpdates();
}

void ChatViewController::removeAllMessages() {
    service().removeAllMessages(chatter_);
    ChatDocuments::forgetRemovedFiles();
    rows_.clear();
    // The store has just been emptied, so there are no older pages left for the top of the list to
    // load.
    hasOlder_ = false;
    tableView_->reloadData();
    UIViewControllerHUD::showHint(core::localized("message.noMessage"));
}
