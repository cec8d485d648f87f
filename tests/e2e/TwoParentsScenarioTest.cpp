// Two parents on one machine: two "scripts/run --profile" apps share the servers the first run
// started, sign in as two sample parents at once, and the second stays connected to the chat
// when the first closes; the servers stop with the last app.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/e2e/AppTest.h"
#include "tests/e2e/TwoAppsTest.h"
#include "tests/support/EventLoop.h"

namespace {

class TwoParentsScenario : public e2e::TwoAppsTest {
  protected:
    // The run's account signs in from the me tab, reports its chat, waits for the test's go,
    // and (the second) reports its chat once more before it quits.
    void startSignedIn(const std::string& profile, const std::string& user, const std::string& password,
                       bool reportAgain) {
        std::string script = e2e::AppTest::signInLines(user, password) + "idle\n" + "chat " +
                             file(profile, "signed-in.json") + "\n" + "screenshot " +
                             file(profile, "signed-in.png") + "\n" + waitForGo(profile, "go");
        if (reportAgain) script += "chat " + file(profile, "at-the-end.json") + "\n";
        script += "quit\n";
        start(profile, script);
    }
};

TEST_F(TwoParentsScenario, TwoProfilesSignInAtOnceAndTheSecondStaysConnectedWhenTheFirstCloses) {
    startSignedIn("mother", "13800000001", "parent01", false);
    startSignedIn("father", "13800000002", "parent02", true);

    ASSERT_TRUE(waitForReport("mother", "signed-in.json") && waitForReport("father", "signed-in.json"))
        << output("mother") << output("father");
    const core::Value mother = report("mother", "signed-in.json");
    const core::Value father = report("father", "signed-in.json");
    EXPECT_EQ(mother["account"].str(), "zel1001") << output("mother");
    EXPECT_EQ(father["account"].str(), "zel1002") << output("father");
    for (const core::Value& state : {mother, father}) {
        EXPECT_TRUE(state["loggedIn"].toBool());
        EXPECT_EQ(state["connection"].str(), "connected");
    }
    // Each profile signed in in its own app home.
    for (const char* profile : {"mother", "father"})
        EXPECT_TRUE(std::filesystem::exists(appHome(profile) + "/Library")) << profile;

    const long serverPidBefore = serverPid(servers());
    const long prosodyPidBefore = prosodyPid();
    ASSERT_TRUE(e2e::alive(serverPidBefore));
    ASSERT_TRUE(e2e::alive(prosodyPidBefore));

    // The first closes: the servers stay for the second, whose chat stays connected.
    go("mother", "go");
    EXPECT_EQ(finish("mother"), 0) << output("mother");
    EXPECT_TRUE(e2e::alive(serverPidBefore)) << "the sample server stopped with the first app";
    EXPECT_TRUE(e2e::alive(prosodyPidBefore)) << "the chat server stopped with the first app";

    go("father", "go");
    EXPECT_EQ(finish("father"), 0) << output("father");
    const core::Value atTheEnd = report("father", "at-the-end.json");
    EXPECT_EQ(atTheEnd["account"].str(), "zel1002");
    EXPECT_EQ(atTheEnd["connection"].str(), "connected") << "the second lost its chat when the first closed";

    // The last app gone, the servers are too.
    EXPECT_TRUE(testsupport::waitUntil(
        [&] { return !e2e::alive(serverPidBefore) && !e2e::alive(prosodyPidBefore); }, 10000));
    EXPECT_TRUE(servers().empty());
}

}  // namespace
