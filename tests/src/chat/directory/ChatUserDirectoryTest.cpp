// The chat user directory against a loopback server: lookups, batches, retries after failures
// and the table it reloads.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/ui/overlays/ProgressHUD.h"
#include "src/chat/directory/chartUserInfoManager.h"
#include "tests/src/common/controllers/ScreenFixture.h"
#include "tests/support/EventLoop.h"

namespace {

// The directory files a record under "msgid", which is the bare id without the "zel" of the
// account name.
core::Value person(const std::string& id, const std::string& nickname, const std::string& head = "") {
    return core::Value::dictionary({{"msgid", id}, {"nickname", nickname}, {"headphoto", head}});
}

// A table whose row count is whatever the test says, read again only when it reloads.
struct CountingSource : ui::TableViewDataSource {
    long rows = 0;
    long numberOfRowsInSection(ui::TableView&, long) override { return rows; }
    ui::TableViewCellPtr cellForRow(ui::TableView& table, const ui::IndexPath& path) override {
        return table.dequeueReusableCell("cell", path);
    }
};

// The directory is one shared object that outlives each test. It is emptied before and after, or
// records and pending ids of one test would answer lookups in the next.
class ChatUserDirectoryTest : public ScreenFixture {
  protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        directory().clear();
    }
    void TearDown() override {
        directory().clear();
        ScreenFixture::TearDown();
    }
    static testsupport::Reply userlist(std::initializer_list<core::Value> records) {
        return ok(core::Value::dictionary({{"userlist", core::Value::array(records)}}));
    }
    static chartUserInfoManager& directory() { return chartUserInfoManager::shared(); }
    // The "msgid" of every "getnickheadlist" so far, once they have all arrived.
    std::vector<std::string> asked() {
        flushRequests();
        std::vector<std::string> ids;
        // One entry stands for one request, not one id: a batch for two ids appears as the single
        // string "7,8".
        for (const auto& request : requestsOf("getnickheadlist")) ids.push_back(request.field("msgid"));
        return ids;
    }
};

TEST_F(ChatUserDirectoryTest, AMissAsksOnceAndTheAnswerServesTheAccountAndItsBareId) {
    server.answer("getnickheadlist", userlist({person("7", "王小明家长", "http://h/7.png")}));
    // A miss returns at once with an empty string and starts the request in the background. The
    // answer can be read only after the event loop has turned.
    EXPECT_EQ(directory().getNickNameByName("zel7"), "");
    EXPECT_EQ(directory().getHeaderImageUrlByName("7"), "") << "asked already: nothing yet";
    // Both spellings, "zel7" and "7", lead to one record, so the second lookup finds the id
    // already pending and sends nothing.
    EXPECT_EQ(asked(), std::vector<std::string>{"7"});
    ASSERT_TRUE(settle());
    EXPECT_EQ(directory().getNickNameByName("7"), "王小明家长");
    EXPECT_EQ(directory().getHeaderImageUrlByName("zel7"), "http://h/7.png");
    EXPECT_EQ(asked().size(), 1u) << "known records are served from memory";
}

// The batch names "zel7" twice and "zel8" once. With nothing pending it sends "7,8"; with "zel8"
// being asked for it sends "7"; with both pending it sends no request.
TEST_F(ChatUserDirectoryTest, ABatchAsksEachIdOnceAndSkipsThoseBeingAskedFor) {
    struct Case {
        std::vector<std::string> pendingFirst;
        std::string expected;  // "" sends nothing
    };
    const Case cases[] = {
        {{}, "7,8"},
        {{"zel8"}, "7"},
        {{"zel7", "zel8"}, ""},
    };
    server.answer("getnickheadlist", testsupport::Reply::delayed(200, userlist({})));
    for (const Case& c : cases) {
        directory().clear();
        // Requests recorded in an earlier round would otherwise count in asked(), so each round
        // starts with an empty server and sets its answer again.
        server.clear();
        server.answer("getnickheadlist", testsupport::Reply::delayed(200, userlist({})));
        // No event loop turns between the lookups and the batch, so the lookups are still
        // being asked for when the batch comes, however slow the machine.
        for (const auto& name : c.pendingFirst) directory().getNickNameByName(name);
        const auto before = c.pendingFirst.size();  // one request a miss
        directory().checkHeader({"zel7", "zel8", "zel7"});
        const auto all = asked();
        if (c.expected.empty()) {
            EXPECT_EQ(all.size(), before);
        } else {
            ASSERT_EQ(all.size(), before + 1);
            // The lookups and the batch may reach the server in either order.
            EXPECT_EQ(std::count(all.begin(), all.end(), c.expected), 1) << c.expected;
        }
        // The delayed answers must be in before the next round clears the directory, or they would
        // settle ids that belong to that round.
        ASSERT_TRUE(settle());
    }
}

