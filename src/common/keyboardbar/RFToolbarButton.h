#pragma once

#include <memory>
#include <string>

#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/controls/TextView.h"

// A button of the keyboard bar: white, its grey bold 14-point title (titleForButton) with a
// margin, calling buttonTarget on touch-up-inside. It serves one text field or text view, held
// weakly.
class RFToolbarButton : public ui::Button {
  public:
    RFToolbarButton();
    std::string className() const override { return "RFToolbarButton"; }

    virtual std::string titleForButton() const { return {}; }
    virtual void buttonTarget() {}

    std::shared_ptr<ui::TextField> textFied() const { return textField_.lock(); }
    void setTextFied(const std::shared_ptr<ui::TextField>& field) { textField_ = field; }
    std::shared_ptr<ui::TextView> textView() const { return textView_.lock(); }
    void setTextView(const std::shared_ptr<ui::TextView>& view) { textView_ = view; }

    // The last text field and text view that were given a bar.
    static std::shared_ptr<ui::TextField> lastTextField();
    static void setTextFieldForButton(const std::shared_ptr<ui::TextField>& field);
    static std::shared_ptr<ui::TextView> lastTextView();
    static void setTextViewForButton(const std::shared_ptr<ui::TextView>& view);

  protected:
    void didCreate() override;

  private:
    std::weak_ptr<ui::TextField> textField_;
    std::weak_ptr<ui::TextView> textView_;
};
