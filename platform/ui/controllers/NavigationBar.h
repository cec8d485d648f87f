#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/base/Font.h"
#include "platform/ui/base/Image.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/view/View.h"

namespace ui {

class NavigationItem;
class ImageView;
class Label;

// The bar on top of a navigation stack: 20 points of status bar, then 44 of bar showing the top
// screen's item — its title (or title view) in the middle, its left and right items at the
// sides, and a default back button when the item has no left item of its own. A title too long
// for the middle takes the room between the side items, then a smaller font, before it is cut.
class NavigationBar : public View {
  public:
    static constexpr double kHeight = 64;
    static constexpr double kStatusBarHeight = 20;
    static constexpr double kBarHeight = 44;
    static constexpr double kSideMargin = 8;
    static constexpr Color kDefaultBarColor{0.97, 0.97, 0.97, 1};

    struct TitleTextAttributes {
        Font font = Font::boldSystemFont(17);
        Color color = Color::black();
    };

    NavigationBar();
    ~NavigationBar() override;
    std::string className() const override { return "NavigationBar"; }

    const ImagePtr& backgroundImage() const { return backgroundImage_; }
    void setBackgroundImage(ImagePtr image);
    Color tintColor() const { return tint_; }
    void setTintColor(Color color);
    std::optional<Color> barTintColor() const { return barTint_; }
    void setBarTintColor(std::optional<Color> color);
    const TitleTextAttributes& titleTextAttributes() const { return titleAttributes_; }
    void setTitleTextAttributes(TitleTextAttributes attributes);

    // Shows a screen's item (null: nothing). With a back title, an item without a left item
    // gets a back button that calls onBack.
    void showItem(NavigationItem* item, std::optional<std::string> backTitle, std::function<void()> onBack);
    NavigationItem* topItem() const { return item_; }

    // What shows now (null when nothing does).
    View* leftView() const { return left_.get(); }
    View* rightView() const { return right_.get(); }
    View* titleView() const { return title_.get(); }

    void layoutSubviews() override;
    // The hairline along the bottom edge (a background image draws its own).
    void drawContent(QPainter& painter) const override;

  protected:
    void didCreate() override;

  private:
    void rebuild();
    ViewPtr viewForItem(const BarButtonItemPtr& item) const;
    void place(const ViewPtr& view);

    NavigationItem* item_ = nullptr;
    std::optional<std::string> backTitle_;
    std::function<void()> onBack_;
    ImagePtr backgroundImage_;
    Color tint_ = Color::rgb255(0, 122, 255);
    std::optional<Color> barTint_;
    TitleTextAttributes titleAttributes_;
    std::shared_ptr<ImageView> background_;
    std::shared_ptr<Label> titleLabel_;
    BarButtonItemPtr backItem_;
    ViewPtr left_;
    ViewPtr right_;
    ViewPtr title_;
};

}  // namespace ui
