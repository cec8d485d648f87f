#pragma once

#include <string>

#include "platform/core/Value.h"
#include "tests/support/LoopbackServer.h"

// Records and replies of the posts screens' tests, as the server sends them.
namespace postsamples {

// The signed-in parent of the tests, of class "12".
inline constexpr const char* kParentId = "7";
core::Value parent();
// A user of the education office ("usertype" "4").
core::Value educationUser();

// {"code":"200","message":"","<member>": value}.
testsupport::Reply okWith(const std::string& member, const core::Value& value);
// A create that succeeded: {"code":"200","message":"","result":{"id": id}}.
testsupport::Reply created(const std::string& id);
// {"code": code, "message": message}.
testsupport::Reply refused(const std::string& code, const std::string& message);

// A reply row on that floor by that user (text "第N条回复"), with n pictures at the paths.
core::Value replyRow(int floor, const std::string& userid, int pictures = 0);
// A page of replies with floors first .. first + count - 1, every fifth by the parent.
core::Value replyPage(int first, int count);

// A PNG of that size, served by the server at the path (its address answered).
std::string servePicture(testsupport::LoopbackServer& server, const std::string& path, int width, int height);

}  // namespace postsamples
