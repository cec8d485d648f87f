#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/base/DelegateLifetime.h"
#include "platform/ui/view/View.h"

namespace ui {

class ActionSheet;
class Label;

class ActionSheetDelegate : public virtual DelegateLifetime {
  public:
    virtual void clickedButtonAtIndex(ActionSheet& /*sheet*/, long /*index*/) {}
    virtual void didDismissWithButtonIndex(ActionSheet& /*sheet*/, long /*index*/) {}
};

enum class ActionSheetStyle { Automatic, Default, BlackTranslucent, BlackOpaque };

// Choices that rise from the bottom of the dimmed window. Indexes as the phone numbered them:
// the destructive button (when given) first, then the other buttons, then the cancel button
// last. A press tells the delegate (held weakly) and the click handler, then the sheet goes;
// a tap on the dimmed backdrop counts as the cancel button.
class ActionSheet : public View {
  public:
    ActionSheet(std::string title, std::string cancelButtonTitle = {},
                std::string destructiveButtonTitle = {}, std::vector<std::string> otherButtonTitles = {});
    std::string className() const override { return "ActionSheet"; }

    static std::shared_ptr<ActionSheet> make(std::string title, ActionSheetDelegate* delegate,
                                             std::string cancelButtonTitle,
                                             std::string destructiveButtonTitle,
                                             std::vector<std::string> otherButtonTitles = {});

    const std::string& title() const { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }
    ActionSheetStyle style() const { return style_; }
    void setStyle(ActionSheetStyle style) { style_ = style; }

    // Added buttons go before the cancel button, which stays last.
    long addButtonWithTitle(const std::string& title);
    long numberOfButtons() const { return static_cast<long>(titles_.size()); }
    std::string buttonTitleAtIndex(long index) const;
    long cancelButtonIndex() const;
    long destructiveButtonIndex() const { return hasDestructive_ ? 0 : -1; }
    long firstOtherButtonIndex() const;
    View* buttonViewAtIndex(long index) const;

    void setDelegate(ActionSheetDelegate* delegate) { delegate_.reset(delegate); }
    ActionSheetDelegate* delegate() const { return delegate_.get(); }
    void setClickHandler(std::function<void(long)> handler) { clickHandler_ = std::move(handler); }

    // Shows over the window of the view (the key window when it has none).
    void showInView(View* view);
    bool isVisible() const { return visible_; }
    void pressButton(long index);
    void dismissWithClickedButtonIndex(long index, bool animated);

    void layoutSubviews() override;
    // Return and Escape press buttons (see ButtonKeys); while shown it takes every key.
    bool keyPressed(const KeyPress& press) override;
    void touchesBegan(Point) override {}
    void touchesEnded(Point p) override;

    static std::vector<std::shared_ptr<ActionSheet>> visibleSheets();

  private:
    void build();

    std::string title_;
    std::vector<std::string> titles_;
    bool hasDestructive_ = false;
    bool hasCancel_ = false;
    ActionSheetStyle style_ = ActionSheetStyle::Automatic;
    WeakDelegate<ActionSheetDelegate> delegate_;
    std::function<void(long)> clickHandler_;
    bool visible_ = false;
    ViewPtr group_;
    ViewPtr cancelGroup_;
    std::shared_ptr<Label> titleLabel_;
    std::vector<ViewPtr> buttons_;
};

}  // namespace ui
