#pragma once

#include <QTemporaryDir>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Value.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/lists/collection/CollectionView.h"
#include "tests/src/common/controllers/ScreenFixture.h"

// The shared screen fixture with parent 1001 of class 101 signed in and its class the current
// one, and the me tab at the root of a navigation stack (its "时光相册" opens the time albums);
// album and photo rows as the server sends them.
class AlbumsFixture : public ScreenFixture {
  protected:
    void SetUp() override;
    void TearDown() override;

    static core::Value album(const std::string& id, const std::string& title, int count = 3);
    static core::Value albums(int count);
    static core::Value photo(int id, const std::string& content = "春游合影");
    static core::Value photos(int count, int first = 1);
    static testsupport::Reply refused(const std::string& message);

    // Pushes the screen and waits until its requests are answered.
    void push(const ui::ViewControllerPtr& screen);
    void goBack();
    // The screen on top of the stack.
    template <typename T>
    std::shared_ptr<T> top() const {
        return nav->viewControllers().empty() ? nullptr
                                              : std::dynamic_pointer_cast<T>(nav->viewControllers().back());
    }
    // A finger's tap on the item.
    void tapItem(ui::CollectionView& grid, long index);
    // Pictures of the photo library: `count` drawn files, newest first in that order.
    std::vector<std::string> libraryPictures(int count);

    std::shared_ptr<ui::NavigationController> nav;
    QTemporaryDir pictures;
};
