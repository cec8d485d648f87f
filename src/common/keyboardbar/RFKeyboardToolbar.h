#pragma once

#include <memory>
#include <vector>

#include "platform/ui/controls/TextField.h"
#include "platform/ui/controls/TextView.h"
#include "platform/ui/lists/ScrollView.h"
#include "platform/ui/view/View.h"
#include "src/common/keyboardbar/RFToolbarButton.h"

// The 40-point white strip above the keyboard with its buttons at the right end, below a grey
// hairline. Installed as a text input's accessory view; the keyboard stretches it to the
// window's width.
class RFKeyboardToolbar : public ui::View {
  public:
    static constexpr double kHeight = 40;

    explicit RFKeyboardToolbar(std::vector<std::shared_ptr<RFToolbarButton>> buttons);
    std::string className() const override { return "RFKeyboardToolbar"; }

    // A bar with a close button serving the input.
    static void addCancleToTextView(const std::shared_ptr<ui::TextView>& view);
    static void addCancleToTextField(const std::shared_ptr<ui::TextField>& field);
    static void addToTextView(const std::shared_ptr<ui::TextView>& view,
                              std::vector<std::shared_ptr<RFToolbarButton>> buttons);
    static void addToTextField(const std::shared_ptr<ui::TextField>& field,
                               std::vector<std::shared_ptr<RFToolbarButton>> buttons);

    const std::vector<std::shared_ptr<RFToolbarButton>>& buttonsToAdd() const { return buttons_; }
    ui::View* toolbarView() const { return toolbarView_.get(); }
    ui::View* topBorder() const { return topBorder_.get(); }
    ui::ScrollView* scrollView() const { return scrollView_.get(); }

    void layoutSubviews() override;

  protected:
    void didCreate() override;

  private:
    ui::ViewPtr inputAccessoryView();
    std::shared_ptr<ui::ScrollView> fakeToolbar();

    std::vector<std::shared_ptr<RFToolbarButton>> buttons_;
    ui::ViewPtr toolbarView_;
    ui::ViewPtr topBorder_;
    std::shared_ptr<ui::ScrollView> scrollView_;
};
