/*
 * Builds canned replies: a factory starts from a default Reply and sets just the fields that make
 * its case, so the others keep their defaults. delayed() and withHeader() work on a reply already
 * made and so combine with the factories, as in Reply::delayed(50, Reply::empty()).
 */
#include "tests/support/LoopbackServer.h"

namespace testsupport {

Reply Reply::json(const std::string& jsonText) {
    Reply r;
    r.body = jsonText;
    return r;
}

Reply Reply::raw(std::string bytes, std::string contentType) {
    Reply r;
    r.body = std::move(bytes);
    r.contentType = std::move(contentType);
    r.rangeable = true;
    return r;
}

Reply Reply::empty() {
    Reply r;
    r.contentType = "text/plain";
    return r;
}

Reply Reply::httpStatus(int status, std::string body) {
    Reply r;
    r.status = status;
    r.body = std::move(body);
    return r;
}

Reply Reply::delayed(int ms, Reply then) {
    then.delayMs = ms;
    return then;
}

Reply Reply::dripped(std::string body, int intervalMs, std::size_t bytesEachTime) {
    Reply r;
    r.body = std::move(body);
    r.dripIntervalMs = intervalMs;
    r.dripBytes = bytesEachTime;
    return r;
}

Reply Reply::closed() {
    Reply r;
    r.closeConnection = true;
    return r;
}

Reply Reply::droppedAfter(std::string bytes, std::size_t sent, std::string contentType) {
    // Going through raw() makes the dropped reply rangeable too.
    Reply r = raw(std::move(bytes), std::move(contentType));
    r.dropAfter = sent;
    return r;
}

Reply Reply::redirect(const std::string& location, int status) {
    Reply r;
    r.status = status;
    r.contentType = "text/plain";
    r.headers.emplace_back("Location", location);
    return r;
}

// Changes a copy, not the reply it is called on, and appends: a name added twice is there twice,
// in order.
Reply Reply::withHeader(std::string name, std::string value) const {
    Reply r = *this;
    r.headers.emplace_back(std::move(name), std::move(value));
    return r;
}

}  // namespace testsupport
