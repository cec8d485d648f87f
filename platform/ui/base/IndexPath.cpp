/*
 * Writes an index path as text, section first: {0, 3}.
 */
#include "platform/ui/base/IndexPath.h"

namespace ui {

std::string IndexPath::description() const {
    return "{" + std::to_string(section) + ", " + std::to_string(row) + "}";
}

}  // namespace ui
