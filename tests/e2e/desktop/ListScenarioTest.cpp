// Lists under a desktop's mouse and keys: the next page comes however the end is reached, a
// click on a gliding list only stops it, and a row lets go of its highlight when the touch
// turns into a drag.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/e2e/desktop/DesktopAppTest.h"

namespace {

using e2e::AppDump;
using e2e::AppRun;

class ListScenario : public e2e::DesktopAppTest {};

const char* kClassHome = "三年级二班";

// The highest reply floor ("21楼") that shows.
int lastFloor(const AppDump& dump) {
    const std::vector<int> floors = e2e::DesktopAppTest::numbersShown(dump, "([0-9]+)楼");
    return floors.empty() ? 0 : *std::max_element(floors.begin(), floors.end());
}

// A point on the title of the first post that shows whole (and starts `below` points or more
// under the list's top): the middle of the list may fall on a post's 赞 button, which marks the
// post and opens nothing.
ui::Point postTitle(const AppDump& dump, double below = 0) {
    const auto tables = dump.ofClass("TableView");
    if (tables.empty()) return {};
    const ui::Rect table = e2e::DesktopAppTest::frameOf(tables.front());
    for (const core::Value& cell : dump.ofClass("classTableViewCell")) {
        const ui::Rect r = e2e::DesktopAppTest::frameOf(cell);
        if (table.contains(r) && r.minY() >= table.minY() + below) return {r.midX(), r.minY() + 37};
    }
    ADD_FAILURE() << "no post shows whole";
    return {};
}

TEST_F(ListScenario, TheWheelAndTheEndKeyLoadANoticesNextRepliesAsThePullUpDoes) {
    ASSERT_TRUE(useChat());
    launch(signedIn() + R"(push gonggaoDetailViewController {"type":0,"ID":"5301"}
idle
dump notice.json
waitfile wheeled
waitgone text=正在加载更多的数据... 60000
idle
dump wheeled.json
screenshot wheel-loaded.png
waitfile end-key
waitfor text=45楼 60000
idle
dump end.json
screenshot end-key-loaded.png
)");
    const AppDump notice = awaitDump("notice.json");
    ASSERT_EQ(notice.navigationTitle(), "公告详情");
    EXPECT_LE(lastFloor(notice), 20);
    // Down to the end of the first twenty replies, and a little on.
    wheel(listCentre(notice), 200);
    proceed("wheeled");
    const AppDump wheeled = awaitDump("wheeled.json");
    EXPECT_GT(lastFloor(wheeled), 20) << "the next replies came with the wheel";

    keys("End");
    proceed("end-key");
    const AppDump end = awaitDump("end.json");
    EXPECT_EQ(lastFloor(end), 45) << "End reached the last page";
    const AppRun run = finish();
    EXPECT_TRUE(run.succeeded()) << run.describe();
}

TEST_F(ListScenario, AClickOnAGlidingListStopsItAndOpensNothing) {
    ASSERT_TRUE(useChat());
    // The class home's feed: thirty posts, a page at a time.
    launch(signedIn() + R"(tap text=班级
idle
dump list.json
waitfile clicked
idle
dump after-click.json
waitfile rested
idle
dump rested.json
)");
    const AppDump list = awaitDump("list.json");
    ASSERT_EQ(list.navigationTitle(), kClassHome);
    const ui::Point centre = listCentre(list);
    flick({centre.x, centre.y + 150}, {centre.x, centre.y - 150}, centre);
    proceed("clicked");
    const AppDump afterClick = awaitDump("after-click.json");
    EXPECT_EQ(afterClick.navigationTitle(), kClassHome) << "the click stopped the list and opened nothing";

    // At rest, a click opens the post as before.
    click(postTitle(afterClick));
    proceed("rested");
    EXPECT_NE(awaitDump("rested.json").navigationTitle(), kClassHome);
    const AppRun run = finish();
    EXPECT_TRUE(run.succeeded()) << run.describe();
}

TEST_F(ListScenario, AFlickToTheEndLoadsTheNextPage) {
    ASSERT_TRUE(useChat());
    launch(signedIn() + R"(push gonggaoDetailViewController {"type":0,"ID":"5301"}
idle
dump notice.json
waitfile flicked
idle
dump flicked.json
)");
    const AppDump notice = awaitDump("notice.json");
    EXPECT_LE(lastFloor(notice), 20);
    const ui::Point centre = listCentre(notice);
    // Flicks until the end comes: the first twenty replies are a few screens long.
    for (int i = 0; i < 10; ++i) flick({centre.x, centre.y + 150}, {centre.x, centre.y - 150});
    proceed("flicked");
    EXPECT_GT(lastFloor(awaitDump("flicked.json")), 20);
    const AppRun run = finish();
    EXPECT_TRUE(run.succeeded()) << run.describe();
}

TEST_F(ListScenario, ARowLetsGoOfItsHighlightWhenTheTouchBecomesADrag) {
    ASSERT_TRUE(useChat());
    launch(signedIn() + R"(tap text=班级
idle
dump list.json
waitfile pressed
dump pressed.json
waitfile dragged
idle
dump dragged.json
waitfile sideways
idle
dump sideways.json
screenshot no-row-highlighted.png
)");
    const AppDump list = awaitDump("list.json");
    // On a post's title, with room above it for the drag.
    const ui::Point title = postTitle(list, 130);
    auto highlighted = [](const AppDump& dump) {
        std::vector<std::string> classes;
        for (const auto& view : dump.find([](const core::Value& v) { return v["highlighted"].toBool(); }))
            classes.push_back(view["class"].str());
        return classes;
    };
    moveTo(title);
    press();
    proceed("pressed");
    EXPECT_EQ(highlighted(awaitDump("pressed.json")), std::vector<std::string>{"classTableViewCell"})
        << "the pressed row is highlighted";
    for (int dy = 10; dy <= 120; dy += 10) moveTo({title.x, title.y - dy});
    release();
    proceed("dragged");
    const AppDump dragged = awaitDump("dragged.json");
    EXPECT_GT(dragged.ofClass("TableView").front()["scroll"]["y"].toDouble(),
              list.ofClass("TableView").front()["scroll"]["y"].toDouble())
        << "the list scrolled";
    EXPECT_TRUE(highlighted(dragged).empty()) << "a drag that scrolled";
    drag({title.x - 100, title.y}, {title.x + 100, title.y});
    proceed("sideways");
    const AppDump sideways = awaitDump("sideways.json");
    EXPECT_TRUE(highlighted(sideways).empty()) << "a drag across the list, which does not scroll that way";
    EXPECT_EQ(sideways.navigationTitle(), kClassHome) << "and no tap";
    const AppRun run = finish();
    EXPECT_TRUE(run.succeeded()) << run.describe();
}

}  // namespace
