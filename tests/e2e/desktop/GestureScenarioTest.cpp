// A parent's mouse in a real window: a drag in a field selects and is no back swipe, every way
// back from a draft asks first, the hold-to-talk button sends nothing when the pointer slides off
// it, and the input bar keeps a draft through voice mode.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/e2e/desktop/DesktopAppTest.h"
#include "tests/support/media/TestMedia.h"

namespace {

using e2e::AppDump;
using e2e::AppRun;

class GestureScenario : public e2e::DesktopAppTest {};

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

TEST_F(GestureScenario, ABackSwipeStartsAtTheLeftEdgeAndEveryWayBackFromADraftAsksFirst) {
    ASSERT_TRUE(useChat());
    std::string script = signedIn() + R"(tap text=我的
idle
push newSubjectViewController {"forumid":"1"}
idle
dump composer.json
waitfile swiped-mid
idle
dump after-mid.json
)";
    for (int i = 1; i <= 4; ++i) {
        const std::string n = std::to_string(i);
        script += "waitfile way-" + n + "\nidle\ndump asked-" + n + ".json\nscreenshot asked-" + n +
                  ".png\nwaitfile answered-" + n + "\nidle\ndump answered-" + n + ".json\n";
    }
    script += R"(push gonggaoDetailViewController {"type":0,"ID":"5301"}
idle
dump detail.json
waitfile swiped-detail
idle
dump after-detail.json
)";
    launch(script);
    const AppDump composer = awaitDump("composer.json");
    ASSERT_EQ(composer.navigationTitle(), "发话题");
    // The title is still being edited when the drags and keys come.
    click(centreOf(composer, "输入话题标题"));
    type("Library on Saturday");
    // Below the send button, where no control or field is.
    const auto send = composer.withText("发 布");
    ASSERT_FALSE(send.empty());
    const double y = frameOf(send.front()).maxY() + 40;
    ASSERT_LT(y, 640);

    // A rightward drag that begins away from the edge is no back swipe.
    drag({120, y}, {340, y});
    proceed("swiped-mid");
    const AppDump mid = awaitDump("after-mid.json");
    EXPECT_EQ(mid.navigationTitle(), "发话题");
    EXPECT_TRUE(mid.withText("离开").empty());

    // Each way back asks, as the draft would be lost; staying keeps it, and the last leaves.
    const struct {
        const char* name;
        std::function<void()> goBack;
        const char* answer;
    } ways[] = {
        {"a swipe from the left edge",
         [&] {
             drag({3, y}, {300, y});
         },
         "取消"},
        {"Esc", [&] { keys("Escape"); }, "取消"},
        {"the bar's back arrow", [&] { click(centreOfImage(composer, "nav_back")); }, "取消"},
        {"Alt+Left", [&] { keys("alt+Left"); }, "离开"},
    };
    int i = 0;
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        const std::string n = std::to_string(++i);
        way.goBack();
        proceed("way-" + n);
        const AppDump asked = awaitDump("asked-" + n + ".json");
        EXPECT_EQ(asked.navigationTitle(), "发话题");
        EXPECT_FALSE(asked.withText("提示").empty());
        EXPECT_FALSE(asked.withText(kLeaveQuestion).empty());
        ASSERT_FALSE(asked.withText(way.answer).empty()) << "asks before leaving the draft";
        click(centreOf(asked, way.answer));
        proceed("answered-" + n);
        const AppDump answered = awaitDump("answered-" + n + ".json");
        EXPECT_TRUE(answered.withText("离开").empty());
        if (std::string(way.answer) == "取消") {
            EXPECT_EQ(answered.navigationTitle(), "发话题");
            EXPECT_FALSE(answered.withText("Library on Saturday").empty()) << "the draft is still there";
        } else {
            EXPECT_NE(answered.navigationTitle(), "发话题") << "the composer went";
        }
    }

    // A screen with nothing to lose goes at once, as the phone's swipe does.
    const AppDump detail = awaitDump("detail.json");
    ASSERT_EQ(detail.navigationTitle(), "公告详情");
    drag({3, 400}, {300, 400});
    proceed("swiped-detail");
    const AppDump gone = awaitDump("after-detail.json");
    EXPECT_NE(gone.navigationTitle(), "公告详情");
    EXPECT_TRUE(gone.withText("离开").empty());

    const AppRun run = finish();
    EXPECT_TRUE(run.succeeded()) << run.describe();
}

TEST_F(GestureScenario, SlidingOffHoldToTalkSendsNothingAndQuittingWhileRecordingEndsCleanly) {
    ASSERT_TRUE(useChat());
    const std::string voice = home() + "-voice.wav";
    ASSERT_TRUE(testmedia::writeTone(voice, 30, 16000));
    Launch options;
    options.environment["PARENTS_MICROPHONE_FILE"] = voice;
    launch(signedIn() + kConversationLines + R"(tap image=chatBar_record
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
    const ui::Point button = holdToTalk(awaitDump("voice.json"));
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
    launch(signedIn() + kConversationLines + R"(dump open.json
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
