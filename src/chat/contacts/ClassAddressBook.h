#pragma once

#include <functional>
#include <string>

#include "platform/core/Value.h"

// "getaddresslist", the members of a class, as the contacts page and the class address book ask
// for them: under the busy overlay, a failure shown with the server's message or "获取通讯录失败".
namespace ClassAddressBook {

inline constexpr const char* kFailureText = "获取通讯录失败";

// Nothing is sent for an empty class id. An answer that `wanted` no longer wants (the class
// changed meanwhile) is dropped whatever it says; otherwise a success hands `done` the members
// (an empty list when the reply has no usable list).
void load(const std::string& classId, std::function<bool()> wanted,
          std::function<void(const core::Value&)> done);

}  // namespace ClassAddressBook
