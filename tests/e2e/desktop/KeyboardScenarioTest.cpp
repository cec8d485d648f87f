// A parent's keys and the mouse's other buttons in a real window: Esc, Alt+Left and the back
// button go back, the photo viewer turns its pages with the arrows and the wheel and closes with
// Esc, the page keys, Space, Home and the arrows scroll the list in front, a right-click is a
// long press, and a long paste stays inside its field.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/desktop/DesktopAppTest.h"
#include "tests/support/XTools.h"

namespace {

using e2e::AppDump;
using e2e::AppRun;

// Each test hands the app its whole script first, then walks through it in step: a key or button
// goes to the real window, proceed releases the script's next waitfile, and awaitDump reads the
// screen that came of it. The input must be sent before proceed, because the script then only
// waits for idle before it dumps. The names in script and test must agree and come in the same
// order, or the script stays at its waitfile and awaitDump gives up after a minute. Most
// expectations compare a dump with an earlier one, so they depend on the steps before them.
class KeyboardScenario : public e2e::DesktopAppTest {};

// Ends with "idle" so that a dump line can be added straight after it and still show the settled
// page.
const char* kNotice = "push gonggaoDetailViewController {\"type\":0,\"ID\":\"5301\"}\nidle\n";

// The notice is opened afresh for each way back. A way that fails leaves its notice open under the
// next one, so the cases after it miss the home title as well.
TEST_F(KeyboardScenario, EscAltLeftAndTheMouseBackButtonGoBack) {
    ASSERT_TRUE(useChat());
    // Left unfinished on purpose: the number and ".json" that follow complete the file name, as in
    // "dump open-1.json".
    const std::string open = std::string(kNotice) + "dump open-";
    launch(signedIn() + "dump home.json\n" + open + "1.json\nwaitfile esc\nidle\ndump back-1.json\n" + open +
           "2.json\nwaitfile alt-left\nidle\ndump back-2.json\n" + open +
           "3.json\nwaitfile back-button\nidle\ndump back-3.json\n");
    // The title to come back to is read before the first notice opens, so it need not be written
    // into the test.
    const std::string home = awaitDump("home.json").navigationTitle();
    const struct {
        const char* name;
        const char* signal;
        std::function<void()> act;
    } cases[] = {
        {"Esc", "esc", [this] { keys("Escape"); }},
        {"Alt+Left", "alt-left", [this] { keys("alt+Left"); }},
        {"the mouse's back button", "back-button",
         [this] {
             // X numbers the mouse's back button 8. The point is in the middle of the 375 point
             // width, away from the edges.
             click({187, 400}, 8);
         }},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ++n;
        // Fatal, since going back from another screen would prove nothing about this way.
        ASSERT_EQ(awaitDump("open-" + std::to_string(n) + ".json").navigationTitle(), "公告详情");
        c.act();
        proceed(c.signal);
        EXPECT_EQ(awaitDump("back-" + std::to_string(n) + ".json").navigationTitle(), home);
    }
    const AppRun run = finish();
    EXPECT_TRUE(run.succeeded()) << run.describe();
}

// The left edge of the photo viewer's first page, in window points: it moves left a page at a
// time as the pages turn.
double firstPageX(const AppDump& dump) {
    // Without a page the result is -1; the caller first asserts that pages exist, so its starting
    // value is a real position.
    const auto pages = dump.ofClass("XHZoomingImageView", false);
    return pages.empty() ? -1 : e2e::DesktopAppTest::frameOf(pages.front()).x();
}

// The four turns undo each other in pairs, so two photos are enough and every turn is measured
// from the same start. In a viewer 375 points wide with the first page at 0, the positions are
// -375, 0, -375 and 0.
TEST_F(KeyboardScenario, ThePhotoViewerPagesWithTheArrowsAndTheWheelAndEscCloses) {
    ASSERT_TRUE(useChat());
    // A class-space post with two photos, the first of them full screen.
    std::string script = signedIn() + R"(push gonggaoDetailViewController {"type":1,"ID":"6003"}
idle
dump post.json
waitfile opened
idle
dump viewer.json
)";
    // These names and their order must match the turns table below, as each name is both the
    // signal and the dump of its step.
    for (const char* step : {"right", "left", "wheel-down", "wheel-up"})
        script += std::string("waitfile ") + step + "\nidle\ndump " + step + ".json\n";
    script += "screenshot viewer-paged.png\nwaitfile esc\nidle\ndump closed.json\n";
    launch(script);
    const AppDump post = awaitDump("post.json");
    ASSERT_EQ(post.navigationTitle(), "动态详情");
    // Only uploaded pictures wider than 60 points count, which keeps smaller pictures from the
    // same folder out; a width of exactly 60 is out too.
    const auto photos = post.find([](const core::Value& v) {
        return v["class"].str() == "ImageView" &&
               v["image"].str().find("/talvo/upload/") != std::string::npos &&
               v["frame"]["width"].toDouble() > 60;
    });
    ASSERT_GE(photos.size(), 2u) << "the post's photos show";
    const ui::Rect photo = frameOf(photos.front());
    // Opening the first photo leaves a page to turn forward to, which the first turn needs.
    click({photo.midX(), photo.midY()});
    proceed("opened");
    const AppDump viewer = awaitDump("viewer.json");
    ASSERT_FALSE(viewer.ofClass("XHImageViewer").empty()) << "the viewer shows";
    ASSERT_GE(viewer.ofClass("XHZoomingImageView", false).size(), 2u) << "a page for each photo";
    const double first = firstPageX(viewer);
    // Forward and back a page with the arrows, then with the wheel.
    const struct {
        const char* step;
        std::function<void()> act;
        bool forward;
    } turns[] = {
        {"right", [this] { keys("Right"); }, true},
        {"left", [this] { keys("Left"); }, false},
        {"wheel-down",
         [this] {
             // A positive count turns the wheel down; the point is about the centre of the 375 by
             // 667 screen.
             wheel({187, 333}, 1);
         },
         true},
        {"wheel-up",
         [this] {
             wheel({187, 333}, -1);
         },
         false},
    };
    for (const auto& turn : turns) {
        SCOPED_TRACE(turn.step);
        turn.act();
        proceed(turn.step);
        const AppDump after = awaitDump(std::string(turn.step) + ".json");
        ASSERT_FALSE(after.ofClass("XHImageViewer").empty()) << "the viewer still shows";
        // The page width comes from the dump itself. The comparison allows rounding error only, so
        // a page still gliding would fail; the script's "idle" before the dump lets it come to
        // rest.
        const ui::Rect pager = frameOf(after.ofClass("XHImageViewer").front());
        EXPECT_DOUBLE_EQ(firstPageX(after), turn.forward ? first - pager.width() : first);
    }
    keys("Escape");
    proceed("esc");
    const AppDump closed = awaitDump("closed.json");
    EXPECT_TRUE(closed.ofClass("XHImageViewer").empty()) << "Esc closed the viewer";
    EXPECT_EQ(closed.navigationTitle(), "动态详情") << "and only the viewer";
    const AppRun run = finish();
    EXPECT_TRUE(run.succeeded()) << run.describe();
}

