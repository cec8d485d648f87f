#pragma once

#include "platform/core/Utf8.h"

namespace chat {

// A file name as it may be shown and kept loses the controls that change the direction text is
// drawn in (core::withoutDirectionControls).
using core::withoutDirectionControls;

}  // namespace chat
