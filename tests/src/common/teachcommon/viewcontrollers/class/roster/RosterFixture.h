#pragma once

#include <memory>
#include <string>

#include "platform/core/Value.h"
#include "platform/ui/controllers/NavigationController.h"
#include "src/common/teachcommon/viewcontrollers/class/roster/signinViewController.h"
#include "tests/src/common/controllers/ScreenFixture.h"

// The shared screen fixture with parent 1001 of class 101 signed in and the current class, a
// notice's screen at the root of a stack; the roster pushed over it.
class RosterFixture : public ScreenFixture {
  protected:
    void SetUp() override;
    void TearDown() override;

    // A roster record of the notice 5301.
    static core::Value person(const std::string& userid, const std::string& status,
                              const std::string& name = "张一凡妈妈");
    static testsupport::Reply roster(const core::Value& records);
    static testsupport::Reply refused(const std::string& message);

    // Pushes the roster of notice 5301 with that count text and waits for its list.
    void open(core::Value count = core::Value("3"));
    // A finger's tap on that tile.
    void tapTile(long index);

    std::shared_ptr<ui::NavigationController> nav;
    std::shared_ptr<signinViewController> screen;
};