// How far the largest list that shows is scrolled, and how tall it shows.
struct ListScroll {
    // A y of -1 means that no list was found, which the test below catches by asking for at least
    // 0.
    double y = -1, minY = 0, maxY = 0, height = 0;
};

// The tallest list stands for the one in front. Of equal heights the first wins, and a list of
// height 0 is never taken: heights 200, 500 and 500 give the second.
ListScroll listScroll(const AppDump& dump) {
    ListScroll best;
    for (const auto& table : dump.ofClass("TableView")) {
        const double height = e2e::DesktopAppTest::frameOf(table).height();
        if (height <= best.height) continue;
        const core::Value& scroll = table["scroll"];
        best = {scroll["y"].toDouble(), scroll["minY"].toDouble(), scroll["maxY"].toDouble(), height};
    }
    return best;
}

// Every key is measured from where the one before left the list, so the order of the cases
// matters. Next, Down and space lead to two screens and a line; Up, shift+space and Prior bring it
// back to the top; then two pages down give Home something to undo.
TEST_F(KeyboardScenario, ThePageKeysSpaceHomeAndTheArrowsScrollTheListInFront) {
    ASSERT_TRUE(useChat());
    // A notice with its first twenty replies: several screens long.
    const struct {
        const char* key;
        // How far the list moves: lines of 40 points, screens (a screenful less a line), or to
        // the top.
        double lines, screens;
        // When set, lines and screens are not read.
        bool top;
    } cases[] = {
        {"Next", 0, 1, false},      {"Down", 1, 0, false},         {"space", 0, 1, false},
        {"Up", -1, 0, false},       {"shift+space", 0, -1, false}, {"Prior", 0, -1, false},
        {"Next Next", 0, 2, false}, {"Home", 0, 0, true},
    };
    std::string script = signedIn() + kNotice + "dump start.json\n";
    // Script and test both number the steps by the index in the table, so a new case needs only a
    // new row.
    for (std::size_t i = 0; i < std::size(cases); ++i)
        script += "waitfile key-" + std::to_string(i) + "\nidle\ndump key-" + std::to_string(i) + ".json\n";
    script += "screenshot after-keys.png\n";
    launch(script);
    ListScroll before = listScroll(awaitDump("start.json"));
    ASSERT_GE(before.y, 0) << "the notice's replies show";
    ASSERT_EQ(before.y, before.minY) << "at the top";
    // The cases go at most two screens and one line down, so a range of over three heights keeps
    // the list's end from cutting a step short.
    ASSERT_GT(before.maxY - before.minY, 3 * before.height) << "a list several screens long";
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.key);
        keys(c.key);
        proceed("key-" + std::to_string(i));
        const ListScroll after = listScroll(awaitDump("key-" + std::to_string(i) + ".json"));
        // The last branch divides by screens, so a row that is neither top nor lines must have a
        // screens value other than 0.
        if (c.top) {
            EXPECT_EQ(after.y, after.minY) << "back at the top";
        } else if (c.lines != 0) {
            EXPECT_DOUBLE_EQ(after.y - before.y, 40 * c.lines) << "a line";
        } else {
            // A screenful less a line, less any bars the list scrolls under.
            const double moved = (after.y - before.y) / c.screens;
            // Dividing by the signed count makes every case a positive distance for one page: -500
            // for Prior and 1000 for "Next Next" both give 500. With a list 600 high, it must be
            // above 300 and at most 560.
            EXPECT_GT(moved, before.height / 2) << "a screenful";
            EXPECT_LE(moved, before.height - 40) << "keeping a line of the last screen";
        }
        before = after;
    }
    const AppRun run = finish();
    EXPECT_TRUE(run.succeeded()) << run.describe();
}