// A lookup is content with a known record, but checkHeader() asks for it again. The old record
// stays readable until the new one replaces it, so a name on screen does not go blank in between.
TEST_F(ChatUserDirectoryTest, ABatchRenewsKnownRecords) {
    server.answer("getnickheadlist", userlist({person("7", "旧名字")}));
    directory().getNickNameByName("zel7");
    ASSERT_TRUE(settle());
    server.answer("getnickheadlist", userlist({person("7", "新名字")}));
    directory().checkHeader({"zel7"});
    EXPECT_EQ(directory().getNickNameByName("zel7"), "旧名字") << "the old record answers meanwhile";
    ASSERT_TRUE(settle());
    EXPECT_EQ(directory().getNickNameByName("zel7"), "新名字");
    EXPECT_FALSE(directory().isPending("7"));
}

TEST_F(ChatUserDirectoryTest, IdsOfAFailedRequestAreAskedForAgainLater) {
    // Two ways to fail: an answer with an error code, and one without content. Both must release
    // the pending ids, or later lookups would wait for an answer that is not coming.
    const testsupport::Reply failures[] = {
        testsupport::Reply::json(R"({"code":"500","message":"忙"})"),
        testsupport::Reply::empty(),
    };
    for (const auto& failure : failures) {
        directory().clear();
        server.clear();
        server.answer("getnickheadlist", failure);
        directory().checkHeader({"zel7", "zel8"});
        directory().getNickNameByName("zel9");
        ASSERT_TRUE(settle());
        EXPECT_FALSE(directory().isPending("7"));
        EXPECT_FALSE(directory().isPending("9"));
        server.answer("getnickheadlist", userlist({person("7", "七"), person("9", "九")}));
        // A lookup of an id from the failed batch and one of an id from the failed single request
        // each send a new request.
        directory().getNickNameByName("zel7");
        directory().getNickNameByName("zel9");
        ASSERT_TRUE(settle());
        auto all = asked();
        // Requests in flight together may arrive in either order.
        std::sort(all.begin(), all.end());
        // Sorted, these are the retry for 7, the failed batch "7,8", and the failed lookup and
        // retry for 9. Nobody looked up 8 again, so it has no request of its own.
        EXPECT_EQ(all, (std::vector<std::string>{"7", "7,8", "9", "9"}));
        EXPECT_EQ(directory().getNickNameByName("zel7"), "七");
        EXPECT_EQ(directory().getNickNameByName("zel9"), "九");
    }
}

// Unlike a failure, a successful answer that lacks the id settles the matter for lookups. Without
// that rule a list redrawing its rows would send the same request over and over.
TEST_F(ChatUserDirectoryTest, AnIdTheServerLeftOutIsNotAskedForByLookupsAgain) {
    server.answer("getnickheadlist", userlist({}));
    directory().getNickNameByName("zel7");
    ASSERT_TRUE(settle());
    // This lookup would be the one to ask again; the count of 1 below shows that it did not.
    EXPECT_EQ(directory().getNickNameByName("zel7"), "");
    EXPECT_EQ(asked().size(), 1u);
    directory().checkHeader({"zel7"});
    EXPECT_EQ(asked().size(), 2u) << "a batch still asks";
    ASSERT_TRUE(settle());
}

TEST_F(ChatUserDirectoryTest, AnAnswerReloadsTheRegisteredTableAndLeavesOverlaysAlone) {
    CountingSource source;
    auto table = ui::View::create<ui::TableView>(ui::Rect(0, 0, 320, 400));
    table->setDataSource(&source);
    // Reading the count here makes the table take it from the source. Later changes to source.rows
    // show only after a reload, so the counts below tell whether one took place.
    EXPECT_EQ(table->numberOfRowsInSection(0), 0);
    directory().setViewTableReload(table);
    source.rows = 3;

    server.answer("getnickheadlist", userlist({}));
    directory().getNickNameByName("zel7");
    ASSERT_TRUE(settle());
    EXPECT_EQ(table->numberOfRowsInSection(0), 3)
        << "an answer without records reloads too: the name a message gives shows now";
    source.rows = 5;

    ui::ProgressHUD::showWithStatus("另一个页面");
    // The overlay is put up by the test, not by the directory, so the directory's answer must
    // neither dismiss it nor change its text.
    server.answer("getnickheadlist", userlist({person("8", "八")}));
    directory().getNickNameByName("zel8");
    flushRequests();
    ASSERT_TRUE(testsupport::waitUntil([&] { return directory().getNickNameByName("zel8") == "八"; }));
    EXPECT_EQ(table->numberOfRowsInSection(0), 5);
    EXPECT_TRUE(ui::ProgressHUD::isVisible()) << "another screen's overlay stays";
    EXPECT_EQ(ui::ProgressHUD::status(), "另一个页面");
    ui::ProgressHUD::dismiss();

    // Gives up the test's hold on the table while it is still registered. The next answer must be
    // stored all the same, with no table to reload.
    table.reset();
    server.answer("getnickheadlist", userlist({person("9", "九")}));
    directory().getNickNameByName("zel9");
    ASSERT_TRUE(settle());
    EXPECT_EQ(directory().getNickNameByName("zel9"), "九") << "a table gone is not reloaded";
}

