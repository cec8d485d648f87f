#pragma once

#include "platform/core/Value.h"

// Setters that ignore a missing value. The targets are shared values, so they are taken by
// handle and edited in place. (Reading a string or a null as a list or dictionary already answers
// an empty collection: core::Value's size(), at() and get() never fail.)
namespace help {

// Null empties the dictionary; a dictionary replaces its contents; anything else is ignored.
void setDictionary1(core::Value dictionary, const core::Value& other);

}  // namespace help
