#pragma once

#include <memory>
#include <string>

#include "platform/ui/view/View.h"

namespace ui {

class Label;

// The standard view of a section title: grey bar with the title in a plain list, the title in
// small grey capitals above (or below) a group in a grouped one.
class TableViewHeaderFooterView : public View {
  public:
    explicit TableViewHeaderFooterView(bool grouped = false);
    std::string className() const override { return "TableViewHeaderFooterView"; }

    Label* textLabel() const { return label_.get(); }
    void setText(const std::string& text);
    std::string automationText() const override;

    void layoutSubviews() override;

  protected:
    void didCreate() override;

  private:
    bool grouped_;
    std::shared_ptr<Label> label_;
};

}  // namespace ui
