#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/EventLoop.h"

namespace testsupport {

struct RecordedPart {
    std::string name, fileName, contentType, bytes;
};

// One request as the server saw it.
struct RecordedRequest {
    std::string method, path, query, body;
    // Header names and values as received (ordered by name; the server's own bookkeeping
    // entries are left out).
    std::vector<std::pair<std::string, std::string>> headers;
    // Ordered fields of an URL-encoded body, decoded; for multipart, the non-file parts in order.
    std::vector<std::pair<std::string, std::string>> form;
    // Multipart parts (files and fields) in order.
    std::vector<RecordedPart> parts;

    // Case-insensitive; "" when absent.
    std::string header(const std::string& name) const;
    // Last value of a form key; "" when absent.
    std::string field(const std::string& key) const;
    // Form keys in order.
    std::vector<std::string> fieldNames() const;
    std::string acttype() const { return field("acttype"); }
};

// What the server answers.
struct Reply {
    int status = 200;
    std::string body;
    std::string contentType = "application/json; charset=utf-8";
    int delayMs = 0;
    bool closeConnection = false;
    // A raw() reply honours "Range: bytes=N-" with 206 and the tail.
    bool rangeable = false;
    // When set, the body goes out dripBytes at a time, one piece per interval, chunked (no
    // length announced).
    int dripIntervalMs = 0;
    std::size_t dripBytes = 1;
    // Announces the whole body, sends this many bytes of it and drops the connection.
    std::optional<std::size_t> dropAfter;
    // Extra response headers (Set-Cookie, Location...).
    std::vector<std::pair<std::string, std::string>> headers;

    static Reply json(const std::string& jsonText);
    static Reply raw(std::string bytes, std::string contentType = "application/octet-stream");
    static Reply empty();
    static Reply httpStatus(int status, std::string body = "");
    // Answers `then` after ms (use a delay past the client's time-out to provoke one).
    static Reply delayed(int ms, Reply then);
    // Sends the body a few bytes every intervalMs: a reply that never falls silent for long.
    static Reply dripped(std::string body, int intervalMs, std::size_t bytesEachTime = 1);
    // Closes the connection without answering.
    static Reply closed();
    // The first `sent` bytes of a body announced whole, then the connection drops (a transfer
    // cut halfway); a request with a Range gets the tail as raw() does.
    static Reply droppedAfter(std::string bytes, std::size_t sent,
                              std::string contentType = "application/octet-stream");
    static Reply redirect(const std::string& location, int status = 302);

    Reply withHeader(std::string name, std::string value) const;
};

// A real HTTP server on 127.0.0.1 at a free port, serving on its own threads and recording
// every request. Replies are chosen in this order: the custom handler, answerPath, the
// acttype answers, the default.
class LoopbackServer {
  public:
    LoopbackServer();
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int port() const;
    // "http://127.0.0.1:<port>"
    std::string baseUrl() const;

    // POSTs whose form field "acttype" matches (URL-encoded or multipart).
    void answer(const std::string& acttype, Reply r);
    // Any method on that path (images, pages); beats acttype.
    void answerPath(const std::string& path, Reply r);
    // One reply per matching request, the last one repeating.
    void answerSequence(const std::string& acttype, std::vector<Reply> replies);
    // Everything else (by default {"code":"404","message":"unknown"}).
    void setDefault(Reply r);
    // Tried first, on a server thread; nullopt falls through to the other rules.
    void setHandler(std::function<std::optional<Reply>(const RecordedRequest&)> h);

    std::vector<RecordedRequest> requests() const;
    std::size_t requestCount() const;
    RecordedRequest lastRequest() const;
    // Runs the Qt event loop until n requests have arrived.
    bool waitForRequests(std::size_t n, int timeoutMs = kWaitLimitMs);
    void clear();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace testsupport