TEST_F(KeyboardScenario, ARightClickOnABubbleShowsTheMessageMenu) {
    ASSERT_TRUE(useChat());
    launch(signedIn() + R"(push ChatViewController {"chatter":"zel1101","title":"张一凡妈妈"}
idle
dump open.json
waitfile sent
waitfor class=EMChatTextBubbleView 60000
idle
dump sent.json
waitfile right-click
idle
dump menu.json
screenshot right-click-menu.png
)");
    // Nothing in this dump is read; waiting for it makes sure the conversation is open before the
    // typing starts.
    awaitDump("open.json");
    type("Right click here");
    keys("Return");
    proceed("sent");
    const AppDump sent = awaitDump("sent.json");
    const auto bubbles = sent.ofClass("EMChatTextBubbleView");
    ASSERT_FALSE(bubbles.empty());
    const ui::Rect bubble = frameOf(bubbles.back());
    // Button 3 is the right button in X.
    click({bubble.midX(), bubble.midY()}, 3);
    proceed("right-click");
    const AppDump menu = awaitDump("menu.json");
    EXPECT_FALSE(menu.withText("复制").empty());
    EXPECT_FALSE(menu.withText("删除").empty());
    const AppRun run = finish();
    EXPECT_TRUE(run.succeeded()) << run.describe();
}

