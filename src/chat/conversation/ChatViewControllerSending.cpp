// Sending from the conversation: text and faces from the input bar, pictures and movies from
// the pickers, voice by hold-to-talk, positions from the location screen.
#include "platform/chat/ChatService.h"
#include "platform/chat/VoiceRecordingError.h"
#include "platform/core/AppHome.h"
#include "platform/core/FileUtils.h"
#include "platform/core/Log.h"
#include "platform/core/Strings.h"
#include "platform/media/MovieExportSession.h"
#include "platform/media/MovieFile.h"
#include "platform/media/VoiceRecorder.h"
#include "platform/media/pickers/ImagePickerController.h"
#include "platform/ui/controls/MenuController.h"
#include "platform/ui/controls/TextView.h"
#include "src/chat/conversation/ChatViewController.h"
#include "src/chat/input/DXRecordView.h"
#include "src/chat/model/MessageExtension.h"
#include "src/chat/sending/ChatSendHelper.h"
#include "src/common/controllers/ScreenRegistry.h"
#include "src/common/controllers/UIViewControllerHUD.h"

namespace {

// Shown when a conversion ends without completing; no message has been made by then.
constexpr const char* kMovieFailedText = "视频转换失败，没有发送";

}  // namespace

// Built anew for each send, since it depends on the rows shown at that moment. It reads rows_, so
// sending belongs on the main thread.
core::Value ChatViewController::messageExt() const {
    return MessageExtension::outgoing(MessageExtension::Sender::signedIn(), isChatGroup_, groupHead,
                                      sendPersonInfo, MessageExtension::firstReceivedExt(rows_.models()));
}

// The pattern for all the send methods: the helper sends and returns the message, and addMessage
// queues its row. didSendMessage later redraws that row by message id.
void ChatViewController::sendTextMessage(const std::string& text) {
    addMessage(ChatSendHelper::sendTextMessageWithString(text, chatter_, isChatGroup_, false, messageExt()));
}

void ChatViewController::sendImageMessage(const ui::ImagePtr& image) {
    addMessage(ChatSendHelper::sendImageMessageWithImage(image, chatter_, isChatGroup_, false, messageExt()));
}

void ChatViewController::sendImageFile(const std::string& path) {
    addMessage(ChatSendHelper::sendImageMessageWithFile(path, chatter_, isChatGroup_, false, messageExt()));
}

void ChatViewController::sendAudioMessage(const chat::MessageBody& voice) {
    addMessage(ChatSendHelper::sendVoice(voice, chatter_, isChatGroup_, false, messageExt()));
}

void ChatViewController::sendVideoMessage(const chat::MessageBody& video) {
    addMessage(ChatSendHelper::sendVideo(video, chatter_, isChatGroup_, false, messageExt()));
}

void ChatViewController::sendLocationLatitude(double latitude, double longitude, const std::string& address) {
    addMessage(ChatSendHelper::sendLocationLatitude(latitude, longitude, address, chatter_, isChatGroup_,
                                                    false, messageExt()));
}

void ChatViewController::keyBoardHidden() {
    if (chatToolBar_) chatToolBar_->endEditing(true);
}

// The null test on field also covers a missing toolbar, so the toolbar can be used freely after
// it. An ended meeting's overlay refuses input even when the field itself would take it.
bool ChatViewController::inputReady() const {
    ui::TextView* field = chatToolBar_ ? chatToolBar_->inputTextView() : nullptr;
    return field && !field->isHidden() && chatToolBar_->isUserInteractionEnabled() && !endedOverlay_;
}

bool ChatViewController::focusInput() {
    if (!inputReady() || !isOnScreen()) return false;
    ui::TextView& field = *chatToolBar_->inputTextView();
    // A field that already has the focus counts as success without asking for it again.
    return field.isFirstResponder() || field.becomeFirstResponder();
}

// True while leaving would lose something: text in the field or a recording in progress. The
// recorder is shared, so a recording started elsewhere counts too.
bool ChatViewController::hasUnsentInput() const {
    const bool draft =
        chatToolBar_ && chatToolBar_->inputTextView() && chatToolBar_->inputTextView()->hasText();
    return draft || media::VoiceRecorder::shared().isRecording();
}

