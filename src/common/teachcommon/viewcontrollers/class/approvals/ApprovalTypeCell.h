#pragma once

#include <memory>
#include <string>

#include "platform/core/Value.h"
#include "platform/ui/lists/table/TableView.h"
#include "src/common/views/PictureCell.h"

// The row of an application type in the choosers: a 25-point icon loaded from the type's
// address at the left, the title right of it, a disclosure indicator.
namespace ApprovalTypeCell {

// A reused or new row with that title colour and font size.
std::shared_ptr<PictureCell> dequeue(ui::TableView& table, const std::string& identifier,
                                     ui::Color titleColor, int fontSize);
// Sets the title and the icon (none for an empty address).
void fill(PictureCell& cell, const std::string& title, const core::Value& imagepath);

}  // namespace ApprovalTypeCell
