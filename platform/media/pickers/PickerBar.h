#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/view/View.h"

namespace media {

// The top bar of the pickers: a title in the middle, a button on either side (either may be
// left out), below the status bar.
class PickerBar : public ui::View {
  public:
    static constexpr double kHeight = 64;

    using ui::View::View;
    std::string className() const override { return "PickerBar"; }

    void setTitle(const std::string& title) { title_->setText(title); }
    // An empty title leaves the side without a button.
    void setLeft(const std::string& title, std::function<void()> action);
    void setRight(const std::string& title, std::function<void()> action);
    ui::Button& left() { return *left_; }
    ui::Button& right() { return *right_; }
    ui::Label& titleLabel() { return *title_; }
    void layoutSubviews() override;

  protected:
    void didCreate() override;

  private:
    static void configure(ui::Button& button, const std::string& title, std::function<void()> action);

    std::shared_ptr<ui::Label> title_;
    std::shared_ptr<ui::Button> left_, right_;
    std::shared_ptr<ui::View> line_;
};

}  // namespace media
