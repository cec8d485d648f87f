/*
 * Turns a dictionary of values into a form post and funnels both outcomes into a single call of
 * the result handler. requestWithUrl copies the values, sets the limits and wires the callbacks;
 * setActtype then adds the common fields; deliver runs when the exchange ends. The user id comes
 * from a process-wide function that must be installed beforehand, or none is added.
 */
#include "src/common/net/ZPRequest.h"

#include "platform/core/Json.h"
#include "src/common/help/AppConfig.h"
#include "src/common/help/StringCategories.h"

namespace {

ZPRequest::UserIdSource& userIdSource() {
    static ZPRequest::UserIdSource source;
    return source;
}

// A form value's text; nothing for a null.
std::optional<std::string> formText(const core::Value& value) {
    switch (value.type()) {
        case core::Value::Type::Null:
            return std::nullopt;
        case core::Value::Type::String:
            return value.str();
        case core::Value::Type::Bool:
            return std::string(value.toBool() ? "1" : "0");
        case core::Value::Type::Number:
            return value.description();
        case core::Value::Type::Array:
        case core::Value::Type::Dictionary:
            // Nested values travel as JSON text inside one form field.
            return core::json::write(value);
    }
    return std::nullopt;
}

}  // namespace

std::shared_ptr<ZPRequest> ZPRequest::requestWithUrl(const std::string& url, const core::Value& values,
                                                     ResultHandler result) {
    auto request = std::make_shared<ZPRequest>(url);
    for (const auto& [key, value] : values.members()) {
        // A null value leaves its field out of the form altogether, instead of sending it empty.
        if (auto text = formText(value)) request->setPostValue(std::string(key), *text);
    }
    request->setTimeoutSeconds(kTimeoutSeconds);
    request->setTotalTimeoutSeconds(kTotalSeconds);
    request->setMaxReplyBytes(kMaxReplyBytes);
    request->resultHandler_ = std::move(result);
    // The client holds the request until one of these has run, so `this` outlives them.
    ZPRequest* self = request.get();
    // The request owns these callbacks, so capturing a shared pointer would make it own itself.
    // The integer argument is ignored: a completed exchange delivers its body whatever that number
    // is.
    request->onCompletion([self](int, net::ReplyBody body) { self->deliver(std::move(body)); });
    request->onFailure([self](const net::Failure&) { self->deliver(std::nullopt); });
    return request;
}

void ZPRequest::setActtype(const std::string& actType) {
    setPostValue("acttype", actType);
    setPostValue("regsource", "2");
    setPostValue("keystr", keystr());
    // The source may be unset, and calling an empty std::function would throw, hence the test.
    std::string userid = userIdSource() ? userIdSource()() : std::string();
    if (!userid.empty()) setPostValue("userid", userid);
}

void ZPRequest::setUserIdSource(UserIdSource source) {
    userIdSource() = std::move(source);
}

std::string ZPRequest::keystr() {
    return help::md5(AppConfig::shared().requestSalt);
}

void ZPRequest::deliver(std::optional<net::ReplyBody> body) {
    if (delivered_ || !resultHandler_) return;
    // Set before the handler runs, so a repeated or nested call ends at the test above.
    delivered_ = true;
    // Let go of what the handler holds once it has run.
    ResultHandler handler = std::move(resultHandler_);
    // A moved-from std::function is in an unspecified state, so it is emptied explicitly.
    resultHandler_ = nullptr;
    handler(std::move(body));
}
