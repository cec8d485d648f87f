#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Value.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/lists/table/TableViewCell.h"
#include "src/posts/composer/PRO_selectAreaTableViewCell.h"

// One place of a notice's publishing range: its name and a button per role (家长, 老师, 管理员,
// as the user's type allows) or, for a teacher, one button with the class's name for the whole
// class. The buttons edit the row's "netarg" string in place.
class selectAreaTableViewCell : public ui::TableViewCell {
  public:
    static constexpr const char* kIdentifier = "selectAreaTableViewCell";

    selectAreaTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier);
    std::string className() const override { return "selectAreaTableViewCell"; }

    // The look of every role button, here and in the range's header: an empty circle that a
    // choice ticks, the title grey and black when chosen.
    static void styleRoleButton(ui::Button& button);

    void setData(const core::Value& row);
    // A role button's action.
    void OK(ui::Button& button);

    PRO_selectAreaTableViewCell* delegate() const { return delegate_.get(); }
    void setDelegate(PRO_selectAreaTableViewCell* delegate) { delegate_.reset(delegate); }
    // The range row shown.
    core::Value data1;

    // For tests and the automation driver.
    const std::vector<std::shared_ptr<ui::Button>>& buttons() const { return _arrayBtn; }
    ui::Label* nameLabel() const { return _labelTitle.get(); }

  protected:
    void didCreate() override;

  private:
    std::vector<std::shared_ptr<ui::Button>> _arrayBtn;
    std::shared_ptr<ui::Label> _labelTitle;
    ui::WeakDelegate<PRO_selectAreaTableViewCell> delegate_;
    std::string usertype_;
};
