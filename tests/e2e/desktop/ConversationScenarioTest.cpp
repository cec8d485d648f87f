// A long conversation under a desktop's mouse and keys: at the top of the list, Home, Page Up and
// the wheel bring the older messages as pulling down does, a page at a time.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/e2e/ChatServerProcess.h"
#include "tests/e2e/desktop/DesktopAppTest.h"
#include "tests/platform/chat/StandardPeer.h"

namespace {

using e2e::AppDump;
using e2e::AppRun;

class ConversationScenario : public e2e::DesktopAppTest {};

constexpr int kMessages = 100;
// Wheel rounds the script waits for, each less than a screenful, so that every message the
// wheel carries past shows in some round's dump; the older messages come within the first half.
constexpr int kWheelRounds = 40;
constexpr int kStepsPerRound = 10;

// The chat server lives as long as the test binary: a repeated run finds the messages of the
// runs before it in the archive, older than its own. Each run marks its own.
int conversationRun = 0;

std::string numbered(int n) {
    return "第" + std::to_string(n) + "条消息（" + std::to_string(conversationRun) + "）";
}

// The oldest of this run's numbered messages that shows (kMessages + 1 when none does).
int oldestShown(const AppDump& dump) {
    const std::string mine = "第([0-9]+)条消息（" + std::to_string(conversationRun) + "）";
    const std::vector<int> shown = e2e::DesktopAppTest::numbersShown(dump, mine);
    return shown.empty() ? kMessages + 1 : *std::min_element(shown.begin(), shown.end());
}

TEST_F(ConversationScenario, HomePageUpAndTheWheelAtTheTopLoadOlderMessages) {
    ASSERT_TRUE(useChat());
    ++conversationRun;
    const e2e::ChatServerProcess* server = chatServer();
    // The other parent, on a standard client, writes a hundred messages before the app starts:
    // the app catches them up from the archive.
    chattest::StandardPeer peer(
        {server->port(), server->domain(), server->password(), server->folder() + "/tls/server.crt"},
        "zel1101");
    ASSERT_TRUE(peer.ready()) << peer.transcript();
    const std::string parent = "zel1001@" + server->domain();
    for (int n = 1; n <= kMessages; ++n)
        peer.command(core::Value::dictionary({{"do", "send"}, {"to", parent}, {"body", numbered(n)}}));
    // Answered after the server has taken every message before it.
    peer.command(core::Value::dictionary({{"do", "mamquery"}}));
    ASSERT_TRUE(peer.waitFor(chattest::event("mamquery"), 60000)) << peer.transcript();

    std::string script = signedIn() + "waitunread " + std::to_string(kMessages) + " 60000\n" +
                         R"(push ChatViewController {"chatter":"zel1101","title":"张一凡妈妈"}
idle
dump open.json
waitfile home
idle
dump home.json
waitfile page-up
idle
dump page-up.json
)";
    for (int round = 1; round <= kWheelRounds; ++round) {
        const std::string name = "wheel-" + std::to_string(round);
        script += "waitfile " + name + "\nidle\ndump " + name + ".json\n";
    }
    script += "screenshot oldest-messages.png\n";
    launch(script);

    const AppDump open = awaitDump("open.json");
    ASSERT_EQ(open.withText(numbered(kMessages)).size(), 1u) << "the newest message shows";
    const int newestPage = oldestShown(open);
    EXPECT_GT(newestPage, kMessages - 20) << "the first page is the newest twenty";

    // The field is empty: Home goes to the list, which goes to its top and loads the next page.
    keys("Home");
    proceed("home");
    const int afterHome = oldestShown(awaitDump("home.json"));
    EXPECT_LE(afterHome, kMessages - 20) << "Home brought older messages";
    EXPECT_GT(afterHome, kMessages - 40) << "one page of them, not more";

    // Page Up until the top, and once more there.
    keys("Prior Prior Prior Prior Prior Prior");
    proceed("page-up");
    const int afterPageUp = oldestShown(awaitDump("page-up.json"));
    EXPECT_LT(afterPageUp, afterHome) << "Page Up at the top brought older messages";

    // The wheel, step by step upwards, round after round, until the first message shows.
    int oldest = afterPageUp;
    int round = 1;
    for (; round <= kWheelRounds && oldest > 1; ++round) {
        const std::string name = "wheel-" + std::to_string(round);
        wheel(listCentre(open), -kStepsPerRound);
        proceed(name);
        oldest = std::min(oldest, oldestShown(awaitDump(name + ".json")));
    }
    // Once the first message shows, the script's remaining rounds go by without the wheel.
    for (; round <= kWheelRounds; ++round) proceed("wheel-" + std::to_string(round));
    EXPECT_EQ(oldest, 1) << "the wheel reached the conversation's first message";
    const AppRun run = finish();
    EXPECT_TRUE(run.succeeded()) << run.describe();
}

}  // namespace
