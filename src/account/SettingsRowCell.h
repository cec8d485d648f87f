#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/Switch.h"
#include "platform/ui/lists/table/TableViewCell.h"

// A row of the settings: the title and its detail, with the cache's size and the reminder
// switch at the right, each shown only on its own row.
class SettingsRowCell : public ui::TableViewCell {
  public:
    // onSwitch hears the reminder switch turned.
    SettingsRowCell(const std::string& identifier, std::function<void(ui::Switch&)> onSwitch);
    std::string className() const override { return "SettingsRowCell"; }

    ui::Label& sizeLabel() const { return *size_; }
    ui::Switch& reminderSwitch() const { return *reminder_; }

  protected:
    void didCreate() override;

  private:
    std::function<void(ui::Switch&)> onSwitch_;
    std::shared_ptr<ui::Label> size_;
    std::shared_ptr<ui::Switch> reminder_;
};
