/*
 * Checks which account names are accepted and that a name, whatever it holds, becomes one plain
 * file name inside the chat folder.
 */
#include <gtest/gtest.h>

#include "platform/chat/AccountName.h"
#include "platform/chat/ChatStore.h"
#include "platform/core/AppHome.h"

namespace {

using chat::AccountName;

TEST(AccountName, AcceptsTheAppsAccounts) {
    for (const char* name : {"zel", "zel1024", "zel王", "zel_a-b.c"})
        EXPECT_FALSE(AccountName::check(name)) << name;
}

TEST(AccountName, RefusesWhatCannotBeAnAccount) {
    for (const char* name :
         {"", "zel 1", "zel/1", "zel@x", "zel:1", "zel<1>", "zel\n", "zel&amp", "\xff\xfe"}) {
        auto error = AccountName::check(name);
        ASSERT_TRUE(error) << name;
        EXPECT_EQ(error->code, chat::ChatError::InvalidUsername);
    }
    // Length counts too: all 2000 letters are allowed ones, and the name is still refused.
    EXPECT_TRUE(AccountName::check(std::string(2000, 'z')));
}

TEST(AccountName, StoreFilesStayInTheirFolder) {
    EXPECT_EQ(AccountName::fileName("zel12"), "zel12");
    EXPECT_EQ(AccountName::fileName(".."), "%2E%2E");
    EXPECT_EQ(AccountName::fileName("a/b"), "a%2Fb");
    auto path = chat::ChatStore::pathForAccount("../../etc/x");
    auto folder = core::AppHome::library() + "/Chat/";
    // Found at position 0, the folder is the path's beginning. No slash may follow it, so the
    // name's dots and slashes opened no way up or down.
    ASSERT_EQ(path.rfind(folder, 0), 0u);
    EXPECT_EQ(path.find('/', folder.size()), std::string::npos) << path;
}

}  // namespace