TEST_F(KeyboardScenario, ALongPasteStaysInsideTheFieldAndUndoTakesItBack) {
    ASSERT_TRUE(useChat());
    std::string text;
    // Each round adds five characters of three bytes and one digit, 16 bytes in UTF-8, so the loop
    // stops after 375 rounds at exactly 6000 bytes, or 2250 characters.
    for (int i = 0; text.size() < 2000 * 3; ++i) text += "家长会通知" + std::to_string(i % 10);
    launch(signedIn() + R"(push ChatViewController {"chatter":"zel1003","title":"王小明家长"}
idle
screenshot before-paste.png
dump open.json
waitfile pasted
idle
screenshot pasted.png
dump pasted.json
waitfile undone
idle
dump undone.json
waitfile redone
idle
dump redone.json
)");
    // The script takes before-paste.png ahead of this dump, and pasted.png ahead of pasted.json,
    // so each picture is written once its dump has arrived.
    awaitDump("open.json");
    // The clipboard belongs to the X server that the app and xclip share, and must be filled
    // before Ctrl+V.
    testsupport::runTool("xclip", {"-selection", "clipboard", "-i"}, QByteArray::fromStdString(text));
    keys("ctrl+v");
    proceed("pasted");
    const AppDump pasted = awaitDump("pasted.json");
    const auto fields = pasted.ofClass("TextView");
    ASSERT_EQ(fields.size(), 1u);
    EXPECT_EQ(fields.front()["text"].str(), text);
    const ui::Rect field = frameOf(fields.front());
    EXPECT_GT(field.height(), 150) << "the field grew to its largest";

    // Outside the field, above it, only the empty conversation's background; inside, the text.
    const QImage before(QString::fromStdString(runFile("before-paste.png")));
    const QImage after(QString::fromStdString(runFile("pasted.png")));
    ASSERT_FALSE(after.isNull());
    // Turns points into the screenshot's pixels: a picture 750 wide gives 2, so point 300 is row
    // 600.
    const double scale = after.width() / 375.0;
    const QColor background = before.pixelColor(int(187 * scale), int(300 * scale));
    int stray = 0, inside = 0;
    // Reads every second pixel each way, from 70 points down to 12 points above the field; one
    // that differs at all from the sampled background counts as stray.
    for (int y = int(70 * scale); y < int((field.y() - 12) * scale); y += 2)
        for (int x = 0; x < after.width(); x += 2)
            if (after.pixelColor(x, y) != background) ++stray;
    // Here every pixel is read, and those darker than 100 on the scale of 255 count as text.
    for (int y = int(field.y() * scale); y < int(field.maxY() * scale); ++y)
        for (int x = int(field.x() * scale); x < int(field.maxX() * scale); ++x)
            if (after.pixelColor(x, y).lightness() < 100) ++inside;
    EXPECT_EQ(stray, 0) << "nothing of the text is drawn over the conversation";
    EXPECT_GT(inside, 500) << "the text shows in the field";

    // A single Ctrl+Z has to take back the whole paste, so the paste must be one step of the undo
    // history.
    keys("ctrl+z");
    proceed("undone");
    EXPECT_EQ(awaitDump("undone.json").ofClass("TextView").front()["text"].str(), "")
        << "Ctrl+Z took the paste back";
    keys("ctrl+shift+z");
    proceed("redone");
    EXPECT_EQ(awaitDump("redone.json").ofClass("TextView").front()["text"].str(), text)
        << "Ctrl+Shift+Z put it back";
    const AppRun run = finish();
    EXPECT_TRUE(run.succeeded()) << run.describe();
}

}  // namespace
