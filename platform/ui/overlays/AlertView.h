#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/base/DelegateLifetime.h"
#include "platform/ui/view/View.h"

namespace ui {

class AlertView;
class Button;
class Label;
class Window;

class AlertViewDelegate : public virtual DelegateLifetime {
  public:
    virtual void clickedButtonAtIndex(AlertView& /*alert*/, long /*index*/) {}
    virtual void didDismissWithButtonIndex(AlertView& /*alert*/, long /*index*/) {}
};

// A modal message with buttons over the dimmed window: the cancel button (when given) at
// index 0, then the other buttons in order. A press tells the delegate (held weakly: a delegate
// that has gone is not called) and the click handler, then the alert goes. While shown it
// is an overlay of the key window, which keeps it alive.
class AlertView : public View {
  public:
    AlertView(std::string title, std::string message, std::string cancelButtonTitle = {},
              std::vector<std::string> otherButtonTitles = {});
    std::string className() const override { return "AlertView"; }

    // View::create<AlertView>(...) with a delegate, as screens make them.
    static std::shared_ptr<AlertView> make(std::string title, std::string message,
                                           AlertViewDelegate* delegate, std::string cancelButtonTitle,
                                           std::vector<std::string> otherButtonTitles = {});

    const std::string& title() const { return title_; }
    void setTitle(std::string title);
    const std::string& message() const { return message_; }
    void setMessage(std::string message);

    long addButtonWithTitle(const std::string& title);
    long numberOfButtons() const { return static_cast<long>(titles_.size()); }
    std::string buttonTitleAtIndex(long index) const;
    long cancelButtonIndex() const { return cancelIndex_; }
    long firstOtherButtonIndex() const;
    // The button's view while shown, else null.
    View* buttonViewAtIndex(long index) const;

    void setDelegate(AlertViewDelegate* delegate) { delegate_.reset(delegate); }
    AlertViewDelegate* delegate() const { return delegate_.get(); }
    // Called with the index after the delegate; for callers without a delegate class.
    void setClickHandler(std::function<void(long)> handler) { clickHandler_ = std::move(handler); }

    void show();
    bool isVisible() const { return visible_; }
    // What a tap on the button does: delegate and handler told, then the alert goes.
    void pressButton(long index);
    // Goes without telling of a click (the delegate hears of the dismissal only).
    void dismissWithClickedButtonIndex(long index, bool animated);

    void layoutSubviews() override;
    // Return and Escape press buttons (see ButtonKeys); while shown it takes every key.
    bool keyPressed(const KeyPress& press) override;

    // The alerts shown now, oldest first (also those shown while no window was key).
    static std::vector<std::shared_ptr<AlertView>> visibleAlerts();

    // Shared with action sheets: the overlay dims and covers the window (or says why it
    // cannot), and the rounded box that holds the buttons.
    static void coverWindow(const ViewPtr& overlay, Window* window);
    static ViewPtr makeBox(double cornerRadius);
    // Drops the overlay's old content and dims it.
    static void clearOverlay(View& overlay);

    // A button as alerts and sheets show them: a title in the system blue (or `color`).
    static std::shared_ptr<Button> makeButton(const std::string& title, bool bold,
                                              std::function<void()> action,
                                              Color color = Color::rgb255(0, 122, 255));

  private:
    void build();

    std::string title_;
    std::string message_;
    std::vector<std::string> titles_;
    long cancelIndex_ = -1;
    WeakDelegate<AlertViewDelegate> delegate_;
    std::function<void(long)> clickHandler_;
    bool visible_ = false;
    ViewPtr box_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<Label> messageLabel_;
    std::vector<ViewPtr> buttons_;
    std::vector<ViewPtr> separators_;
};

}  // namespace ui