bool ChatViewController::keyPressed(const ui::KeyPress& press) {
    // As the phone's keyboard goes before the screen does.
    const bool escape = press.key == ui::Key::Escape && press.modifiers == ui::KeyModifierNone;
    // Escape is used up only if a panel was open to close. Otherwise it falls through, fails the
    // typing test and is returned as not handled.
    if (escape && chatToolBar_ && chatToolBar_->closePanel()) return true;
    // Text typed after a click elsewhere (a bubble, the list) goes on into the field.
    const bool typing =
        press.key == ui::Key::Character && !press.control() && !press.alt() && press.text != " ";
    if (!typing || !focusInput()) return false;
    // The key arrived before the field had the focus, so it is passed on by hand; otherwise the
    // first character typed would be lost.
    return chatToolBar_->inputTextView()->keyPressed(press);
}

void ChatViewController::didSendText(const std::string& text) {
    if (!text.empty()) sendTextMessage(text);
}

void ChatViewController::inputTextViewWillBeginEditing(ui::TextView&) {
    // The menu is shared across the app, so items set for something else would otherwise still be
    // there while the text is edited.
    ui::MenuController::sharedMenuController().setMenuItems({});
}

// Pickers

void ChatViewController::openPicker(bool camera, bool movies) {
    keyBoardHidden();
    if (camera && !hasCamera()) return;
    auto picker = ui::ViewController::create<media::ImagePickerController>();
    picker->setSourceType(camera ? media::ImagePickerSourceType::Camera
                                 : media::ImagePickerSourceType::PhotoLibrary);
    picker->setMediaTypes({movies ? media::kMediaTypeMovie : media::kMediaTypeImage});
    picker->setDelegate(this);
    _picker = picker;
    presentViewController(picker, true);
}

void ChatViewController::moreViewPhotoAction(DXChatBarMoreView&) {
    openPicker(false, false);
}

void ChatViewController::moreViewTakePicAction(DXChatBarMoreView&) {
    openPicker(true, false);
}

void ChatViewController::moreViewVideoAction(DXChatBarMoreView&) {
    // Movies are filmed with the camera, not chosen from the library.
    openPicker(true, true);
}

void ChatViewController::moreViewLocationAction(DXChatBarMoreView&) {
    keyBoardHidden();
    auto screen = ScreenRegistry::make("LocationViewController");
    // The screen is made by name, so its type is checked here. A null screen and one that is not a
    // LocationScreen both fail the cast and end in the hint.
    auto* location = dynamic_cast<LocationScreen*>(screen.get());
    if (!location) {
        UIViewControllerHUD::showHint(core::localized("location.fail"));
        return;
    }
    location->setDelegate(this);
    pushViewController(screen, true);
}

void ChatViewController::didFinishPickingMedia(media::ImagePickerController& picker,
                                               const media::PickedMedia& media) {
    picker.dismissViewController(true);
    // Movies go through conversion first. For a picture the image in memory is preferred, and the
    // file is used when there is none; with neither, nothing is sent.
    if (media.mediaType == media::kMediaTypeMovie) {
        convertAndSendMovie(media.mediaURL);
        return;
    }
    if (media.originalImage)
        sendImageMessage(media.originalImage);
    else if (!media.mediaURL.empty())
        sendImageFile(media.mediaURL);
}

