#pragma once

#include <cstddef>

#include "platform/core/Value.h"

// The value tests every screen reads replies with. None of them ever fails.

// True when the value is absent for the app's purposes: null, anything that is not a string,
// the empty string and the exact text "<null>" (what a null prints as).
bool isEmptyString(const core::Value& value);

// The element at the index, or null. Logs "Type getObject error" when the value is not an
// array and "NSMutableArray getObject error" when the index is out of range.
core::Value objectAtIndexSafe(const core::Value& array, std::size_t index);

// New containers at every depth (so rows can be edited in place without touching the reply);
// scalars come back as the same shared value.
core::Value mutableDeepCopy(const core::Value& value);
