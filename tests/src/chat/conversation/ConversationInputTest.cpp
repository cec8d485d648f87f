// The conversation's input bar and its panels, hold-to-talk, the taps in the rows, and pictures
// of the screen's states for a person to look at.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "ConversationFixture.h"
#include "platform/media/AudioOutput.h"
#include "platform/media/VoicePlayer.h"
#include "platform/media/VoiceRecorder.h"
#include "platform/media/pickers/ImagePickerController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/TextView.h"
#include "src/chat/cells/ChatCellEvents.h"
#include "src/chat/cells/EMChatViewCell.h"
#include "src/chat/input/DXRecordView.h"
#include "src/chat/reading/MessageReadManager.h"
#include "src/common/help/UrlFunctions.h"
#include "tests/support/EventLoop.h"
#include "tests/support/media/TestMedia.h"

namespace {

// The recorder, the player, the camera setting and the link opener are shared by the whole
// process, so what SetUp() or a test replaces has to be put back in TearDown(), or the next test
// would inherit it.
class ConversationInputTest : public ConversationFixture {
  protected:
    void SetUp() override {
        ConversationFixture::SetUp();
        ASSERT_TRUE(dir.isValid());
        tone = path("tone.wav");
        ASSERT_TRUE(testmedia::writeTone(tone, 6));
        // Recordings take their sound from this file instead of a microphone, which makes the
        // level meter move in a predictable way on any machine.
        media::VoiceRecorder::shared().useInputFile(tone);
        // Playing goes through the normal player, but its sound ends in a silent output, so no
        // audio device is needed.
        media::VoicePlayer::shared().setOutputFactory([] { return std::make_unique<media::SilentOutput>(); });
    }
    void TearDown() override {
        // Stops a recording that a failed test may have left running before its input is taken
        // away.
        media::VoiceRecorder::shared().cancel();
        media::VoiceRecorder::shared().setInputFactory({});
        media::VoicePlayer::shared().stop();
        media::VoicePlayer::shared().setOutputFactory({});
        // No value means no override: the camera question gets its usual answer again.
        media::ImagePickerController::setCameraAvailableForTesting(std::nullopt);
        // A test's opener captures that test's local variables by reference, so it must not stay
        // installed after them.
        setURLOpener({});
        ConversationFixture::TearDown();
    }
    std::string path(const std::string& name) const {
        return dir.filePath(QString::fromStdString(name)).toStdString();
    }
    // Holds the hold-to-talk button for that long, then lets go inside or outside it.
    void holdToTalk(ChatViewController& screen, double seconds, bool inside) {
        // Expects the bar in text mode: the style button is a toggle, so calling this in voice
        // mode would switch back to text, and the check on the hidden button would end the helper.
        DXMessageToolBar& bar = screen.toolBar();
        tap(*bar.styleChangeButton());
        ASSERT_FALSE(bar.recordButton()->isHidden());
        bar.recordButton()->sendActions(ui::ControlEventTouchDown);
        // The length of the hold decides the outcome for a release inside: 0.3 is refused as too
        // short, while a release outside cancels at any length.
        advanceSeconds(seconds);
        bar.recordButton()->sendActions(inside ? ui::ControlEventTouchUpInside
                                               : ui::ControlEventTouchUpOutside);
        idle(screen);
    }
    // The bubble of the message's row, which raises the row's events.
    EMChatBaseBubbleView* bubbleOf(ChatViewController& screen, const std::string& messageId) {
        // Null when the message is unknown or when its row has no cell at the moment, as happens
        // for rows out of view. Tests that tap several rows enlarge the table first.
        const auto index = screen.dataSource().indexOf(messageId);
        if (!index) return nullptr;
        auto cell = std::dynamic_pointer_cast<EMChatViewCell>(
            screen.tableView().cellForRow(ui::IndexPath::forRow(long(*index), 0)));
        return cell ? cell->bubbleView() : nullptr;
    }
    std::string lastId(const ChatViewController& screen) const { return shown(screen).back().messageId; }

