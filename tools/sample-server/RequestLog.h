#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace sample {

// One line per request for the console:
//   2026-12-12 14:41:26 POST /talvo/api/v2.zel acttype=userlogin keys=usertype,username code=200
// Values are never logged (passwords travel in forms). Control characters and bytes of text that
// is not UTF-8 become "?", so a crafted path cannot forge further lines; long fields are cut.
std::string requestLogLine(std::chrono::system_clock::time_point when, std::string_view method,
                           std::string_view path, std::string_view acttype,
                           const std::vector<std::string>& keys, std::string_view code);

// The line for a request whose operation the server does not have, so that a run can tell the
// app asked for something the sample server cannot answer:
//   unknown operation: getsomething
std::string unknownOperationLine(std::string_view acttype);

}  // namespace sample
