#pragma once

#include <optional>

#include "platform/ui/base/DelegateLifetime.h"
#include "platform/ui/base/IndexPath.h"
#include "platform/ui/lists/table/TableViewCell.h"

// What a segmentTableview asks about its pages: the same questions as a table's, with the page
// number in place of the table.
class PRO_SegmentTableview : public virtual ui::DelegateLifetime {
  public:
    virtual long numberOfRowsInSection(long page, long section) = 0;
    virtual ui::TableViewCellPtr cellForRow(long page, const ui::IndexPath& path) = 0;
    // nullopt: the table's row height.
    virtual std::optional<double> heightForRow(long /*page*/, const ui::IndexPath&) { return std::nullopt; }
    virtual void didSelectRow(long /*page*/, const ui::IndexPath&) {}
    // The page has come into view.
    virtual void tableViewWillShow(long /*page*/) {}
};
