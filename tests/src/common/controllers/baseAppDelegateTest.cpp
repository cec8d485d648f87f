/*
 * Checks the state the app's screens share through one delegate: the current class id and two
 * unread counts, each with observers. Setting the class id also updates the active class of the
 * opened-items manager and posts a notification, and the first test fixes the order of these
 * steps. The shared delegate can be replaced by a subclass instance, and the tests drop it at the
 * end so that nothing set in one reaches the next.
 */
#include "src/common/controllers/baseAppDelegate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/common/controllers/itemHadSeeManager.h"
#include "tests/src/common/net/GatewayFixture.h"

namespace {

class BaseAppDelegateTest : public GatewayFixture {
  protected:
    void TearDown() override {
        baseAppDelegate::setShared(nullptr);
        GatewayFixture::TearDown();
    }
};

TEST_F(BaseAppDelegateTest, SetClassIDStoresThenPostsThenTellsObservers) {
    auto& delegate = baseAppDelegate::shared();
    std::vector<std::string> events;
    // Both listeners write to one vector, so their relative order shows. This one reads the class
    // id and the active class back during the post, which proves that both were stored before it.
    auto notification = core::NotificationCenter::defaultCenter().addObserver(
        "refreshRedTag", [&](const core::Notification&) {
            events.push_back("refreshRedTag classID=" + delegate.classID() +
                             " active=" + itemHadSeeManager::shared().activeClass());
        });
    auto observation = delegate.observeClassID([&](const std::string& oldValue, const std::string& newValue) {
        events.push_back("observer " + oldValue + "->" + newValue);
    });

    delegate.setClassID("12");
    delegate.setClassID("");
    // For "12" the post comes first and the observer second. For "" the id is already empty at the
    // post, yet the active class still reads 12.
    EXPECT_EQ(events, (std::vector<std::string>{"refreshRedTag classID=12 active=12", "observer ->12",
                                                "refreshRedTag classID= active=12", "observer 12->"}));
    EXPECT_EQ(delegate.classID(), "");
    EXPECT_EQ(itemHadSeeManager::shared().activeClass(), "12")
        << "an empty class keeps the opened-items class";
}

TEST_F(BaseAppDelegateTest, CountsStartUnsetAndTellTheirObservers) {
    auto& delegate = baseAppDelegate::shared();
    EXPECT_FALSE(delegate.countGonggao().has_value());
    EXPECT_FALSE(delegate.countKongjian().has_value());
    std::vector<std::string> heard;
    auto a = delegate.observeCountGonggao(
        [&](const auto&, const auto& now) { heard.push_back("g" + now.value_or("nil")); });
    auto b = delegate.observeCountKongjian(
        [&](const auto&, const auto& now) { heard.push_back("k" + now.value_or("nil")); });
    // Each setter must reach its own observer only, hence the g and k prefixes; nil stands for a
    // count that was unset again.
    delegate.setCountGonggao("3");
    delegate.setCountKongjian("0");
    delegate.setCountGonggao(std::nullopt);
    EXPECT_EQ(heard, (std::vector<std::string>{"g3", "k0", "gnil"}));
    EXPECT_EQ(delegate.countKongjian(), "0");
}

class AppDelegateLike : public baseAppDelegate {
  public:
    int extra = 1;
};

TEST_F(BaseAppDelegateTest, TheAppFrameInstallsItsOwnDelegate) {
    // Ownership passes to the shared slot, so the pointer taken below is borrowed and lasts until
    // TearDown clears that slot.
    baseAppDelegate::setShared(std::make_unique<AppDelegateLike>());
    auto* own = dynamic_cast<AppDelegateLike*>(&baseAppDelegate::shared());
    ASSERT_NE(own, nullptr);
    own->setClassID("5");
    EXPECT_EQ(baseAppDelegate::shared().classID(), "5");
}

}  // namespace
