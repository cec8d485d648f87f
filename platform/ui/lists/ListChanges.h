#pragma once

#include <optional>
#include <set>
#include <vector>

#include "platform/ui/base/IndexPath.h"

namespace ui {

// One batch of changes to a list's rows (or items) and sections, as a data source announces
// them: deletions and reloads by the old positions, insertions by the new ones. Says where a
// row that stays ends up, in time proportional to the changes, not to the list.
struct ListChanges {
    std::set<long> deletedSections, insertedSections, reloadedSections;
    std::set<IndexPath> deletedRows, insertedRows, reloadedRows;

    bool empty() const;
    // The new index of an old section; none when it was deleted.
    std::optional<long> newSection(long oldSection) const;
    // The new path of an old row; none when the row or its section was deleted or its
    // section reloaded. A reloaded row keeps its new path.
    std::optional<IndexPath> newPath(const IndexPath& oldPath) const;
    // The new paths of old ones that stay, in order.
    std::vector<IndexPath> follow(const std::vector<IndexPath>& oldPaths) const;
    long deletedRowsIn(long oldSection) const;
    long insertedRowsIn(long newSection) const;
};

}  // namespace ui
