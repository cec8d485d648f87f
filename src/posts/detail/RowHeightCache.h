#pragma once

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

#include "platform/core/Value.h"

// The heights of a list's rows, each measured once for its record. An entry is kept with the
// record it was measured for, so a row that now holds another record is measured again.
class RowHeightCache {
  public:
    using Measure = std::function<double(const core::Value& record)>;

    double height(const core::Value& rows, std::size_t index, const Measure& measure);
    // The row at the index left the list.
    void removeAt(std::size_t index);
    void clear() { entries_.clear(); }

  private:
    std::vector<std::pair<core::Value, double>> entries_;
};
