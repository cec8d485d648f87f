/*
 * Keeps the state behind two things a conversation's rows can start: full-screen pictures and
 * voice playback. Pictures are turned into photos_, which the browser reads back through the data
 * source methods at the end. For voice, audioMessageModel_ remembers the marked message, and
 * callers learn from the completion which rows changed. The browser and its navigation controller
 * are made on first use and then kept.
 */
#include "src/chat/reading/MessageReadManager.h"

#include <mutex>

#include "platform/chat/ChatService.h"
#include "platform/media/VoicePlayer.h"
#include "platform/ui/browsing/PhotoBrowser.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/view/Window.h"
#include "src/chat/model/MessageExtension.h"

namespace {

// Compared with MessageModel::type, which holds the body kind as a number.
constexpr long long kVoice = 5;

// The played mark goes into the message's extension, on the model's copy and in the store.
void savePlayed(MessageModel& model) {
    core::Value& ext = model.message.ext;
    if (!ext.isDictionary() || MessageExtension::isPlayed(ext)) return;
    // The change is made on a deep copy, so whatever still refers to the old dictionary keeps its
    // value.
    core::Value changed = ext.deepCopy();
    changed.set(MessageExtension::kIsPlayed, true);
    ext = changed;
    if (auto* service = chat::ChatService::current()) service->updateMessageExt(model.messageId, changed);
}

ui::PhotoBrowserPhotoPtr photoOf(const MessageReadManager::Picture& picture) {
    if (const auto* image = std::get_if<ui::ImagePtr>(&picture))
        return *image ? ui::PhotoBrowserPhoto::withImage(*image) : nullptr;
    const std::string& address = std::get<std::string>(picture);
    return address.empty() ? nullptr : ui::PhotoBrowserPhoto::withURL(address);
}

}  // namespace

MessageReadManager& MessageReadManager::defaultManager() {
    static std::once_flag once;
    static MessageReadManager* manager = nullptr;
    // The manager is never deleted, so its destructor does not run at exit.
    std::call_once(once, [] { manager = new MessageReadManager; });
    return *manager;
}

MessageReadManager::MessageReadManager() = default;
MessageReadManager::~MessageReadManager() = default;

ui::PhotoBrowser& MessageReadManager::photoBrowser() {
    if (!photoBrowser_) {
        photoBrowser_ = ui::ViewController::create<ui::PhotoBrowser>(this);
        photoBrowser_->setDisplayActionButton(true);
        photoBrowser_->setDisplayNavArrows(true);
        photoBrowser_->setDisplaySelectionButtons(false);
        photoBrowser_->setAlwaysShowControls(false);
        photoBrowser_->setZoomPhotosToFill(true);
        photoBrowser_->setEnableGrid(false);
        photoBrowser_->setStartOnGrid(false);
        photoBrowser_->setCurrentPhotoIndex(0);
    }
    return *photoBrowser_;
}

std::shared_ptr<ui::NavigationController> MessageReadManager::photoNavigationController() {
    if (!photoNavigationController_) {
        // Called for its effect: it fills photoBrowser_, which the next line and the reload below
        // use.
        photoBrowser();
        // Made through create, which pushes the browser as the stack's root.
        photoNavigationController_ = ui::ViewController::create<ui::NavigationController>(photoBrowser_);
    }
    // The browser is reused, so it has to read photos_ again on each call.
    photoBrowser_->reloadData();
    return photoNavigationController_;
}

void MessageReadManager::showBrowserWithImages(const std::vector<Picture>& images) {
    if (!images.empty()) {
        std::vector<ui::PhotoBrowserPhotoPtr> list;
        // A picture that names nothing is left out rather than shown as an empty page.
        for (const auto& picture : images)
            if (auto photo = photoOf(picture)) list.push_back(std::move(photo));
        photos_ = std::move(list);
    }
    // This must follow the assignment to photos_, since the call reloads the browser from it. If
    // no picture in a list was usable, photos_ is now empty and the browser still opens.
    auto navigation = photoNavigationController();
    ui::Window* window = ui::Window::keyWindow();
    ui::ViewController* root = window ? window->rootViewController() : nullptr;
    // A controller that is already presented is not presented again; the reload above has given it
    // the new pictures.
    if (root && !navigation->presentingViewController()) root->presentViewController(navigation, true);
}

bool MessageReadManager::prepareMessageAudioModel(const MessageModelPtr& model,
                                                  const UpdateViewCompletion& completion) {
    if (!model || model->type != kVoice) return false;
    // Kept before the field is overwritten, because the completion needs the old model. With A
    // playing and B tapped, previous is A, B gets the mark and the completion receives (A, B);
    // tapping B again gives (B, null) and returns false.
    MessageModelPtr previous = audioMessageModel_;
    audioMessageModel_ = model;
    if (model->isPlaying) {
        model->isPlaying = false;
        audioMessageModel_.reset();
        media::VoicePlayer::shared().stop();
        if (completion) completion(previous, nullptr);
        return false;
    }
    model->isPlaying = true;
    // Previous can be the same model when its playing mark was cleared elsewhere; without the
    // comparison the mark just set would be lost.
    if (previous && previous != model) previous->isPlaying = false;
    // The extension is saved on the first play only.
    if (!model->isPlayed) {
        model->isPlayed = true;
        savePlayed(*model);
    }
    if (completion) completion(previous, model);
    return true;
}

void MessageReadManager::forget() {
    // The player is stopped only if a marked voice message was playing.
    if (stopMessageAudioModel()) media::VoicePlayer::shared().stop();
    photos_.clear();
    if (photoBrowser_) photoBrowser_->reloadData();
}

MessageModelPtr MessageReadManager::stopMessageAudioModel() {
    if (!audioMessageModel_ || audioMessageModel_->type != kVoice) return nullptr;
    MessageModelPtr playing = audioMessageModel_->isPlaying ? audioMessageModel_ : nullptr;
    audioMessageModel_->isPlaying = false;
    // The model is let go even when it was not playing, in which case the answer is null. The
    // voice player itself is left to the caller.
    audioMessageModel_.reset();
    return playing;
}

long MessageReadManager::numberOfPhotosInPhotoBrowser(ui::PhotoBrowser&) {
    return long(photos_.size());
}

ui::PhotoBrowserPhotoPtr MessageReadManager::photoAtIndex(ui::PhotoBrowser&, long index) {
    if (index < 0 || std::size_t(index) >= photos_.size()) return nullptr;
    return photos_[std::size_t(index)];
}
