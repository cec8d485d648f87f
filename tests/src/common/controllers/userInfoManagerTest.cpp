/*
 * Checks how userInfoManager reads, changes and clears the signed-in user's record, kept in
 * UserDefaults under "userInfo". logIn stores a dictionary, the getters turn its fields into text
 * or numbers with fixed fallbacks, the setters edit the stored record, and logOut empties it and
 * tells the server. The tests compare the manager's answers with the store itself, since the two
 * must agree.
 */
#include "src/common/controllers/userInfoManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/core/Json.h"
#include "platform/core/UserDefaults.h"
#include "tests/src/common/net/GatewayFixture.h"

namespace {

using Manager = userInfoManager;

class UserInfoManagerTest : public GatewayFixture {
  protected:
    Manager& manager = userInfoManager::shared();
};

struct TextGetter {
    const char* key;
    std::function<std::string()> get;
};

TEST_F(UserInfoManagerTest, TextGettersAnswerTheTextOrEmpty) {
    // Pairs each record key with its getter, so one loop can put all of them through the same
    // values.
    const TextGetter getters[] = {
        {"userid", [&] { return manager.userid(); }},
        {"username", [&] { return manager.username(); }},
        {"email", [&] { return manager.email(); }},
        {"name", [&] { return manager.name(); }},
        {"mobile", [&] { return manager.mobile(); }},
        {"nickname", [&] { return manager.nickname(); }},
        {"noticeid", [&] { return manager.noticeid(); }},
        {"classid", [&] { return manager.classID(); }},
        {"usertype", [&] { return manager.stingUsertype(); }},
        {"teach", [&] { return manager.teach(); }},
    };
    for (const auto& getter : getters) {
        manager.logIn(core::Value::dictionary({{getter.key, "v"}}));
        EXPECT_EQ(getter.get(), "v") << getter.key;
        // Four cases must read as empty: a missing key, an empty text, the literal "<null>" and a
        // number, since these getters accept text only.
        for (const core::Value& empty :
             {core::Value(), core::Value(""), core::Value("<null>"), core::Value(7)}) {
            core::Value record = core::Value::dictionary();
            // The null case leaves the key out altogether instead of storing a null under it.
            if (!empty.isNull()) record.set(getter.key, empty);
            manager.logIn(record);
            EXPECT_EQ(getter.get(), "") << getter.key << " = " << empty.description();
        }
    }
}

TEST_F(UserInfoManagerTest, NumericGetters) {
    // Texts "1" to "5" give the number less one, so "4" gives 3. Anything else gives 5, and "12"
    // shows that the whole text counts, not its first digit.
    const std::pair<const char*, int> types[] = {{"1", 0}, {"2", 1}, {"3", 2}, {"4", 3}, {"5", 4},
                                                 {"6", 5}, {"0", 5}, {"", 5},  {"12", 5}};
    for (const auto& [text, expected] : types) {
        manager.logIn(core::Value::dictionary({{"usertype", text}}));
        EXPECT_EQ(manager.usertype(), expected) << text;
        // True for the results 3 and 4 alone, that is for the texts "4" and "5".
        EXPECT_EQ(manager.isEducation(), expected == 3 || expected == 4) << text;
    }
    manager.logIn(core::Value::dictionary());
    EXPECT_EQ(manager.usertype(), 5);
    EXPECT_FALSE(manager.isEducation());

    // Here the number is the text's own value, and 3 doubles as the answer for an empty or missing
    // field.
    const std::pair<const char*, int> joins[] = {{"0", 0}, {"1", 1}, {"2", 2}, {"3", 3}, {"", 3}};
    for (const auto& [text, expected] : joins) {
        manager.logIn(core::Value::dictionary({{"joinclass", text}}));
        EXPECT_EQ(manager.joinclass(), expected) << text;
    }
    manager.logIn(core::Value::dictionary());
    EXPECT_EQ(manager.joinclass(), 3);

    manager.logIn(core::Value::dictionary({{"point", "120"}}));
    EXPECT_EQ(manager.point(), 120);
    // Unlike the text getters, point takes a stored number as well as a numeric text.
    manager.logIn(core::Value::dictionary({{"point", 7}}));
    EXPECT_EQ(manager.point(), 7);
    manager.logIn(core::Value::dictionary());
    EXPECT_EQ(manager.point(), 0);
    EXPECT_TRUE(manager.headphoto().isNull());
}

TEST_F(UserInfoManagerTest, TheStoredRecordIsTheAuthority) {
    core::Value record =
        core::json::parse(R"({"userid":"42","classid":"12","nickname":"<null>","joinclass":"0"})");
    manager.logIn(record);
    // Changing the caller's value after logIn must not reach the manager, which still answers
    // "42".
    record.set("userid", "changed by the caller");
    EXPECT_EQ(manager.userid(), "42");
    EXPECT_EQ(core::UserDefaults::standard().objectForKey("userInfo")["classid"], core::Value("12"));

    // Another writer of the store (as a restart would read it) wins at the next isLogin.
    core::UserDefaults::standard().setObject(core::Value::dictionary({{"userid", "43"}}), "userInfo");
    EXPECT_TRUE(manager.isLogin());
    EXPECT_EQ(manager.userid(), "43");
}

TEST_F(UserInfoManagerTest, SettersChangeTheStoredRecord) {
    manager.logIn(core::Value::dictionary(
        {{"userid", "42"}, {"joinclass", "0"}, {"headphoto", "http://127.0.0.1/old.png"}}));
    // An empty or null photo is ignored, so the old address survives both calls.
    manager.setHeadphoto("");
    manager.setHeadphoto(core::Value());
    EXPECT_EQ(manager.headphoto(), core::Value("http://127.0.0.1/old.png"));
    manager.setHeadphoto("http://127.0.0.1/new.png");
    manager.setJoinClassWaiting();
    manager.setPoint("15");
    manager.setNickName("ignored");
    const core::Value stored = core::UserDefaults::standard().objectForKey("userInfo");
    // Comparing the whole record also catches stray fields: the point was added as text, joinclass
    // went from "0" to "2", and no nickname appeared although setNickName was called.
    EXPECT_EQ(stored, core::Value::dictionary({{"userid", "42"},
                                               {"joinclass", "2"},
                                               {"headphoto", "http://127.0.0.1/new.png"},
                                               {"point", "15"}}));
    EXPECT_EQ(manager.joinclass(), 2);
}

TEST_F(UserInfoManagerTest, SettersDoNotLogAnybodyIn) {
    logOutQuietly();
    // Setters edit an existing record only. If one created a record here, isLogin would report a
    // user who never signed in.
    manager.setJoinClassWaiting();
    manager.setHeadphoto("http://127.0.0.1/a.png");
    manager.setPoint("3");
    EXPECT_FALSE(manager.isLogin());
    EXPECT_TRUE(core::UserDefaults::standard().objectForKey("userInfo").isNull());
}

TEST_F(UserInfoManagerTest, LogOutClearsTheRecordAndTellsTheServerWhoLeft) {
    manager.logIn(core::Value::dictionary({{"userid", "42"}, {"name", "王芳"}, {"classid", "12"}}));
    ASSERT_TRUE(manager.isLogin());
    manager.logOut();
    EXPECT_FALSE(manager.isLogin());
    EXPECT_EQ(manager.userid(), "");
    EXPECT_EQ(manager.name(), "");
    EXPECT_EQ(manager.classID(), "");
    EXPECT_EQ(manager.record().size(), 0u);

    // The record is already empty by now, yet the request must still name user 42, so the id has
    // to be taken before the record is cleared.
    ASSERT_TRUE(server.waitForRequests(1));
    const auto request = server.lastRequest();
    EXPECT_EQ(request.acttype(), "userlogout");
    EXPECT_EQ(request.fieldNames(), (std::vector<std::string>{"userid", "acttype", "regsource", "keystr"}));
    EXPECT_EQ(request.field("userid"), "42");

    // Later requests go without a user.
    server.clear();
    post(core::Value(), "getforumlist");
    // With no user there is no userid field at all, not an empty one.
    EXPECT_EQ(server.lastRequest().fieldNames(),
              (std::vector<std::string>{"acttype", "regsource", "keystr"}));
}

TEST_F(UserInfoManagerTest, ANonDictionaryRecordIsRefused) {
    manager.logIn(core::Value("not a record"));
    EXPECT_FALSE(manager.isLogin());
    // Writes past the manager straight into the store, so isLogin has to reject a bad value it
    // finds there as well as one given to logIn.
    core::UserDefaults::standard().setObject("garbage", "userInfo");
    EXPECT_FALSE(manager.isLogin());
    // Leaves no bad value behind in the shared store.
    core::UserDefaults::standard().removeObject("userInfo");
}

}  // namespace
