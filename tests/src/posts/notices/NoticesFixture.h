#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "src/common/controllers/BasicViewController.h"
#include "tests/src/posts/PostsScreenFixture.h"

// The posts fixture with class "12" the current class, the detail screen
// registered and a stand-in for the notice composer that records the properties it was given.
class NoticesFixture : public PostsScreenFixture {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Shows the screen as the root of the stack and waits for what it asks on its first
    // appearance.
    void show(ui::ViewControllerPtr screen, const std::string& acttype);

    std::shared_ptr<ui::NavigationController> nav;
};
