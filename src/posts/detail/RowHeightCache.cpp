/*
 * Returns a stored row height while the same record object sits at that index, and otherwise
 * measures and stores it.
 */
#include "src/posts/detail/RowHeightCache.h"

double RowHeightCache::height(const core::Value& rows, std::size_t index, const Measure& measure) {
    const core::Value record = rows.at(index);
    if (index < entries_.size() && entries_[index].first.isSameObject(record)) return entries_[index].second;
    if (entries_.size() <= index) entries_.resize(index + 1);
    const double measured = measure(record);
    entries_[index] = {record, measured};
    return measured;
}

void RowHeightCache::removeAt(std::size_t index) {
    // Erasing shifts later entries down, so they still line up with their rows.
    if (index < entries_.size()) entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index));
}