TEST_F(ChatUserDirectoryTest, MeetingDataIsReadWithoutAskingAndRefreshedForAGroupThatOpens) {
    // getStatus() and getMeetingID() only read what is stored. Unlike a name lookup, a miss here
    // returns an empty string and sends nothing.
    EXPECT_EQ(directory().getStatus("g301"), "");
    EXPECT_EQ(directory().getMeetingID("g301"), "");
    EXPECT_TRUE(asked().empty());

    // Only the status varies between answers, so a changed status shows which answer the directory
    // holds.
    auto group = [](const std::string& status) {
        return core::Value::dictionary(
            {{"msgid", "g301"}, {"nickname", "家长会"}, {"status", status}, {"meetid", "31"}});
    };
    server.answer("getnickheadlist", userlist({group("1")}));
    directory().getNickNameByName("g301");
    ASSERT_TRUE(settle());
    EXPECT_EQ(directory().getStatus("g301"), "1");

    server.answer("getnickheadlist", userlist({group("0")}));
    bool opened = false;
    // refreshGroup() asks although the group is known, and runs the callback after the new record
    // is stored. The checks inside run only if the callback does, which the wait on `opened` makes
    // sure of.
    directory().refreshGroup("g301", [&] {
        opened = true;
        EXPECT_EQ(directory().getStatus("g301"), "0") << "the group opens with the meeting's state now";
        EXPECT_EQ(directory().getMeetingID("g301"), "31");
    });
    ASSERT_TRUE(testsupport::waitUntil([&] { return opened; }));

    opened = false;
    // On a failure the callback still runs, so a group can be opened offline, and the last known
    // status "0" is kept.
    server.answer("getnickheadlist", testsupport::Reply::empty());
    directory().refreshGroup("g301", [&] { opened = true; });
    ASSERT_TRUE(testsupport::waitUntil([&] { return opened; })) << "a failure opens it all the same";
    EXPECT_EQ(directory().getStatus("g301"), "0");
}

// One bad entry must not spoil the others: a record without "msgid" and a plain string stand
// before the good one for 7, which is still stored.
TEST_F(ChatUserDirectoryTest, RecordsWithoutAnIdAndListsThatAreNoListsAreIgnored) {
    server.answer("getnickheadlist",
                  ok(core::Value::dictionary(
                      {{"userlist", core::Value::array({core::Value::dictionary({{"nickname", "无名"}}),
                                                        "text", person("7", "七")})}})));
    directory().getNickNameByName("zel7");
    ASSERT_TRUE(settle());
    EXPECT_EQ(directory().getNickNameByName("zel7"), "七");
    // The nameless record was not filed under an empty id either.
    EXPECT_TRUE(directory().record("").isNull());

    // Here "userlist" is a string instead of an array. It is treated as having no records, and the
    // lookup ends with an empty name.
    server.answer("getnickheadlist", ok(core::Value::dictionary({{"userlist", "none"}})));
    directory().getNickNameByName("zel8");
    ASSERT_TRUE(settle());
    EXPECT_EQ(directory().getNickNameByName("zel8"), "");
}

// "zel" alone is a prefix with no id behind it, so it counts as empty. Name lookups,
// getImageUrlByIds() and a batch made only of such names all send nothing.
TEST_F(ChatUserDirectoryTest, AnEmptyNameIsNeverSent) {
    EXPECT_EQ(directory().getNickNameByName(""), "");
    EXPECT_EQ(directory().getNickNameByName("zel"), "");
    directory().getImageUrlByIds("");
    directory().checkHeader({"", "zel"});
    EXPECT_TRUE(asked().empty());
}

}  // namespace
