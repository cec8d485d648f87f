#pragma once

#include <cstddef>
#include <vector>

#include "tools/sample-server/FormFields.h"

namespace sample {

// The rows of one page that a list operation asks for with "startpage" (from 1) and
// "pagecount" (20 when absent, at most 100). A malformed number counts as absent.
struct PageWindow {
    std::size_t page = 1;
    std::size_t size = 20;

    static PageWindow fromForm(const FormFields& form);

    template <typename T>
    std::vector<T> slice(const std::vector<T>& rows) const {
        const std::size_t first = (page - 1) * size;
        if (first >= rows.size()) return {};
        const std::size_t last = first + size < rows.size() ? first + size : rows.size();
        return std::vector<T>(rows.begin() + static_cast<long>(first),
                              rows.begin() + static_cast<long>(last));
    }
};

}  // namespace sample
