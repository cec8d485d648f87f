#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/core/Value.h"
#include "platform/ui/controls/Button.h"
#include "src/common/views/PictureCell.h"

// A row of the file manager: the file's picture, its name and details, and at the right the
// download button. The name and details end a gap before the button, so a long name ends in
// "…" instead of running under it.
class FileRowCell : public PictureCell {
  public:
    // onButton gets the row whose button was pressed.
    FileRowCell(const std::string& identifier, std::function<void(long row)> onButton);
    std::string className() const override { return "FileRowCell"; }

    // The row's file: name, size and date, picture, and whether it was downloaded.
    void fill(long row, const core::Value& file);

    ui::Button& button() const { return *button_; }

    void layoutSubviews() override;

  protected:
    void didCreate() override;

  private:
    std::function<void(long row)> onButton_;
    std::shared_ptr<ui::Button> button_;
    long row_ = -1;
};
