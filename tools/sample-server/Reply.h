#pragma once

#include <string_view>

#include "platform/core/Value.h"

namespace sample {

// The reply envelope: {"code", "message", "result"?}; every scalar is a string. Operations that
// answer members at the top level set them on the envelope themselves.
namespace code {
inline constexpr std::string_view kOk = "200";
inline constexpr std::string_view kBadRequest = "400";    // a field missing or malformed
inline constexpr std::string_view kUnauthorized = "401";  // wrong login or no logged-in user
inline constexpr std::string_view kForbidden = "403";     // not the user's to do
inline constexpr std::string_view kUnknown = "404";       // unknown operation or item
inline constexpr std::string_view kConflict = "409";      // the name is taken
inline constexpr std::string_view kTooLarge = "413";      // upload beyond the server's limits
}  // namespace code

core::Value success(std::string_view message);
core::Value success(std::string_view message, core::Value result);
core::Value failure(std::string_view code, std::string_view message);

// The reply's "code", or "" when the reply has none.
std::string replyCode(const core::Value& reply);

}  // namespace sample
