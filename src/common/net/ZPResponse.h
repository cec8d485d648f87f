#pragma once

#include <memory>
#include <string>

#include "platform/core/Value.h"

// One parsed server reply: the whole JSON object as `result` and its top-level texts.
class ZPResponse {
  public:
    std::string code;  // "200" means success
    std::string message;
    std::string signinfo;
    std::string balance;
    std::string title;
    std::string totalcount;
    core::Value result;  // the whole reply object, not only its "result" member

    // A reply object gives a filled response. Anything else (nothing, a list, a "code" or
    // "message" that is not a text) gives a response whose every property is empty, which keeps
    // every caller on its failure path.
    static std::shared_ptr<ZPResponse> responseWith(const core::Value& reply);

    // Empties every property.
    void deallocl();

    // Whether the server answered "200"; no reply at all did not succeed.
    static bool succeeded(const std::shared_ptr<ZPResponse>& response);
    // What a screen shows when a call did not succeed: the server's "message" when it refused
    // with one, else the screen's own text (also for a "200" whose content the screen cannot use).
    static std::string messageOr(const std::shared_ptr<ZPResponse>& response, const std::string& ownText);
};