void ChatViewController::convertAndSendMovie(const std::string& moviePath) {
    // Always a new file: the conversion never writes over what it reads.
    const std::string output =
        media::MovieExportSession::uniqueOutputPath(core::AppHome::tmp(), "chat-video");
    auto session = media::MovieExportSession::create(moviePath, output);
    std::weak_ptr<ChatViewController> weak = weakSelf<ChatViewController>();
    // The callback may run after the screen has gone, so it holds it weakly and copies the path it
    // needs.
    session->exportAsynchronously([weak, moviePath](media::MovieExportSession& done) {
        // Handled before the screen is locked, as neither the clean-up nor the hint needs it. The
        // partial output is removed and the picked movie is left in place.
        if (done.status() != media::MovieExportSession::Status::Completed) {
            core::debugLog("failed, error:" + done.error() + ".");
            core::files::removeFile(done.outputPath());
            UIViewControllerHUD::showHint(kMovieFailedText);
            return;
        }
        auto self = weak.lock();
        if (!self) return;
        // The length is read from the converted file, since that is what is sent.
        const media::MovieInfo info = media::MovieInfo::read(done.outputPath());
        self->sendVideoMessage(chat::MessageBody::makeVideo(done.outputPath(), int(info.wholeSeconds())));
        // The service keeps its own copy; the picked movie goes only once it is sent.
        core::files::removeFile(moviePath);
        core::files::removeFile(done.outputPath());
    });
}

// Voice

bool ChatViewController::canRecord() const {
    return media::VoiceRecorder::shared().canRecord();
}

// Checks for a microphone, clears out an earlier recording, shows the record view, then starts the
// recorder. Both ways of failing end in refuseRecording, so the held button is let go.
void ChatViewController::didStartRecordingVoiceAction(ui::View& recordView) {
    // Without a microphone the parent is told so at once, rather than holding a button that
    // records nothing.
    if (!canRecord()) {
        refuseRecording(core::localized(kNoMicrophoneKey));
        return;
    }
    // A recording still running here was never ended (its touch lost): it is not this one.
    media::VoiceRecorder::shared().cancel();
    recordView.setCenter(ui::Point(view()->bounds().midX(), view()->bounds().midY()));
    view()->addSubview(recordView.sharedSelf<ui::View>());
    view()->bringSubviewToFront(&recordView);
    recordingPath_ = media::MovieExportSession::uniqueOutputPath(core::AppHome::tmp(), "voice");
    // Swaps the last four characters, so the path must end in a dot and three letters: a name
    // ending in .mp4 becomes one ending in .m4a.
    recordingPath_.replace(recordingPath_.size() - 4, 4, ".m4a");
    std::string why;
    const auto error = media::VoiceRecorder::shared().start(recordingPath_, &why);
    if (error == media::VoiceRecorder::Error::None) return;
    core::debugLog(core::localized("message.startRecordFail") + " " + why);
    // A missing input can also show up only at the start; it gets the same hint as the check
    // above, and other errors get the general one.
    refuseRecording(core::localized(
        error == media::VoiceRecorder::Error::NoInput ? kNoMicrophoneKey : "message.startRecordFail"));
}

void ChatViewController::refuseRecording(const std::string& why) {
    chatToolBar_->cancelHoldToTalk();
    UIViewControllerHUD::showHint(why);
}

void ChatViewController::didCancelRecordingVoiceAction(ui::View&) {
    media::VoiceRecorder::shared().cancel();
}

void ChatViewController::didFinishRecoingVoiceAction(ui::View&) {
    // Held strongly, so the screen lasts until the recorder has delivered and the voice message is
    // sent.
    auto self = sharedSelf<ChatViewController>();
    media::VoiceRecorder::shared().stop([self](const media::VoiceRecorder::Result& result) {
        // A result tests true when it carries an error, so this branch is the successful one.
        if (!result) {
            // Adding 0.5 before the cut rounds to the nearest second: 2.4 becomes 2 and 2.6
            // becomes 3. The file is removed after the send, which still needs it.
            self->sendAudioMessage(chat::MessageBody::makeVoice(result.path, int(result.duration + 0.5)));
            core::files::removeFile(result.path);
            return;
        }
        // Ending a hold whose recording never started, for instance after a refusal, is not worth
        // a hint.
        if (result.error == media::VoiceRecorder::Error::NotRecording) return;
        const chat::ChatError error = chat::voiceRecordingError(result);
        if (error.code == kTooShortCode)
            UIViewControllerHUD::showHint(error.description, -40);
        else
            UIViewControllerHUD::showHint(error.description);
    });
}
