/*
 * Turns a service message into the row model the conversation draws. The one-argument overload
 * looks up the logged-in account and hands over to the other, which copies the message, settles
 * its direction and then fills the fields its first body's kind calls for. A voice message may
 * also cause a write to the service's store, which saveExt moves to the main thread.
 */
#include "src/chat/model/MessageModelManager.h"

#include <QCoreApplication>
#include <QThread>

#include "platform/chat/ChatService.h"
#include "platform/core/Scheduler.h"
#include "src/chat/faces/ConvertToCommonEmoticonsHelper.h"
#include "src/chat/model/MessageExtension.h"

namespace {

bool onMainThread() {
    // Without an application object there is no main thread to compare with, so the caller's
    // thread counts as it and the save runs at once.
    auto* app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

void saveExt(const std::string& messageId, const core::Value& ext) {
    // The id and extension are captured by value because a posted save can run after the caller
    // has returned. The service is looked up when the save runs, and nothing is saved if there is
    // none by then.
    auto save = [messageId, ext] {
        if (auto* service = chat::ChatService::current()) service->updateMessageExt(messageId, ext);
    };
    if (onMainThread())
        save();
    else
        core::Scheduler::post(save);
}

}  // namespace

MessageModelPtr MessageModelManager::modelWithMessage(const chat::Message& message) {
    std::string account;
    if (auto* service = chat::ChatService::current()) account = service->loginInfo().get("username").str();
    return modelWithMessage(message, account);
}

MessageModelPtr MessageModelManager::modelWithMessage(const chat::Message& message,
                                                      const std::string& account) {
    auto model = std::make_shared<MessageModel>();
    model->message = message;
    const chat::MessageBody* body = message.firstBody();
    if (body) model->messageBody = *body;
    // An empty account must not match, or a message with an empty from would pass for the user's
    // own.
    const bool isSender = !account.empty() && account == message.from;

    model->isRead = message.isRead;
    model->type = static_cast<long long>(model->messageBody.kind);
    model->messageId = message.messageId;
    model->isSender = isSender;
    model->isPlaying = false;
    model->isChatGroup = message.isGroup;
    model->username = message.isGroup ? message.groupSender : message.from;
    // For an incoming message the service's delivery state is ignored and 2, delivered, is set.
    model->status = isSender ? static_cast<long long>(message.deliveryState) : 2;

    const chat::MessageBody& b = model->messageBody;
    switch (b.kind) {
        case chat::BodyKind::Text:
            model->content =
                ConvertToCommonEmoticonsHelper::convertToSystemEmoticons(std::string_view(b.text));
            break;
        case chat::BodyKind::Image:
            model->thumbnailSize = {b.thumbnailWidth, b.thumbnailHeight};
            model->size = {b.width, b.height};
            model->localPath = b.localPath;
            model->thumbnailPath = b.thumbnailLocalPath;
            // A sent image keeps this address empty; its file is named by localPath.
            if (!isSender) model->imageRemoteURL = b.remotePath;
            break;
        case chat::BodyKind::Video:
            model->size = {b.width, b.height};
            model->thumbnailSize = model->size;
            model->localPath = b.thumbnailLocalPath;
            model->thumbnailPath = b.thumbnailLocalPath;
            break;
        case chat::BodyKind::Location:
            model->address = b.address;
            model->latitude = b.latitude;
            model->longitude = b.longitude;
            break;
        case chat::BodyKind::File:
            model->fileName = b.displayName;
            model->fileSize = b.fileLength;
            model->localPath = b.localPath;
            model->remotePath = b.remotePath;
            break;
        case chat::BodyKind::Voice:
            model->time = b.duration;
            if (message.ext.isDictionary()) {
                model->isPlayed = MessageExtension::isPlayed(message.ext);
            } else {
                // Only the model's copy and the store change, not the caller's message. The
                // dictionary is also what MessageReadManager needs later: it does not save the
                // played mark when the extension is not one.
                model->message.ext = core::Value::dictionary({{MessageExtension::kIsPlayed, false}});
                saveExt(message.messageId, model->message.ext);
            }
            model->localPath = b.localPath;
            model->remotePath = b.remotePath;
            break;
        default:
            break;
    }
    return model;
}
