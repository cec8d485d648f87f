/*
 * Builds the reply envelope as a dictionary; the form with a result starts from the plain success
 * and adds one key, so a reply without a result has no "result" member at all.
 */
#include "tools/sample-server/Reply.h"

namespace sample {

core::Value success(std::string_view message) {
    return core::Value::dictionary({{"code", code::kOk}, {"message", message}});
}

core::Value success(std::string_view message, core::Value result) {
    core::Value reply = success(message);
    reply.set("result", std::move(result));
    return reply;
}

core::Value failure(std::string_view code, std::string_view message) {
    return core::Value::dictionary({{"code", code}, {"message", message}});
}

std::string replyCode(const core::Value& reply) {
    return reply.get("code").toString();
}

}  // namespace sample
