#pragma once

#include <string>

#include "platform/ui/view/View.h"

namespace ui {

// A screen's entry on a tab bar: title, icons by image name, tag and badge. view() is the
// item's view on the bar once the bar has made it, for screens that draw the item themselves.
class TabBarItem {
  public:
    const std::string& title() const { return title_; }
    void setTitle(std::string title);
    const std::string& imageName() const { return imageName_; }
    void setImageName(std::string name);
    const std::string& selectedImageName() const { return selectedImageName_; }
    void setSelectedImageName(std::string name);
    long tag() const { return tag_; }
    void setTag(long tag) { tag_ = tag; }
    const std::string& badgeValue() const { return badge_; }
    void setBadgeValue(std::string badge);

    View* view() const { return view_.lock().get(); }
    ViewPtr sharedView() const { return view_.lock(); }
    void setView(const ViewPtr& view) { view_ = view; }

    // Set by the bar, to redraw the default content.
    void setChangeHandler(std::function<void()> handler) { changed_ = std::move(handler); }

  private:
    void notify();

    std::string title_;
    std::string imageName_;
    std::string selectedImageName_;
    long tag_ = 0;
    std::string badge_;
    std::weak_ptr<View> view_;
    std::function<void()> changed_;
};

}  // namespace ui
