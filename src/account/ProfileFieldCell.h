#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/lists/table/TableViewCell.h"

// A row of the profile form: the title, the field beside it, and the points row's "使用"
// button at the right (hidden on the other rows).
class ProfileFieldCell : public ui::TableViewCell {
  public:
    // fieldDelegate hears the field's editing; onUse the "使用" button.
    ProfileFieldCell(const std::string& identifier, ui::TextFieldDelegate* fieldDelegate,
                     std::function<void()> onUse);
    std::string className() const override { return "ProfileFieldCell"; }

    // Shows the use button or not; the field ends where the button begins.
    void showUseButton(bool shown);

    ui::TextField& field() const { return *field_; }
    ui::Button& useButton() const { return *use_; }

  protected:
    void didCreate() override;

  private:
    ui::TextFieldDelegate* fieldDelegate_;
    std::function<void()> onUse_;
    std::shared_ptr<ui::TextField> field_;
    std::shared_ptr<ui::Button> use_;
};
