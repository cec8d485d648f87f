// A parent's mouse in a real window: a drag in a field selects and is no back swipe, the
// hold-to-talk button sends nothing when the pointer slides off it, and the input bar keeps a
// draft through voice mode.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/desktop/DesktopAppTest.h"
#include "tests/support/media/TestMedia.h"

namespace {

using e2e::AppDump;
using e2e::AppRun;

class GestureScenario : public e2e::DesktopAppTest {};

// A conversation with the class's other parent.
const char* kConversation =
    "push ChatViewController {\"chatter\":\"zel1101\",\"title\":\"张一凡妈妈\"}\nidle\n";

TEST_F(GestureScenario, ADragInAComposersTitleSelectsTextAndLeavesTheComposerWithItsDraft) {
    ASSERT_TRUE(useChat());
    launch(signedIn() + R"(push newGonggaoViewController {"type":"3","ID":"3"}
idle
dump composer.json
waitfile typed
idle
dump typed.json
waitfile dragged
idle
dump dragged.json
screenshot composer-after-drag.png
)");
    const auto title = withPlaceholder(awaitDump("composer.json"), "输入公告标题");
    ASSERT_TRUE(title) << "the composer shows its title field";
    const ui::Rect field = frameOf(*title);
    ASSERT_LT(field.x(), 20) << "the field reaches into the band a back swipe starts from";
    click({field.midX(), field.midY()});
    type("Spring outing");
    proceed("typed");
    ASSERT_FALSE(awaitDump("typed.json").withText("Spring outing").empty()) << "typed into the title";

    // From the field's left end, at the window's left edge, rightwards over the text.
    drag({field.x() + 2, field.midY()}, {field.x() + 120, field.midY()});
    type("Autumn");
    proceed("dragged");
    const AppDump dragged = awaitDump("dragged.json");
    EXPECT_EQ(dragged.navigationTitle(), "发公告") << "the composer is still there";
    const auto after = withPlaceholder(dragged, "输入公告标题");
    ASSERT_TRUE(after);
    const std::string text = (*after)["text"].str();
    EXPECT_NE(text, "Spring outing") << "the drag selected what typing replaced";
    EXPECT_EQ(text.rfind("Autumn", 0), 0u) << text;
    const AppRun run = finish();
    EXPECT_TRUE(run.succeeded()) << run.describe();
}

TEST_F(GestureScenario, SlidingOffHoldToTalkSendsNothingAndQuittingWhileRecordingEndsCleanly) {
    ASSERT_TRUE(useChat());
    const std::string voice = home() + "-voice.wav";
    ASSERT_TRUE(testmedia::writeTone(voice, 30, 16000));
    Launch options;
    options.environment["PARENTS_MICROPHONE_FILE"] = voice;
    launch(signedIn() + kConversation + R"(tap image=chatBar_record
idle
dump voice.json
waitfile held
dump holding.json
waitfile outside
dump outside.json
screenshot release-to-cancel.png
waitfile released
idle
dump released.json
waitfile held-again
dump holding-again.json
waitfile never 600000
)",
           options);
    const AppDump voiceMode = awaitDump("voice.json");
    const ui::Point button = centreOf(voiceMode, "按住 说话");
    moveTo(button);
    press();
    proceed("held");
    const AppDump holding = awaitDump("holding.json");
    EXPECT_FALSE(holding.ofClass("DXRecordView").empty()) << "recording";
    EXPECT_TRUE(holding.withText("松开手指，取消发送").empty());

    // Off the button, over the messages: releasing now cancels.
    moveTo({button.x, button.y - 40});
    moveTo({button.x, button.y - 80});
    proceed("outside");
    const AppDump outside = awaitDump("outside.json");
    EXPECT_FALSE(outside.withText("松开手指，取消发送").empty()) << "the hint says a release cancels";
    release();
    proceed("released");
    const AppDump released = awaitDump("released.json");
    EXPECT_TRUE(released.ofClass("DXRecordView").empty()) << "the overlay went";
    EXPECT_TRUE(released.ofClass("EMChatAudioBubbleView").empty()) << "nothing was sent";

    // Held again, and the app quit meanwhile.
    moveTo(button);
    press();
    proceed("held-again");
    EXPECT_FALSE(awaitDump("holding-again.json").ofClass("DXRecordView").empty());
    keys("ctrl+q");
    const AppRun run = finish();
    release();
    EXPECT_TRUE(run.finished && !run.crashed) << run.describe();
    EXPECT_EQ(run.exitCode, 0) << run.describe();
}

TEST_F(GestureScenario, AConversationTakesTypingAtOnceAndKeepsTheDraftThroughVoiceMode) {
    ASSERT_TRUE(useChat());
    launch(signedIn() + kConversation + R"(dump open.json
waitfile typed
idle
dump typed.json
tap image=chatBar_record
idle
dump voice.json
tap image=chatBar_keyboard
idle
dump back.json
screenshot draft-back.png
)");
    awaitDump("open.json");
    // No click first: the conversation's field takes what is typed.
    type("See you tomorrow");
    proceed("typed");
    ASSERT_FALSE(awaitDump("typed.json").withText("See you tomorrow").empty()) << "typed into the field";
    const AppDump voiceMode = awaitDump("voice.json");
    EXPECT_FALSE(voiceMode.withText("按住 说话").empty());
    EXPECT_TRUE(voiceMode.withText("See you tomorrow").empty()) << "hidden in voice mode";
    EXPECT_FALSE(awaitDump("back.json").withText("See you tomorrow").empty()) << "the draft shows again";
    const AppRun run = finish();
    EXPECT_TRUE(run.succeeded()) << run.describe();
}

}  // namespace
