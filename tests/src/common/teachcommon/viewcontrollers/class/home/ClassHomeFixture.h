#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Value.h"
#include "platform/ui/controllers/NavigationController.h"
#include "src/common/teachcommon/viewcontrollers/class/home/classViewController.h"
#include "tests/src/common/controllers/ScreenFixture.h"

// The shared screen fixture with the class tab at the root of a navigation stack, a parent
// signed in as the test says, and stand-ins (which note what they were opened with) for the
// screens the class tab opens by class name.
class ClassHomeFixture : public ScreenFixture {
  protected:
    void SetUp() override;
    void TearDown() override;

    // A parent of class 101 whose record says `joinclass`; without a mobile number when empty.
    static void signIn(const std::string& joinclass, const std::string& mobile = "13800000001");

    // A feed row; rows of one page are told apart by their id.
    static core::Value row(int id, const std::string& type = "1");
    // `count` rows with ids from `first`.
    static core::Value page(int count, int first = 1);
    static testsupport::Reply feed(const core::Value& rows, const std::string& classname = "三年级二班");
    static testsupport::Reply refused(const std::string& message);

    // The adverts and this first feed page answered, the tab shown and its requests settled.
    void openClassTab(const core::Value& firstPage = page(20));
    // The tab's table laid out and its header and footer in place.
    void layOut();
    // A drag up from the bottom of the feed that starts the pull-up.
    void pullUp();

    std::shared_ptr<classViewController> tab;
    std::shared_ptr<ui::NavigationController> nav;
};
