/*
 * Packs a colour into 32 bits, alpha highest, with each component clamped and rounded: 0.5 becomes
 * 128.
 */
#include "platform/ui/base/Color.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {
uint32_t channel(double v) {
    return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
}
}  // namespace

uint32_t Color::argb32() const {
    return channel(a) << 24 | channel(r) << 16 | channel(g) << 8 | channel(b);
}

}  // namespace ui
