#pragma once

#include <memory>
#include <string>

#include "src/common/net/ZPResponse.h"

// How the posts screens read a server reply: it succeeded when its "code" is "200"; when it did
// not, the user reads its "message", or the screen's own text when there is none (or no reply).
class ResponseChecks {
  public:
    static bool succeeded(const std::shared_ptr<ZPResponse>& response);
    static std::string messageOr(const std::shared_ptr<ZPResponse>& response, const char* fallback);
};
