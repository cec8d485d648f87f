// What a parent would lose on the way out, in a real window: the application form asks before
// Esc or the bar's back arrow leaves it, Esc closes the conversation's face or more panel before
// the conversation, every way of closing the photo viewer leaves the page's photos where they
// were, and holding "按住 说话" without a microphone says so and sends nothing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/e2e/desktop/DesktopAppTest.h"

namespace {

using e2e::AppDump;
using e2e::AppRun;

// Each test first puts something at stake, such as a typed reason, an open conversation or the
// photos of a page, then makes the gesture that could lose it and reads from the next dump what is
// left. The script is fixed at launch, so the test has to follow its order: act on the window,
// proceed with the name being waited for, then await the dump written after it. Where several
// panels or ways are tried, one table builds the script and drives the steps, which keeps the
// names on both sides alike. All rounds of a test share one run of the app, so a round starts from
// what the last one left.
class LeavingScenario : public e2e::DesktopAppTest {};

// Staying is tried before leaving, so that one draft serves both: Esc is answered with 取消 and must
// keep the form, then the arrow is answered with 离开 and must close it.
TEST_F(LeavingScenario, TheApplicationFormAsksBeforeEscOrTheBackArrowLeavesIt) {
    ASSERT_TRUE(useChat());
    // The script's own taps only reach the form and pick its type; the typing, Esc, the arrow and
    // the answers come through the real window.
    launch(signedIn() + R"(push shenPiMainViewController
idle
tap image=add_new_shenqing
idle
tap text=申请类型
idle
tap text=请假
idle
dump form.json
waitfile typed
idle
dump typed.json
waitfile esc
idle
dump asked-esc.json
screenshot form-asks.png
waitfile stayed
idle
dump stayed.json
waitfile arrow
idle
dump asked-arrow.json
waitfile left
idle
dump left.json
)");
    const AppDump form = awaitDump("form.json");
    ASSERT_EQ(form.navigationTitle(), "新建申请");
    ASSERT_FALSE(form.withText("请假").empty()) << "the type is picked";
    // The field is found by its placeholder, so this dump must be from before anything is typed.
    click(centreOf(form, "填写申请内容（必填）"));
    type("Fever, staying home today");
    proceed("typed");
    ASSERT_FALSE(awaitDump("typed.json").withText("Fever, staying home today").empty());

    keys("Escape");
    proceed("esc");
    const AppDump askedByEsc = awaitDump("asked-esc.json");
    EXPECT_EQ(askedByEsc.navigationTitle(), "新建申请");
    // Fatal, because the click that follows needs the question's buttons to be there.
    ASSERT_FALSE(askedByEsc.withText(kLeaveQuestion).empty()) << "Esc asks before the form goes";
    click(centreOf(askedByEsc, "取消"));
    proceed("stayed");
    const AppDump stayed = awaitDump("stayed.json");
    EXPECT_EQ(stayed.navigationTitle(), "新建申请");
    EXPECT_FALSE(stayed.withText("Fever, staying home today").empty()) << "the reason is kept";
    EXPECT_FALSE(stayed.withText("请假").empty()) << "and the type";

    // The arrow is looked up in the dump taken after the question was answered, when the form is
    // in front again.
    click(centreOfImage(stayed, "nav_back"));
    proceed("arrow");
    const AppDump askedByArrow = awaitDump("asked-arrow.json");
    ASSERT_FALSE(askedByArrow.withText(kLeaveQuestion).empty()) << "the back arrow asks too";
    click(centreOf(askedByArrow, "离开"));
    proceed("left");
    const AppDump left = awaitDump("left.json");
    EXPECT_NE(left.navigationTitle(), "新建申请") << "离开 leaves the form";
    EXPECT_TRUE(left.withText(kLeaveQuestion).empty());
    const AppRun run = finish();
    EXPECT_TRUE(run.succeeded()) << run.describe();
}

TEST_F(LeavingScenario, EscClosesTheFaceOrMorePanelBeforeTheConversation) {
    ASSERT_TRUE(useChat());
    const struct {
        const char* button;
        // Serves both as the class looked for in the dump and as the start of the file names, as
        // in "DXFaceView-open.json" and the signal "DXFaceView-esc".
        const char* panel;
    } panels[] = {{"chatBar_face", "DXFaceView"}, {"chatBar_more", "DXChatBarMoreView"}};
    std::string script = signedIn() + kConversationLines;
    // Both panels open in the same conversation, so the second tap also needs the first Esc to
    // have left that conversation in place.
    for (const auto& p : panels) {
        const std::string name = p.panel;
        script += std::string("tap image=") + p.button + "\nidle\ndump " + name + "-open.json\nscreenshot " +
                  name + "-open.png\nwaitfile " + name + "-esc\nidle\ndump " + name + "-closed.json\n";
    }
    launch(script);
    for (const auto& p : panels) {
        SCOPED_TRACE(p.panel);
        const std::string name = p.panel;
        const AppDump open = awaitDump(name + "-open.json");
        ASSERT_FALSE(open.ofClass(p.panel).empty()) << "the panel shows";
        keys("Escape");
        proceed(name + "-esc");
        const AppDump closed = awaitDump(name + "-closed.json");
        EXPECT_TRUE(closed.ofClass(p.panel).empty()) << "Esc closed the panel";
        EXPECT_EQ(closed.navigationTitle(), "张一凡妈妈") << "and the conversation stays";
    }
    const AppRun run = finish();
    EXPECT_TRUE(run.succeeded()) << run.describe();
}

// The photos on the page, from the server's uploads and larger than an avatar.
std::vector<core::Value> photosOnPage(const AppDump& dump) {
    // A photo that is gone from the page, or left at 60 points wide or less, drops out of this
    // list; the test below notices a lost photo by the count.
    return dump.find([](const core::Value& v) {
        return v["class"].str() == "ImageView" &&
               v["image"].str().find("/talvo/upload/") != std::string::npos &&
               v["frame"]["width"].toDouble() > 60;
    });
}

TEST_F(LeavingScenario, EveryWayOfClosingThePhotoViewerLeavesThePagesPhotosInPlace) {
    ASSERT_TRUE(useChat());
    const struct {
        const char* name;
        std::function<void()> close;
    } ways[] = {
        {"Esc", [this] { keys("Escape"); }},
        {"Alt+Left", [this] { keys("alt+Left"); }},
        {"the mouse's back button",
         [this] {
             // The same point as the plain click below; only the button, 8 for back, tells the two
             // ways apart.
             click({187, 333}, 8);
         }},
        {"a click on the photo",
         [this] {
             click({187, 333});
         }},
    };
    // A forum topic with two photos.
    std::string script = signedIn() +
                         "push gonggaoDetailViewController {\"type\":2,\"ID\":\"7003\"}\nidle\n"
                         "dump topic.json\n";
    for (std::size_t i = 0; i < std::size(ways); ++i) {
        const std::string n = std::to_string(i);
        script += "waitfile open-" + n + "\nidle\ndump viewer-" + n + ".json\nwaitfile close-" + n +
                  "\nidle\ndump closed-" + n + ".json\nscreenshot closed-" + n + ".png\n";
    }
    launch(script);
    const AppDump topic = awaitDump("topic.json");
    const auto photos = photosOnPage(topic);
    ASSERT_EQ(photos.size(), 2u) << "the topic shows its two photos";
    // The place is taken once and clicked in every round. If closing the viewer moved the first
    // photo away from it, the next round's viewer would not open.
    const ui::Rect first = frameOf(photos.front());
    for (std::size_t i = 0; i < std::size(ways); ++i) {
        SCOPED_TRACE(ways[i].name);
        const std::string n = std::to_string(i);
        click({first.midX(), first.midY()});
        proceed("open-" + n);
        // Fatal, as without the viewer in front the closing step would act on the topic page
        // itself.
        ASSERT_FALSE(awaitDump("viewer-" + n + ".json").ofClass("XHImageViewer").empty())
            << "the viewer shows";
        ways[i].close();
        proceed("close-" + n);
        const AppDump closed = awaitDump("closed-" + n + ".json");
        EXPECT_TRUE(closed.ofClass("XHImageViewer").empty()) << "the viewer closed";
        // A way back that closed the viewer and then the page as well would show here as another
        // title.
        EXPECT_EQ(closed.navigationTitle(), topic.navigationTitle()) << "and only the viewer";
        EXPECT_EQ(photosOnPage(closed).size(), 2u) << "both photos are back on the page";
    }
    const AppRun run = finish();
    EXPECT_TRUE(run.succeeded()) << run.describe();
}

// The button stays pressed from holdToTalk until release, so the first dump shows the screen
// during the hold and the second what letting go adds.
TEST_F(LeavingScenario, HoldingToTalkWithoutAMicrophoneSaysSoAndSendsNothing) {
    ASSERT_TRUE(useChat());
    Launch options;
    // No sound system to find a microphone in.
    options.environment["PULSE_SERVER"] = "unix:" + home() + "-no-sound-server";
    // After "held" the script waits for the message itself, so the dump is taken once the parent
    // has been told, however long the search for a microphone takes.
    launch(signedIn() + kConversationLines + R"(tap image=chatBar_record
idle
dump voice.json
waitfile held
waitfor text=没有可用的麦克风
dump holding.json
screenshot no-microphone.png
waitfile released
idle
dump released.json
)",
           options);
    // This also lets the script's "held" go, so no proceed for it follows.
    holdToTalk(awaitDump("voice.json"));
    const AppDump holding = awaitDump("holding.json");
    EXPECT_FALSE(holding.withText("没有可用的麦克风").empty()) << "the parent is told";
    EXPECT_FALSE(holding.withText("按住 说话").empty()) << "the button is back at rest while still held";
    EXPECT_TRUE(holding.withText("松开 结束").empty());
    EXPECT_TRUE(holding.ofClass("DXRecordView").empty()) << "no recording overlay";
    // Comes before proceed, so that the last dump shows the conversation after the button was let
    // go.
    release();
    proceed("released");
    const AppDump released = awaitDump("released.json");
    // Looks for voice bubbles of any age, so it relies on a conversation that shows none to begin
    // with.
    EXPECT_TRUE(released.ofClass("EMChatAudioBubbleView").empty()) << "nothing was sent";
    EXPECT_TRUE(released.ofClass("DXRecordView").empty());
    const AppRun run = finish();
    EXPECT_TRUE(run.succeeded()) << run.describe();
}

}  // namespace
