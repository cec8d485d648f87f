#include "src/common/net/ZPResponse.h"

namespace {

// A member that may be absent; false when it is there but not a text.
bool readText(const core::Value& reply, const char* key, std::string& out) {
    core::Value member = reply.get(key);
    if (member.isNull()) return true;
    if (!member.isString()) return false;
    out = member.text();
    return true;
}

}  // namespace

std::shared_ptr<ZPResponse> ZPResponse::responseWith(const core::Value& reply) {
    auto response = std::make_shared<ZPResponse>();
    if (!reply.isDictionary()) return response;
    ZPResponse& filled = *response;
    if (!readText(reply, "code", filled.code) || !readText(reply, "message", filled.message)) {
        filled = ZPResponse();  // a reply without both says nothing, not half of it
        return response;
    }
    // The others are informational: a member of another kind is read as absent.
    readText(reply, "signinfo", filled.signinfo);
    readText(reply, "balance", filled.balance);
    readText(reply, "title", filled.title);
    readText(reply, "totalcount", filled.totalcount);
    filled.result = reply;
    return response;
}

void ZPResponse::deallocl() {
    *this = ZPResponse();
}

bool ZPResponse::succeeded(const std::shared_ptr<ZPResponse>& response) {
    return response && response->code == "200";
}

std::string ZPResponse::messageOr(const std::shared_ptr<ZPResponse>& response, const std::string& ownText) {
    if (!response || succeeded(response) || response->message.empty()) return ownText;
    return response->message;
}
