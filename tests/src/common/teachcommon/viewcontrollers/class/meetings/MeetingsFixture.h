/*
 * Gives the meetings tests a signed-in user, a navigation stack and builders for scripted server
 * replies. SetUp prepares the shared user and class before the root screen is created, and
 * TearDown undoes this from the screens down. The builders nest: meeting makes one record, page a
 * run of them, and meetings wraps such an array into a successful reply.
 */
#pragma once

#include <memory>
#include <string>

#include "platform/core/Json.h"
#include "platform/core/Value.h"
#include "platform/ui/controllers/NavigationController.h"
#include "src/common/controllers/BasicViewController.h"
#include "src/common/controllers/baseAppDelegate.h"
#include "src/common/controllers/userInfoManager.h"
#include "tests/src/common/controllers/ScreenFixture.h"
#include "tests/support/EventLoop.h"

// The shared screen fixture with a user of class 101 signed in (a parent unless a test says
// otherwise), class 101 current, a plain screen at the root of a stack, and stand-ins for the
// conversation screen the meetings open.
class MeetingsFixture : public ScreenFixture {
  protected:
    // Reports the class name of the class screen, so code that looks at the name of the stack's
    // root finds what it would in the app.
    struct Root : BasicViewController {
        std::string className() const override { return "classViewController"; }
    };

    void SetUp() override {
        ScreenFixture::SetUp();
        signIn("1");
        baseAppDelegate::shared().setClassID("101");
        standIn({"ChatViewController"});
        nav = showInNavigation(ui::ViewController::create<Root>());
    }
    void TearDown() override {
        // Overlays and screens go before the base fixture is torn down. The class id lives in a
        // shared object and would otherwise carry over into the next test.
        closeOverlays();
        nav.reset();
        baseAppDelegate::shared().setClassID("");
        ScreenFixture::TearDown();
    }

    // The user is 1001 for every user type, so a meeting counts as one's own when its creator is
    // "1001".
    static void signIn(const std::string& usertype) {
        userInfoManager::shared().logIn(core::Value::dictionary(
            {{"userid", "1001"}, {"usertype", usertype}, {"classid", "101"}, {"joinclass", "1"}}));
    }
    // All texts derive from the id: 7 gives the title "家长会 7", the content "内容 7" and the group
    // "pm7". The creator decides the user name as well.
    static core::Value meeting(int id, const std::string& status = "1", const std::string& creator = "2001") {
        const std::string text = std::to_string(id);
        return core::Value::dictionary({{"id", text},
                                        {"userid", creator},
                                        {"username", creator == "1001" ? "小明妈妈" : "刘老师"},
                                        {"title", "家长会 " + text},
                                        {"content", "内容 " + text},
                                        {"datetime", "04-22 19:30"},
                                        {"imagepath", ""},
                                        {"groupid", "pm" + text},
                                        {"status", status}});
    }
    // Ids run on from first, so page(19, 21) holds 21 to 39 and can follow page(20) without
    // duplicates.
    static core::Value page(int count, int first = 1) {
        core::Value rows = core::Value::array();
        for (int i = 0; i < count; ++i) rows.append(meeting(first + i));
        return rows;
    }
    static testsupport::Reply meetings(const core::Value& rows) {
        return ok(core::Value::dictionary({{"meetlist", rows}}));
    }
    static testsupport::Reply refused(const std::string& message) {
        return testsupport::Reply::json(
            core::json::write(core::Value::dictionary({{"code", "500"}, {"message", message}})));
    }
    // Until the server has seen `count` requests of the operation and the app is idle again.
    bool settleRequests(const std::string& acttype, std::size_t count) {
        // The count covers the whole test, not the time since the last call. If the requests never
        // come, the result is false and settle is not run.
        return testsupport::waitUntil([&] { return requestsOf(acttype).size() >= count; }) && settle();
    }

    std::shared_ptr<ui::NavigationController> nav;
};
