#pragma once

#include <memory>

#include "platform/ui/view/View.h"

namespace ui {

class ViewController;
class Window;

// A screen as the view layer sees it: the owner of a root view, told of its layout passes and
// next in the responder chain after it, and what a window shows, told when it appears and
// offered the keys nothing in the window took. The view controllers are the one kind; the view
// layer knows them only through this.
class ViewOwner : public Responder {
  public:
    virtual ViewController* asViewController() = 0;
    virtual ViewPtr view() = 0;
    virtual bool isViewLoaded() const = 0;
    virtual void viewWillLayoutSubviews() {}
    virtual void viewDidLayoutSubviews() {}
    virtual void beginAppearance(bool appearing, bool animated) = 0;
    virtual void endAppearance() = 0;
    // A key that nothing in the window took, for the screens in front and the way back. True
    // when taken.
    virtual bool windowKeyPressed(Window& window, const KeyPress& press) = 0;
};

using ViewOwnerPtr = std::shared_ptr<ViewOwner>;

}  // namespace ui
