#pragma once

#include <string_view>

#include "platform/core/Value.h"
#include "tools/sample-server/SampleState.h"

namespace sample {

// Whether the user record has joined that class (its "classid", with "joinclass" "1").
bool belongsTo(const core::Value& user, std::string_view classId);

// A class member as rosters list them: "userid", "username" (the member's own name, else the
// account's nickname, else its name) and "headphoto".
core::Value memberRow(const SampleState& state, const core::Value& member);

}  // namespace sample
