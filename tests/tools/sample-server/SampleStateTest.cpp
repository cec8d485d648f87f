/*
 * Checks that SampleState loads the shipped data with its records linked up, and that it refuses
 * broken files with an error text naming the fault. The failing cases share a fixture that gives
 * each test a folder of its own with a valid, empty classes.json, so a test writes just the files
 * it is about. The last test skips the disk and fills a user directory from values built in code.
 */
#include "tools/sample-server/SampleState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>

#include "tests/tools/sample-server/RunningSampleServer.h"

namespace sample {
namespace {

class DataFolder : public testing::Test {
  protected:
    void SetUp() override {
        // A parameterised test's name holds a '/', which would leave its parent folder behind.
        std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '-');
        // The process id keeps test runs going on at the same time apart, and the test name keeps
        // the tests of one run apart.
        folder_ = std::filesystem::temp_directory_path() /
                  ("sample-data-" + std::to_string(::getpid()) + "-" + name);
        // A run that was killed before TearDown leaves its folder behind, and process ids come
        // round again, so old files are cleared first.
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        write("classes.json", "[]");
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    void write(const std::string& name, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // load() reads it.
        std::ofstream(folder_ / name, std::ios::binary) << text;
    }
    // Expects the load to fail and returns the reason. A load that succeeds is reported here,
    // whatever the caller then checks.
    std::string loadError() {
        SampleState state;
        std::string error;
        EXPECT_FALSE(state.load(folder_, "http://h:1", &error));
        return error;
    }

    std::filesystem::path folder_;
};

TEST_F(DataFolder, ShippedSampleDataLoads) {
    SampleState state;
    std::string error;
    ASSERT_TRUE(state.load(sampletest::RunningSampleServer::sampleData(), "http://h:1", &error)) << error;
    EXPECT_GE(state.users.userIds().size(), 4u);
    EXPECT_EQ(state.users.findById("1001")["headphoto"].str(), "http://h:1/talvo/upload/avatar-1001.png");
    EXPECT_TRUE(state.uploads.find("avatar-1001.png").has_value());
    EXPECT_TRUE(state.pages.find("about.html").has_value());

    // Everyone on a class's contacts page can be chatted with, the sign-in accounts too, once each.
    const auto chatIds = state.chatUserIds();
    const std::set<std::string> distinct(chatIds.begin(), chatIds.end());
    // The set drops repeats, so equal sizes mean that no id is listed twice.
    EXPECT_EQ(distinct.size(), chatIds.size());
    for (const auto& theClass : state.classes.items()) {
        for (const auto& member : state.classHome.members(theClass["id"].str()))
            EXPECT_TRUE(distinct.count(member["userid"].str())) << member["userid"].str();
    }
    for (const auto& id : state.users.userIds()) EXPECT_TRUE(distinct.count(id)) << id;
    EXPECT_GE(distinct.size(), 45u);
}

struct BrokenCase {
    const char* name;
    const char* users;
    const char* reason;  // part of the error text
};

// WithParamInterface adds only the parameter; TestWithParam would bring in a second testing::Test
// beside the one from DataFolder.
class BrokenUsers : public DataFolder, public testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenUsers, NamesTheFault) {
    // An empty text stands for no file at all, which is the "missing" case.
    if (*GetParam().users) write("users.json", GetParam().users);
    const std::string error = loadError();
    EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
}

// The lambda turns each case's name into the end of the test's name, so names must be distinct and
// hold only letters, digits and underscores. Users are counted from 1 in the messages: the
// repeated id sits in the second entry, hence "user #2 repeats".
INSTANTIATE_TEST_SUITE_P(
    Files, BrokenUsers,
    testing::Values(
        BrokenCase{"missing", "", "cannot read"}, BrokenCase{"notJson", "[{", "not a JSON"},
        BrokenCase{"scalar", "\"text\"", "not a JSON"},
        BrokenCase{"notArray", R"({"userid": "1"})", "not a JSON array"},
        BrokenCase{"noPassword", R"([{"userid": "1", "username": "u"}])", "user #1 has no text \"password\""},
        BrokenCase{"numberValue", R"([{"userid": "1", "username": "u", "password": "pppppp", "point": 3}])",
                   "\"point\" is not a string"},
        BrokenCase{"repeatedId",
                   R"([{"userid": "1", "username": "u", "password": "pppppp"},
                                  {"userid": "1", "username": "v", "password": "pppppp"}])",
                   "user #2 repeats"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DataFolder, ClassesMustBeAList) {
    // A valid user list leaves classes.json as the one fault to report.
    write("users.json", "[]");
    write("classes.json", "{}");
    EXPECT_NE(loadError().find("classes.json is not a JSON array"), std::string::npos);
}

TEST(UserDirectory, NewAccountsTakeTheNextIdAndHaveEveryKey) {
    UserDirectory users;
    std::string error;
    ASSERT_TRUE(users.load(core::Value::array({core::Value::dictionary(
                               {{"userid", "1500"}, {"username", "a"}, {"password", "pppppp"}})}),
                           &error));
    // The highest id loaded is 1500, so the new account gets 1501 and the next one 1502. A login
    // name that is an address goes into "email", and "mobile" is then empty text.
    const core::Value mail = users.add("x@example.com", "secret", "1");
    EXPECT_EQ(mail["userid"].str(), "1501");
    EXPECT_EQ(mail["email"].str(), "x@example.com");
    EXPECT_EQ(mail["mobile"].str(), "");
    const core::Value phone = users.add("13712345678", "secret", "1");
    EXPECT_EQ(phone["userid"].str(), "1502");
    EXPECT_EQ(phone["mobile"].str(), "13712345678");
    EXPECT_EQ(users.findByLogin("x@example.com"), mail);
    // Both checks belong together: the public record must lack the password, and making it must
    // not take the password out of the account itself.
    EXPECT_FALSE(UserDirectory::publicRecord(phone).contains("password"));
    EXPECT_TRUE(phone.contains("password"));
}

}  // namespace
}  // namespace sample
