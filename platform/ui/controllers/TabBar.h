#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/base/Image.h"
#include "platform/ui/view/View.h"

namespace ui {

class ImageView;
class TabBarItem;

// The 49-point bar of a tab bar controller: one item view per screen, side by side in equal
// widths, each a control whose tap is reported with its index. An item view starts with a
// default content (icon, title, badge) that screens may remove and replace with their own.
class TabBar : public View {
  public:
    static constexpr double kHeight = 49;
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    TabBar();
    std::string className() const override { return "TabBar"; }

    // The items of the controller's screens (owned by the screens, which the controller keeps).
    void setItems(std::vector<TabBarItem*> items);
    const std::vector<TabBarItem*>& items() const { return items_; }
    void setSelectedIndex(std::size_t index);
    std::size_t selectedIndex() const { return selected_; }
    View* itemView(std::size_t index) const;
    void setTapHandler(std::function<void(std::size_t)> handler) { onTap_ = std::move(handler); }

    const ImagePtr& backgroundImage() const { return backgroundImage_; }
    void setBackgroundImage(ImagePtr image);
    Color selectedTintColor() const { return selectedTint_; }
    void setSelectedTintColor(Color color);

    void layoutSubviews() override;

  protected:
    void didCreate() override;

  private:
    void refreshItem(std::size_t index);

    std::vector<TabBarItem*> items_;
    std::vector<ViewPtr> itemViews_;
    std::size_t selected_ = npos;
    std::function<void(std::size_t)> onTap_;
    ImagePtr backgroundImage_;
    std::shared_ptr<ImageView> background_;
    Color selectedTint_ = Color::rgb255(0, 122, 255);
};

}  // namespace ui
