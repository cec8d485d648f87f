#pragma once

#include <memory>
#include <string>

#include "platform/core/Value.h"
#include "platform/ui/controllers/NavigationController.h"
#include "tests/src/posts/PostsScreenFixture.h"

// The posts fixture with the detail screen registered, stand-ins for the composers (they note
// the properties they were given) and samples of the community's records.
class CommunityFixture : public PostsScreenFixture {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Shows the screen as the root of the stack and waits for what it asks on its first
    // appearance.
    void show(ui::ViewControllerPtr screen, const std::string& acttype);
    // Pushes a screen over the top one and pops it again, so that the top one shows again.
    void visitAndReturn();

    // A forum row of that type ("" for none).
    static core::Value forum(const std::string& id, const std::string& title, const std::string& type = "1");
    // A topic row n by that author.
    static core::Value topic(int n, const std::string& userid);
    // Topics first .. first + count - 1, the second by the signed-in parent.
    static core::Value topicPage(int first, int count);
    // Class-space posts first .. first + count - 1, the third by the signed-in parent.
    static core::Value spacePage(int first, int count);

    std::shared_ptr<ui::NavigationController> nav;
};