    // The directory and its files are removed with the fixture, after TearDown() has stopped the
    // recorder and the player that use them.
    QTemporaryDir dir;
    std::string tone;
};

TEST_F(ConversationInputTest, ReturnSendsTheWholeTextAndNeverBreaksTheLine) {
    auto screen = openPeer();
    ui::TextView& field = *screen->toolBar().inputTextView();
    field.becomeFirstResponder();
    field.insertText("第一行");
    // The first press sends and clears the field, which is what makes the second one a press on an
    // empty field. One text row and one time row prove that neither press added a line break or a
    // second message.
    field.returnKeyPressed();
    field.returnKeyPressed();  // an empty field sends nothing
    idle(*screen);
    EXPECT_EQ(rowTexts(*screen), (std::vector<std::string>{"T", "第一行"}));
    EXPECT_EQ(field.text(), "");
}

// One use of the delete key: the suffix of the test's name, the text in the field and what must be
// left of it.
struct DeleteCase {
    const char* name;
    const char* text;
    const char* left;
};

class DeleteKey : public ConversationInputTest, public testing::WithParamInterface<DeleteCase> {};

TEST_P(DeleteKey, RemovesTheLastWholeCharacter) {
    auto screen = openPeer();
    DXMessageToolBar& bar = screen->toolBar();
    bar.inputTextView()->setText(GetParam().text);
    // The second argument makes this the panel's delete key; with false the first argument would
    // be typed instead.
    bar.selectedFacialView("", true);
    EXPECT_EQ(bar.inputTextView()->text(), GetParam().left);
}

// What looks like one character may be several code points: the family is three faces with joiners
// between them, the flag two regional letters, the skin tone a modifier after the thumb, and the
// keycap a digit with two marks. Removing a single code point would leave a broken remainder. The
// last case ends in a character outside the basic plane, which must go whole while the keycap
// before it stays whole. The names become test names, so they use letters only.
INSTANTIATE_TEST_SUITE_P(
    Texts, DeleteKey,
    testing::Values(DeleteCase{"FaceAfterLetters", "ab😊", "ab"}, DeleteCase{"Letter", "ab", "a"},
                    DeleteCase{"Empty", "", ""}, DeleteCase{"Chinese", "中文", "中"},
                    DeleteCase{"Family", "家👨‍👩‍👧", "家"}, DeleteCase{"Flag", "旗🇨🇳", "旗"},
                    DeleteCase{"SkinTone", "赞👍🏽", "赞"}, DeleteCase{"FaceOutsideThePanel", "x😀", "x"},
                    DeleteCase{"KeycapAndRareCjk", "1️⃣𠀀", "1️⃣"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConversationInputTest, FacesAreTypedAndSentFromTheFacePanel) {
    auto screen = openPeer();
    DXMessageToolBar& bar = screen->toolBar();
    // Taken before any panel opens and compared after each change: the bar may change its height
    // but its lower edge must not move.
    const double bottom = bar.frame().maxY();
    tap(*bar.faceButton());
    finishAnimations();
    EXPECT_EQ(bar.activityButtomView(), bar.faceView().get());
    // The bar itself is 46 high and the face panel 200; their sum, 246, is what the list loses
    // below.
    EXPECT_EQ(bar.frame().height(), 46 + 200);
    EXPECT_EQ(bar.frame().maxY(), bottom) << "grows upwards";
    EXPECT_EQ(screen->tableView().frame().height(), screen->view()->bounds().height() - 246)
        << "the list ends at the bar";
    bar.selectedFacialView("😊", false);
    bar.selectedFacialView("👍", false);
    bar.sendFace();
    idle(*screen);
    EXPECT_EQ(rowTexts(*screen), (std::vector<std::string>{"T", "😊👍"}));
    // The row shows the faces, but the message carries their bracketed codes, so what is sent
    // differs from what rowTexts() returns.
    EXPECT_EQ(shown(*screen).back().bodies.at(0).text, "[):][(D)]");
    // The first send emptied the field, so this one has nothing to send and the count stays at 1.
    bar.sendFace();
    idle(*screen);
    EXPECT_EQ(shown(*screen).size(), 1u) << "the send key does nothing on an empty field";

    // The same button closes its own panel again, and the bar returns to the 46 points of a single
    // line.
    tap(*bar.faceButton());
    finishAnimations();
    EXPECT_EQ(bar.activityButtomView(), nullptr) << "the keyboard takes the panel's place";
    EXPECT_EQ(bar.frame().height(), 46);
    EXPECT_EQ(bar.frame().maxY(), bottom);
}

TEST_F(ConversationInputTest, TheFieldGrowsUpwardsAndVoiceModeKeepsTheDraftForTheWayBack) {
    auto screen = openPeer();
    DXMessageToolBar& bar = screen->toolBar();
    const double bottom = bar.frame().maxY();
    // Forty full-width characters, too long for one line of the field, so the bar has to grow.
    const std::string draft =
        "一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十";
    bar.inputTextView()->becomeFirstResponder();
    bar.inputTextView()->insertText(draft);
    window->layoutIfNeeded();
    // Remembered because the way back from voice mode must restore exactly this height, not just
    // the text.
    const double grown = bar.frame().height();
    EXPECT_GT(grown, 46);
    EXPECT_EQ(bar.frame().maxY(), bottom);
    // The list gives up the room the bar takes: its lower edge meets the bar's upper edge.
    EXPECT_EQ(screen->tableView().frame().maxY(), bar.frame().y());
    tap(*bar.styleChangeButton());
    finishAnimations();
    EXPECT_EQ(bar.frame().height(), 46) << "voice mode shows the button alone";
    EXPECT_TRUE(bar.inputTextView()->isHidden());
    EXPECT_FALSE(bar.recordButton()->isHidden());
    EXPECT_EQ(bar.inputTextView()->text(), draft) << "the draft waits for the way back";
    // The more button leaves voice mode and shows its panel, and the draft at its height.
    tap(*bar.moreButton());
    finishAnimations();
    EXPECT_FALSE(bar.inputTextView()->isHidden());
    EXPECT_EQ(bar.inputTextView()->text(), draft);
    EXPECT_EQ(bar.activityButtomView(), &screen->moreView());
    // The draft's own height plus 80 for the panel. A bar that forgot the draft would be 46 + 80 =
    // 126 high.
    EXPECT_EQ(bar.frame().height(), grown + 80);
}

TEST_F(ConversationInputTest, TheMorePanelsButtonsOpenThePickersWhereThereIsACamera) {
    auto screen = openPeer();
    DXChatBarMoreView& more = screen->moreView();
    // Four buttons of 60 take 240 of the 375 points, and the remaining 135 make five equal gaps of
    // 27. The buttons therefore start at 27, 114, 201 and 288, and the last one ends at 348, again
    // 27 from the edge.
    const double gap = (375 - 240) / 5.0;
    EXPECT_EQ(more.photoButton()->frame().x(), gap);
    EXPECT_EQ(more.locationButton()->frame().x(), 2 * gap + 60);
    EXPECT_EQ(more.takePicButton()->frame().x(), 3 * gap + 120);
    EXPECT_EQ(more.videoButton()->frame().x(), 4 * gap + 180);

    // Fixes the answer for this test, so the result does not depend on whether the machine has a
    // camera.
    media::ImagePickerController::setCameraAvailableForTesting(false);
    more.takePicAction();
    more.takeVideoAction();
    EXPECT_EQ(screen->presentedViewController(), nullptr) << "no camera, no camera picker";
    // One hint for each of the two actions, picture and video.
    EXPECT_EQ(hints(), (std::vector<std::string>{"该设备无摄像头", "该设备无摄像头"}));

    // The photo library needs no camera, so it opens although the camera is still reported as
    // missing.
    more.photoAction();
    finishAnimations();
    auto* picker = dynamic_cast<media::ImagePickerController*>(screen->presentedViewController());
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->sourceType(), media::ImagePickerSourceType::PhotoLibrary);
}

// Follows one recording from press to sent message, checking the overlay, the meter and the length
// on the way.
TEST_F(ConversationInputTest, HoldToTalkSendsTheVoiceWithItsLength) {
    auto screen = openPeer();
    DXMessageToolBar& bar = screen->toolBar();
    tap(*bar.styleChangeButton());
    bar.recordButton()->sendActions(ui::ControlEventTouchDown);
    ASSERT_EQ(bar.recordView()->superview(), screen->view().get()) << "the overlay shows while held";
    EXPECT_TRUE(media::VoiceRecorder::shared().isRecording());
    // The time held becomes the message's duration: 3 seconds here, compared with the sent body
    // below.
    advanceSeconds(3);
    auto* record = dynamic_cast<DXRecordView*>(bar.recordView().get());
    // 001 is the picture for silence, so any other name shows that the level of the tone reaches
    // the overlay.
    EXPECT_NE(record->meterImageName(), "VoiceSearchFeedback001") << "the meter follows the tone";
    bar.recordButton()->sendActions(ui::ControlEventTouchUpInside);
    EXPECT_EQ(bar.recordView()->superview(), nullptr);
    // Waits for the message before waiting for idleness: a queue that has not received the voice
    // yet would look idle too.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !shown(*screen).empty(); }));
    idle(*screen);
    ASSERT_EQ(shown(*screen).size(), 1u);
    EXPECT_EQ(shown(*screen).back().kind(), chat::BodyKind::Voice);
    EXPECT_EQ(shown(*screen).back().bodies.at(0).duration, 3);
    // The overlay is off the screen by now but still belongs to the bar, so it can be asked
    // whether its meter stopped.
    EXPECT_FALSE(record->isMetering());
}

TEST_F(ConversationInputTest, LettingGoOutsideCancelsAndTooShortSaysSo) {
    auto screen = openPeer();
    holdToTalk(*screen, 2, false);
    EXPECT_FALSE(media::VoiceRecorder::shared().isRecording());
    EXPECT_TRUE(shown(*screen).empty());
    // Cancelling is silent; only a recording released inside too early gives a hint.
    EXPECT_TRUE(hints().empty());

    DXMessageToolBar& bar = screen->toolBar();
    tap(*bar.styleChangeButton());  // back to text: holdToTalk switches again
    holdToTalk(*screen, 0.3, true);
    // The hint may come after the screen has gone idle, so it is waited for on its own.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !hints().empty(); }));
    EXPECT_TRUE(shown(*screen).empty());
    ASSERT_EQ(hints(), (std::vector<std::string>{"录音时间太短"}));
    // The expected offset is 110: the usual 150 less 40.
    EXPECT_EQ(hintOverlays().front()->yOffset(), 150 - 40) << "40 points higher than other hints";
}

TEST_F(ConversationInputTest, TheRecordingOverlaysHintAndMeter) {
    auto record = ui::View::create<DXRecordView>(ui::Rect(90, 130, 140, 140));
    record->recordButtonTouchDown();
    // Dragging outside warns in red. The release and the new press that follow check that the
    // warning does not carry over into the next recording.
    record->recordButtonDragOutside();
    EXPECT_EQ(record->hint()->backgroundColor(), ui::Color::red());
    record->recordButtonTouchUpOutside();
    record->recordButtonTouchDown();
    EXPECT_EQ(record->hint()->backgroundColor(), ui::Color::clear()) << "a new recording starts clear";
    EXPECT_TRUE(record->isMetering());
    record->recordButtonTouchUpInside();
    EXPECT_FALSE(record->isMetering());
    // Twenty pictures in steps of 0.05, each step including its upper end: 0.05 still gives 2 and
    // 0.0501 gives 3; 0.5 is ten steps and gives 11. Zero and below give 1, and 1.0, which would
    // come to 21, stays at 20.
    const std::vector<std::pair<double, int>> levels{{-1, 1},     {0, 1},    {0.01, 2},  {0.05, 2},
                                                     {0.0501, 3}, {0.5, 11}, {0.85, 18}, {0.9, 19},
                                                     {0.901, 20}, {1, 20}};
    for (const auto& [level, image] : levels) {
        char name[32];
        // Pads the number to three digits, so 2 becomes VoiceSearchFeedback002.
        std::snprintf(name, sizeof name, "VoiceSearchFeedback%03d", image);
        EXPECT_EQ(DXRecordView::imageNameForLevel(level), name) << level;
    }
}

// Sends one message of each kind from the peer, then raises the event of a tap on each row and
// checks what the screen does. The steps share one screen, so each leaves it ready for the next:
// the voice is stopped and the full-screen picture dismissed before the video opens.
TEST_F(ConversationInputTest, TapsInTheRowsOpenLinksPicturesVideosAndPlayVoices) {
    QTemporaryDir media;
    const std::string movie = media.filePath("clip.mp4").toStdString();
    ASSERT_TRUE(testmedia::writeMovie(movie, {2, 64, 48, 10, true}));
    const std::string photo = media.filePath("photo.png").toStdString();
    QImage pixels(80, 60, QImage::Format_RGB32);
    pixels.fill(Qt::darkGreen);
    ASSERT_TRUE(pixels.save(QString::fromStdString(photo)));
    auto& from = peer();
    from.sendMessage("zel1001", false, chat::MessageBody::makeText("看 www.example.com/notice"), {});
    from.sendMessage("zel1001", false, chat::MessageBody::makeImage(photo), {});
    from.sendMessage("zel1001", false, chat::MessageBody::makeVoice(tone, 6), {});
    from.sendMessage("zel1001", false, chat::MessageBody::makeVideo(movie, 2), {});
    from.sendMessage("zel1001", false, chat::MessageBody::makeLocation(39.98, 116.31, "中关村"), {});
    // Uploads and downloads of media are slow on a loaded machine: generous waits.
    ASSERT_TRUE(
        testsupport::waitUntil([&] { return chat->loadMessages(kPeer, 10, 1LL << 62).size() == 5; }, 20000));
    auto screen = openPeer();
    // The screen was opened after all five had arrived, so they must be there from its first load.
    ASSERT_EQ(shown(*screen).size(), 5u);
    // By kind: pictures, voices and videos arrive after their uploads.
    std::vector<std::string> ids(6);
    // Sorts the ids into fixed places whatever the order of arrival: 0 the text, 1 the picture, 2
    // the voice, 3 the video, 4 the location.
    for (const auto& m : shown(*screen)) {
        const int kind = int(m.kind());
        ids[kind == 1 ? 0 : kind == 2 ? 1 : kind == 5 ? 2 : kind == 3 ? 3 : 4] = m.messageId;
    }
    // The voice and the thumbnails the service fetches by itself redraw their rows when they come.
    ASSERT_TRUE(testsupport::waitUntil(
        [&] {
            // Looked up anew at each attempt, because a redraw may put another model in the row's
            // place.
            auto voice = screen->dataSource().model(ids[2]);
            auto image = screen->dataSource().model(ids[1]);
            return voice && image && voice->messageBody.downloadState == chat::DownloadState::Downloaded;
        },
        20000));
    idle(*screen);
    // A row out of view has no cell, and bubbleOf() would return null for it; 2000 points give all
    // five rows a cell at once.
    screen->tableView().setFrame(ui::Rect(0, 0, 375, 2000));  // every row in view
    window->layoutIfNeeded();

    std::vector<std::string> opened;
    // Catches the link instead of opening a browser and reports it as handled.
    setURLOpener([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    bubbleOf(*screen, ids[0])
        ->routerEvent(kRouterEventTextURLTapEventName,
                      core::Value::dictionary({{kURLKey, "http://www.example.com/notice"}}));
    EXPECT_EQ(opened, (std::vector<std::string>{"http://www.example.com/notice"}));

    // The event carries just the message's id under kMessageKey. Playing has to show in three
    // places: the screen, the shared player and the row's own model.
    bubbleOf(*screen, ids[2])
        ->routerEvent(kRouterEventAudioBubbleTapEventName, core::Value::dictionary({{kMessageKey, ids[2]}}));
    EXPECT_TRUE(screen->isPlayingAudio());
    EXPECT_TRUE(media::VoicePlayer::shared().isPlaying());
    EXPECT_TRUE(screen->dataSource().model(ids[2])->isPlaying);
    bubbleOf(*screen, ids[2])
        ->routerEvent(kRouterEventAudioBubbleTapEventName, core::Value::dictionary({{kMessageKey, ids[2]}}));
    EXPECT_FALSE(screen->isPlayingAudio()) << "a second tap stops it";
    EXPECT_FALSE(media::VoicePlayer::shared().isPlaying());

    // The avatar and a plain bubble tap change nothing.
    for (const char* ignored :
         {kRouterEventChatHeadImageTapEventName, kRouterEventChatCellBubbleTapEventName})
        bubbleOf(*screen, ids[1])->routerEvent(ignored, core::Value::dictionary({{kMessageKey, ids[1]}}));
    EXPECT_EQ(screen->presentedViewController(), nullptr);
    // Checked just before the location tap, which turns this flag off; it shows that the taps so
    // far left it alone.
    EXPECT_TRUE(screen->isScrollToBottom());

    bubbleOf(*screen, ids[4])
        ->routerEvent(kRouterEventLocationBubbleTapEventName,
                      core::Value::dictionary({{kMessageKey, ids[4]}}));
    EXPECT_FALSE(screen->isScrollToBottom());

    // A picture whose thumbnail is not here yet fetches it first and redraws its row.
    if (screen->dataSource().model(ids[1])->messageBody.thumbnailDownloadState !=
        chat::DownloadState::Downloaded) {
        bubbleOf(*screen, ids[1])
            ->routerEvent(kRouterEventImageBubbleTapEventName,
                          core::Value::dictionary({{kMessageKey, ids[1]}}));
        ASSERT_TRUE(testsupport::waitUntil(
            [&] {
                return screen->dataSource().model(ids[1])->messageBody.thumbnailDownloadState ==
                       chat::DownloadState::Downloaded;
            },
            20000));
        idle(*screen);
    }
    // With the thumbnail present, whether from the start or from the fetch above, a tap opens the
    // picture full screen.
    bubbleOf(*screen, ids[1])
        ->routerEvent(kRouterEventImageBubbleTapEventName, core::Value::dictionary({{kMessageKey, ids[1]}}));
    idle(*screen);
    finishAnimations();
    ASSERT_EQ(MessageReadManager::defaultManager().photos().size(), 1u) << "the picture full screen";
    // The picture is presented over the window's root controller, not over the conversation, so it
    // is looked for and dismissed there.
    ASSERT_NE(ui::Window::keyWindow()->rootViewController()->presentedViewController(), nullptr);
    // Dismissed without animation, so nothing is left over the stack when the video is tapped
    // next.
    ui::Window::keyWindow()->rootViewController()->dismissViewController(false);

    bubbleOf(*screen, ids[3])
        ->routerEvent(kRouterEventChatCellVideoTapEventName,
                      core::Value::dictionary({{kMessageKey, ids[3]}}));
    idle(*screen);
    finishAnimations();
    // Unlike the picture, the video player is presented by the conversation screen itself.
    ASSERT_NE(screen->presentedViewController(), nullptr);
    EXPECT_EQ(screen->presentedViewController()->className(), "ALplayViewController");
}

// A voice fetched after its row was drawn (the row's redraw still on its way) plays at the first
// tap instead of saying it is still downloading.
TEST_F(ConversationInputTest, AVoiceFetchedSinceItsRowWasDrawnPlaysAtTheFirstTap) {
    const std::string id =
        peer().sendMessage("zel1001", false, chat::MessageBody::makeVoice(tone, 6), {}).messageId;
    ASSERT_TRUE(testsupport::waitUntil(
        [&] {
            // Asks the service, not a screen, because no screen is open yet: the file has to be
            // here before the row is first drawn.
            auto m = chat->messageWithId(id);
            return m && m->firstBody() && m->firstBody()->downloadState == chat::DownloadState::Downloaded;
        },
        20000));
    auto screen = openPeer();
    idle(*screen);
    auto model = screen->dataSource().model(id);
    ASSERT_TRUE(model);
    // Puts the row's model back to an earlier state while the service already has the file. A tap
    // that trusted the model alone would find a voice still downloading.
    model->messageBody.downloadState = chat::DownloadState::Downloading;  // as drawn before
    // With no path in the model either, the file can be found only through the service's copy of
    // the message.
    model->localPath.clear();

    bubbleOf(*screen, id)
        ->routerEvent(kRouterEventAudioBubbleTapEventName, core::Value::dictionary({{kMessageKey, id}}));
    EXPECT_TRUE(screen->isPlayingAudio());
    EXPECT_TRUE(media::VoicePlayer::shared().isPlaying());
    // The second tap stops the voice, so the test ends with the shared player at rest.
    bubbleOf(*screen, id)
        ->routerEvent(kRouterEventAudioBubbleTapEventName, core::Value::dictionary({{kMessageKey, id}}));
    EXPECT_FALSE(screen->isPlayingAudio());
}

// Pictures of the screen's states at 375 points.
TEST_F(ConversationInputTest, Pictures) {
    // Stored ten minutes in the past, so it stands above the messages sent below, and with the
    // sender's name and id in its extension.
    storeFromPeer("王老师您好，明天的家长会几点开始？", 600,
                  core::Value::dictionary({{"nickName", "王妈妈"}, {"userId", "zel1101"}}));
    auto screen = openPeer(core::Value::dictionary({{"title", "王妈妈"}}));
    screen->sendTextMessage("上午九点，在三年级二班教室😊");
    screen->sendLocationLatitude(39.98, 116.31, "北京市海淀区中关村大街27号");
    // Both messages have to be sent and laid out before the first picture, or it would show them
    // on their way.
    idle(*screen);
    renderSound("chat-conversation-375");

    DXMessageToolBar& bar = screen->toolBar();
    tap(*bar.faceButton());
    bar.selectedFacialView("👍", false);
    renderSound("chat-face-panel-375");
    // Goes straight from the face panel to the more panel, with the typed face still in the field.
    tap(*bar.moreButton());
    renderSound("chat-more-panel-375");
    tap(*bar.styleChangeButton());
    bar.recordButton()->sendActions(ui::ControlEventTouchDown);
    advanceSeconds(1);
    renderSound("chat-recording-375");
    // Let go outside, so the recording is dropped and nothing is sent while the test closes.
    bar.recordButton()->sendActions(ui::ControlEventTouchUpOutside);
    idle(*screen);
}

}  // namespace
