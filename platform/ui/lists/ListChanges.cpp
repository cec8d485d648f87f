/*
 * Maps positions from before a batch of changes to those after it. Deletions are counted in old
 * positions, then insertions are stepped over in new ones; the sets' ascending order makes a
 * single pass enough. Rows go through the section mapping first, since inserted rows are filed
 * under the new section.
 */
#include "platform/ui/lists/ListChanges.h"

#include <iterator>
#include <limits>

namespace ui {

namespace {

// How many paths of the set lie in the section before `row`.
long countBefore(const std::set<IndexPath>& paths, long section, long row) {
    return static_cast<long>(std::distance(paths.lower_bound({section, std::numeric_limits<long>::min()}),
                                           paths.lower_bound({section, row})));
}

long countIn(const std::set<IndexPath>& paths, long section) {
    return countBefore(paths, section, std::numeric_limits<long>::max());
}

}  // namespace

bool ListChanges::empty() const {
    return deletedSections.empty() && insertedSections.empty() && reloadedSections.empty() &&
           deletedRows.empty() && insertedRows.empty() && reloadedRows.empty();
}

std::optional<long> ListChanges::newSection(long oldSection) const {
    if (deletedSections.count(oldSection)) return std::nullopt;
    long s = oldSection - static_cast<long>(std::distance(deletedSections.begin(),
                                                          deletedSections.lower_bound(oldSection)));
    // With section 1 deleted and 0 and 3 inserted, old section 3 becomes 2, then 3 after the
    // insertion at 0, then 4 after the one at 3. Stopping at the first larger index is right
    // because the later ones are larger still.
    for (long inserted : insertedSections) {
        if (inserted > s) break;
        ++s;
    }
    return s;
}

std::optional<IndexPath> ListChanges::newPath(const IndexPath& oldPath) const {
    if (deletedRows.count(oldPath) || reloadedSections.count(oldPath.section)) return std::nullopt;
    auto section = newSection(oldPath.section);
    if (!section) return std::nullopt;
    // Deletions are looked up under the old section and insertions under the new one; mixing them
    // up would shift rows of another section.
    long row = oldPath.row - countBefore(deletedRows, oldPath.section, oldPath.row);
    for (auto it = insertedRows.lower_bound({*section, std::numeric_limits<long>::min()});
         it != insertedRows.end(); ++it) {
        if (it->section != *section || it->row > row) break;
        ++row;
    }
    return IndexPath{*section, row};
}

std::vector<IndexPath> ListChanges::follow(const std::vector<IndexPath>& oldPaths) const {
    std::vector<IndexPath> out;
    for (const auto& path : oldPaths)
        if (auto moved = newPath(path)) out.push_back(*moved);
    return out;
}

// Counts the rows listed singly; deleting a whole section adds nothing here.
long ListChanges::deletedRowsIn(long oldSection) const {
    return countIn(deletedRows, oldSection);
}

long ListChanges::insertedRowsIn(long newSection) const {
    return countIn(insertedRows, newSection);
}

}  // namespace ui
