#pragma once

#include <string>

#include "platform/ui/lists/table/TableViewCell.h"

// A row of the file manager: the system subtitle row, with the file's name and details ending a
// gap before the view of the given tag in the content view (the download button), so a long
// name ends in "…" instead of running under it.
class FileRowCell : public ui::TableViewCell {
  public:
    FileRowCell(std::string reuseIdentifier, long buttonTag);
    std::string className() const override { return "TableViewCell"; }

    void layoutSubviews() override;

  private:
    long buttonTag_;
};
