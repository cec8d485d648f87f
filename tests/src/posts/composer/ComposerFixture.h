#pragma once

#include <memory>
#include <string>

#include "src/common/controllers/BasicViewController.h"
#include "src/posts/composer/newSubjectViewController.h"
#include "tests/src/posts/PostsScreenFixture.h"

// The posts fixture with class "12" current and a stand-in opener at the root of the stack, on
// which each test pushes the composer it tries.
class ComposerFixture : public PostsScreenFixture {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Pushes the composer over the opener and lays it out.
    void push(const std::shared_ptr<newSubjectViewController>& composer);
    // Types into the composer's text view as the keyboard would.
    void typeText(newSubjectViewController& composer, const std::string& text);
    // "添加照片", "从相册中选择", the first `count` photos of the library ticked, "完成"; waits
    // until the picker has handed them over.
    void pickPhotos(newSubjectViewController& composer, int count);
    // Puts that many photos into the composer's strip, as a picker would.
    static void addPhotos(newSubjectViewController& composer, int count);
    // Taps "发 布" (scrolled into view).
    void tapSend(newSubjectViewController& composer);
    // Taps "发 布" and waits until every request it caused has been answered.
    void sendAndSettle(newSubjectViewController& composer);
    bool isOnTop(const ui::ViewController& screen) const { return nav->topViewController() == &screen; }

    std::shared_ptr<ui::NavigationController> nav;
    std::shared_ptr<BasicViewController> opener;
};
