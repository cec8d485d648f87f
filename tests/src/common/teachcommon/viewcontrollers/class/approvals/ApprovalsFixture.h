#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Value.h"
#include "platform/ui/controllers/NavigationController.h"
#include "tests/src/common/controllers/ScreenFixture.h"

// The shared screen fixture with a parent signed in and a stand-in of the me tab at the root of
// a navigation stack, the approval screens pushed on it; replies scripted as the server's.
class ApprovalsFixture : public ScreenFixture {
  protected:
    void SetUp() override;
    void TearDown() override;

    static testsupport::Reply refused(const std::string& message);
    // An application row as the lists get it.
    static core::Value application(const std::string& id, const std::string& status = "1",
                                   const std::string& content = "周五请假一天",
                                   const std::string& typeName = "请假");
    // A page of `count` applications with ids from `first`.
    static core::Value page(int count, int first = 1);
    static core::Value types(int count);
    static core::Value approvers(const std::vector<std::string>& names);
    // The "getapproveinfo" reply of an application with those approvers.
    static testsupport::Reply record(const std::string& id,
                                     const core::Value& userlist = core::Value::array(),
                                     const std::string& content = "");

    // Pushes the screen, finishes the animation and waits until its requests have been answered.
    void push(const ui::ViewControllerPtr& screen);
    // Taps the cell of that row (in the middle of its title, clear of any button).
    void tapRow(ui::TableView& table, long section, long row);
    // The screen on top of the stack.
    template <typename T>
    std::shared_ptr<T> top() const {
        return nav->viewControllers().empty() ? nullptr
                                              : std::dynamic_pointer_cast<T>(nav->viewControllers().back());
    }
    // Pops the top screen as its back button does.
    void goBack();

    std::shared_ptr<ui::NavigationController> nav;
};
