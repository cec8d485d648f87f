#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/Value.h"
#include "platform/net/FormRequest.h"

// One form post to the application server: the caller's fields, then "acttype", "regsource",
// "keystr" and (when somebody is logged in) "userid". Completion and failure both end in the
// one result handler: the body bytes, or nothing when the exchange failed.
class ZPRequest : public net::FormRequest {
  public:
    // The body comes by value, handed on from the network without a copy.
    using ResultHandler = std::function<void(std::optional<net::ReplyBody> body)>;
    static constexpr double kTimeoutSeconds = 25;  // silence
    // However steadily a reply trickles in, the user learns of a failure within a minute (an
    // upload with photos and a movie gets longer); a reply is a page of rows, never megabytes.
    static constexpr double kTotalSeconds = 60;
    static constexpr double kUploadTotalSeconds = 600;
    static constexpr long long kMaxReplyBytes = 4LL << 20;

    static std::shared_ptr<ZPRequest> requestWithUrl(const std::string& url, const core::Value& values,
                                                     ResultHandler result);

    // Sets the common fields with the replacing rule, so each goes last.
    void setActtype(const std::string& actType);

    const ResultHandler& resultHandler() const { return resultHandler_; }

    // The logged-in user's id at the moment a request is built; the login state installs it (the
    // gateway itself knows nothing of users).
    using UserIdSource = std::function<std::string()>;
    static void setUserIdSource(UserIdSource source);

    // "keystr": the MD5 of the configured salt.
    static std::string keystr();

    explicit ZPRequest(std::string url) : net::FormRequest(std::move(url)) {}

  private:
    void deliver(std::optional<net::ReplyBody> body);
    ResultHandler resultHandler_;
    bool delivered_ = false;
};
