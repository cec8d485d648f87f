#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/view/View.h"

namespace ui {

// An item of a navigation bar: a title, an image (by name) or a view of the screen's own
// (the custom view, shown as it is). The bar makes a button for a title or an image item;
// a custom view's own controls do the work.
class BarButtonItem {
  public:
    using Action = std::function<void()>;

    BarButtonItem() = default;
    static std::shared_ptr<BarButtonItem> withTitle(std::string title, Action action = {});
    static std::shared_ptr<BarButtonItem> withImage(std::string imageName, Action action = {});
    static std::shared_ptr<BarButtonItem> withCustomView(ViewPtr view);

    const std::string& title() const { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }
    const std::string& imageName() const { return imageName_; }
    void setImageName(std::string name) { imageName_ = std::move(name); }
    const ViewPtr& customView() const { return customView_; }
    void setCustomView(ViewPtr view) { customView_ = std::move(view); }
    const Action& action() const { return action_; }
    void setAction(Action action) { action_ = std::move(action); }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    long tag() const { return tag_; }
    void setTag(long tag) { tag_ = tag; }

    // Runs the action when enabled (what the bar's button does on a tap).
    void trigger() const;

  private:
    std::string title_;
    std::string imageName_;
    ViewPtr customView_;
    Action action_;
    bool enabled_ = true;
    long tag_ = 0;
};

using BarButtonItemPtr = std::shared_ptr<BarButtonItem>;

}  // namespace ui
