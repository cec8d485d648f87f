#pragma once

#include "platform/core/Value.h"

// Setters that ignore a missing value. The targets are shared values, so they are taken by
// handle and edited in place. (Reading a string or a null as a list or dictionary already answers
// an empty collection: core::Value's size(), at() and get() never fail.)
namespace help {

// Replaces the text of a shared string; a null (or any non-string) argument leaves it unchanged.
void setString1(core::Value target, const core::Value& text);

// Appends the object unless it is null.
void addObject1(core::Value array, const core::Value& object);

// Sets the member only when both the object and the key are present; the key may be a string
// or a number (written as its text).
void setObject1(core::Value dictionary, const core::Value& object, const core::Value& key);

// Null empties the dictionary; a dictionary replaces its contents; anything else is ignored.
void setDictionary1(core::Value dictionary, const core::Value& other);

}  // namespace help
