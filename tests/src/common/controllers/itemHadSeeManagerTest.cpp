/*
 * Checks that itemHadSeeManager keeps seen marks in UserDefaults per class and type, and that
 * marking or asking needs a signed-in user and non-empty keys. Both tests work on the shared
 * manager, so each sets its own user and active class first.
 */
#include "src/common/controllers/itemHadSeeManager.h"

#include <gtest/gtest.h>

#include "platform/core/UserDefaults.h"
#include "tests/src/common/net/GatewayFixture.h"

namespace {

class ItemHadSeeManagerTest : public GatewayFixture {
  protected:
    itemHadSeeManager& seen = itemHadSeeManager::shared();
};

TEST_F(ItemHadSeeManagerTest, MarksArePerClass) {
    logInAs("42");
    seen.setActiveClass("12");
    seen.itemHadSeen("itemtypegonggao42", "7");
    EXPECT_TRUE(seen.isItemHadSeen("itemtypegonggao42", "7"));
    EXPECT_FALSE(seen.isItemHadSeen("itemtypekongjian42", "7"));
    EXPECT_FALSE(seen.isItemHadSeen("itemtypegonggao42", "8"));
    // The storage key joins class id and type with an underscore, and its dictionary maps each
    // seen item id to "1".
    EXPECT_EQ(core::UserDefaults::standard().objectForKey("12_itemtypegonggao42"),
              core::Value::dictionary({{"7", "1"}}));

    seen.setActiveClass("13");
    EXPECT_EQ(seen.getTypeKey("itemtypegonggao42"), "13_itemtypegonggao42");
    EXPECT_FALSE(seen.isItemHadSeen("itemtypegonggao42", "7"));
    seen.setActiveClass("");
    EXPECT_EQ(seen.activeClass(), "13") << "an empty id keeps the class";
    seen.setActiveClass("12");
    EXPECT_TRUE(seen.isItemHadSeen("itemtypegonggao42", "7"));
}

TEST_F(ItemHadSeeManagerTest, NothingWhileLoggedOutOrForEmptyKeys) {
    logInAs("42");
    seen.setActiveClass("20");
    seen.itemHadSeen("", "1");
    seen.itemHadSeen("k", "");
    seen.itemHadSeen("k", core::Value());
    EXPECT_TRUE(core::UserDefaults::standard().objectForKey("20_k").isNull());
    // An empty type under class 20 would have been stored as "20_", so this key must be missing
    // too.
    EXPECT_TRUE(core::UserDefaults::standard().objectForKey("20_").isNull());
    EXPECT_FALSE(seen.isItemHadSeen("", "1"));

    seen.itemHadSeen("k", "1");
    logOutQuietly();
    EXPECT_FALSE(seen.isItemHadSeen("k", "1")) << "logged out";
    // Has no effect while nobody is signed in; the check after the next sign-in shows it was not
    // kept for later.
    seen.itemHadSeen("k", "2");
    logInAs("42");
    EXPECT_TRUE(seen.isItemHadSeen("k", "1")) << "log-out keeps the marks";
    EXPECT_FALSE(seen.isItemHadSeen("k", "2"));
}

}  // namespace
