#pragma once

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/base/IndexPath.h"
#include "platform/ui/lists/ListChanges.h"

namespace ui {

// The cells a table or a collection shows, by row: which rows have one, which cell is which
// row's, and the moves a scroll or a change of the rows makes.
template <typename Cell>
class VisibleCells {
  public:
    using CellPtr = std::shared_ptr<Cell>;

    CellPtr at(const IndexPath& path) const {
        auto it = cells_.find(path);
        return it == cells_.end() ? nullptr : it->second;
    }
    bool contains(const IndexPath& path) const { return cells_.count(path) > 0; }
    std::optional<IndexPath> pathOf(const Cell* cell) const {
        for (const auto& [path, c] : cells_)
            if (c.get() == cell) return path;
        return std::nullopt;
    }
    std::vector<CellPtr> cells() const {
        std::vector<CellPtr> out;
        for (const auto& [path, cell] : cells_) out.push_back(cell);
        return out;
    }
    std::vector<IndexPath> paths() const {
        std::vector<IndexPath> out;
        for (const auto& [path, cell] : cells_) out.push_back(path);
        return out;
    }
    const std::map<IndexPath, CellPtr>& byPath() const { return cells_; }

    // Rows in view now (sorted): the cells of rows that left go to `leave(path, cell)`; rows
    // without a cell get one from `make(path)`, then `shown(path, cell)` once it is listed.
    template <typename Leave, typename Make, typename Shown>
    void retile(const std::vector<IndexPath>& wanted, Leave leave, Make make, Shown shown) {
        for (auto it = cells_.begin(); it != cells_.end();) {
            if (std::binary_search(wanted.begin(), wanted.end(), it->first)) {
                ++it;
                continue;
            }
            auto [path, cell] = *it;
            it = cells_.erase(it);
            leave(path, cell);
        }
        for (const auto& path : wanted) {
            if (cells_.count(path)) continue;
            CellPtr cell = make(path);
            cells_[path] = cell;
            shown(path, cell);
        }
    }

    // After a batch of changes: the cells of rows that stay move to their new rows; the
    // others (deleted, reloaded, in a deleted or reloaded section) go to `leave(path, cell)`.
    template <typename Leave>
    void follow(const ListChanges& changes, Leave leave) {
        auto old = std::move(cells_);
        cells_.clear();
        for (auto& [path, cell] : old) {
            auto moved = changes.newPath(path);
            if (moved && !changes.reloadedRows.count(path))
                cells_[*moved] = cell;
            else
                leave(path, cell);
        }
    }

    // Every cell leaves, to `leave(path, cell)`.
    template <typename Leave>
    void clear(Leave leave) {
        auto old = std::move(cells_);
        cells_.clear();
        for (auto& [path, cell] : old) leave(path, cell);
    }

  private:
    std::map<IndexPath, CellPtr> cells_;
};

}  // namespace ui
