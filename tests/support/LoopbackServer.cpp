/*
 * Runs an HTTP server on its own threads for tests that drive a client from the Qt thread. A
 * request first passes the pre-routing hook, which marks multipart content types, then reaches
 * Impl::handle, which records it, picks a Reply and sends it whole, in part, slowly or not at all.
 * Tests set replies and read the record from their own thread, so one mutex guards that shared
 * state. The same mutex and a condition variable let the destructor cut short replies that are
 * still waiting.
 */
#include "tests/support/LoopbackServer.h"

#include <httplib.h>

#include <strings.h>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "tests/support/EventLoop.h"
#include "tests/support/RequestBodyParser.h"
#include "tests/support/ServerSockets.h"

namespace testsupport {

namespace {

// The server library parses multipart bodies itself and then hides the raw bytes; a marked
// content type makes it hand the body over untouched, and the mark is taken off again when
// the request is recorded.
const std::string kHiddenMultipart = "x-loopback-raw/";

// The server library puts these entries among the request's headers itself; the client never sent
// them.
bool isBookkeepingHeader(const std::string& name) {
    return name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" || name == "LOCAL_PORT";
}

// "x-loopback-raw/multipart/form-data; boundary=XyZ" becomes "multipart/form-data; boundary=XyZ";
// a value without the mark comes back unchanged.
std::string unmarked(const std::string& value) {
    return value.rfind(kHiddenMultipart, 0) == 0 ? value.substr(kHiddenMultipart.size()) : value;
}

RecordedRequest record(const httplib::Request& req) {
    RecordedRequest r;
    r.method = req.method;
    r.path = req.path;
    // Taken from the raw target, so the query stays percent-encoded: "/nothing?x=1" gives "x=1".
    auto question = req.target.find('?');
    if (question != std::string::npos) r.query = req.target.substr(question + 1);
    r.body = req.body;
    for (const auto& [name, value] : req.headers) {
        if (!isBookkeepingHeader(name)) r.headers.emplace_back(name, unmarked(value));
    }
    // Read from r, not req: only the recorded headers have the mark removed, and with it the
    // prefix test below would not match.
    const std::string contentType = r.header("Content-Type");
    if (contentType.rfind("multipart/form-data", 0) == 0) {
        // A body that does not parse leaves parts and form empty. The request is still recorded,
        // but its acttype() is "" and no acttype answer matches it.
        if (auto parts = parseMultipart(r.body, contentType)) {
            r.parts = std::move(*parts);
            for (const auto& part : r.parts) {
                if (part.fileName.empty()) r.form.emplace_back(part.name, part.bytes);
            }
        }
    } else if (contentType.rfind("application/x-www-form-urlencoded", 0) == 0) {
        r.form = parseUrlEncoded(r.body);
    }
    return r;
}

// "bytes=N-" (or "bytes=N-M"): the first offset, or -1.
long long rangeStart(const std::string& header) {
    const std::string prefix = "bytes=";
    if (header.rfind(prefix, 0) != 0) return -1;
    try {
        std::size_t used = 0;
        long long start = std::stoll(header.substr(prefix.size()), &used);
        // "bytes=4-" reads 4 with one character used, and the "-" is then looked for at index 7.
        // "bytes=-5" reads as -5 and is refused, as is "bytes=4", where nothing follows the
        // number.
        if (start < 0 || header.compare(prefix.size() + used, 1, "-") != 0) return -1;
        return start;
    } catch (...) {
        // stoll throws when there is no number or it does not fit; both count as no range.
        return -1;
    }
}

// A usable range wins over dropAfter, so a client whose transfer was cut can ask for the rest and
// get it.
void fillResponse(const Reply& reply, const RecordedRequest& request, httplib::Response& res) {
    res.status = reply.status;
    for (const auto& [name, value] : reply.headers) res.set_header(name, value);
    const long long start = reply.rangeable && reply.status == 200 ? rangeStart(request.header("Range")) : -1;
    if (start < 0 && reply.dropAfter) {
        const std::size_t sent = std::min(*reply.dropAfter, reply.body.size());
        // The provider runs after the handler has returned, so it holds its own copy of the body.
        // With ten bytes and dropAfter 4, the client is told to expect ten; the first call writes
        // at most four, and the call at offset 4 answers false, which ends the connection.
        res.set_content_provider(
            reply.body.size(), reply.contentType,
            [body = reply.body, sent](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                if (offset >= sent) return false;  // the connection drops here
                sink.write(body.data() + offset, std::min(length, sent - offset));
                return true;
            });
        return;
    }
    if (start < 0) {
        res.set_content(reply.body, reply.contentType);
        return;
    }
    const auto total = static_cast<long long>(reply.body.size());
    // Offsets count from 0, so for ten bytes the last valid start is 9, and 10 already gets a 416.
    if (start >= total) {
        res.status = 416;
        res.set_header("Content-Range", "bytes */" + std::to_string(total));
        res.set_content("", reply.contentType);
        return;
    }
    res.status = 206;
    // The end offset is inclusive, hence total - 1: start 4 of ten bytes gives "bytes 4-9/10".
    res.set_header("Content-Range", "bytes " + std::to_string(start) + "-" + std::to_string(total - 1) + "/" +
                                        std::to_string(total));
    res.set_content(reply.body.substr(static_cast<std::size_t>(start)), reply.contentType);
}

}  // namespace

struct LoopbackServer::Impl {
    httplib::Server server;
    std::thread thread;
    int port = -1;

    // Guards the members below it. The port needs no lock: it is set before the serving thread
    // starts and does not change afterwards.
    mutable std::mutex mutex;
    std::condition_variable wake;
    // Set once, by the destructor; the waits in handle() and drip() end early on it.
    bool stopping = false;
    std::vector<RecordedRequest> requests;
    std::map<std::string, Reply> pathReplies;
    std::map<std::string, std::vector<Reply>> sequences;
    // How many replies of a sequence have been given. It runs on past the end; choose() caps it.
    std::map<std::string, std::size_t> sequenceNext;
    Reply defaultReply = Reply::json(R"({"code":"404","message":"unknown"})");
    std::function<std::optional<Reply>(const RecordedRequest&)> handler;

    // Answers a copy, because a test may replace the stored reply while this one is still being
    // sent.
    Reply choose(const RecordedRequest& request) {
        std::function<std::optional<Reply>(const RecordedRequest&)> custom;
        {
            std::lock_guard lock(mutex);
            // The handler is copied out and called without the lock, so it may call the server's
            // own methods; the mutex is not recursive and would deadlock.
            custom = handler;
        }
        if (custom) {
            if (auto reply = custom(request)) return *reply;
        }
        std::lock_guard lock(mutex);
        if (auto path = pathReplies.find(request.path); path != pathReplies.end()) return path->second;
        if (request.method == "POST") {
            if (auto seq = sequences.find(request.acttype());
                seq != sequences.end() && !seq->second.empty()) {
                auto& next = sequenceNext[seq->first];
                // With two replies the counter runs 0, 1, 2 and the index 0, 1, 1, so the last one
                // repeats. The check above rules out an empty sequence, for which size() - 1 would
                // wrap around.
                const Reply& reply = seq->second[std::min(next, seq->second.size() - 1)];
                ++next;
                return reply;
            }
        }
        return defaultReply;
    }

    // Records before any delay, so waitForRequests() can return while the reply is still held
    // back.
    void handle(const httplib::Request& req, httplib::Response& res) {
        const RecordedRequest request = record(req);
        {
            std::lock_guard lock(mutex);
            requests.push_back(request);
        }
        const Reply reply = choose(request);
        if (reply.delayMs > 0) {
            std::unique_lock lock(mutex);
            // The wait releases the mutex, so other requests are served meanwhile.
            wake.wait_for(lock, std::chrono::milliseconds(reply.delayMs), [this] { return stopping; });
        }
        if (reply.closeConnection) {
            // The client's port is passed too, to end this connection and leave others alone. The
            // 500 only completes the handler; the client does not get it.
            shutdownServerSockets(port, req.remote_port);
            res.status = 500;
            return;
        }
        if (reply.dripIntervalMs > 0) return drip(reply, res);
        fillResponse(reply, request, res);
    }

    // The library calls the provider again and again, with offset the bytes sent so far. Five
    // bytes at two a time go out as 2, 2 and 1, one interval before each, and a further call at
    // offset 5 ends the body. The reply is captured by value because handle() has returned by
    // then.
    void drip(const Reply& reply, httplib::Response& res) {
        res.status = reply.status;
        for (const auto& [name, value] : reply.headers) res.set_header(name, value);
        res.set_chunked_content_provider(
            reply.contentType, [this, reply](std::size_t offset, httplib::DataSink& sink) {
                std::unique_lock lock(mutex);
                if (wake.wait_for(lock, std::chrono::milliseconds(reply.dripIntervalMs),
                                  [this] { return stopping; }))
                    return false;
                // Writing can block on a slow client, which must not hold up the other threads.
                lock.unlock();
                if (offset >= reply.body.size()) {
                    sink.done();
                    return true;
                }
                return sink.write(reply.body.data() + offset,
                                  std::min(reply.dripBytes, reply.body.size() - offset));
            });
    }
};

LoopbackServer::LoopbackServer() : impl_(std::make_unique<Impl>()) {
    auto& server = impl_->server;
    // Delayed replies hold a thread each, and idle keep-alive connections another.
    server.new_task_queue = [] { return new httplib::ThreadPool(32); };
    server.set_pre_routing_handler([](const httplib::Request& req, httplib::Response&) {
        // The request object is the server's own, not a constant; see kHiddenMultipart.
        auto& mutableRequest = const_cast<httplib::Request&>(req);
        mutableRequest.ranges.clear();  // ranges are answered here, only for raw() replies
        for (auto& [name, value] : mutableRequest.headers) {
            if (strcasecmp(name.c_str(), "Content-Type") == 0 && value.rfind("multipart/", 0) == 0) {
                value = kHiddenMultipart + value;
            }
        }
        // Unhandled lets the request go on to the routes below.
        return httplib::Server::HandlerResponse::Unhandled;
    });
    // The raw pointer stays valid because the destructor joins the serving thread before impl_
    // goes.
    auto handler = [impl = impl_.get()](const httplib::Request& req, httplib::Response& res) {
        impl->handle(req, res);
    };
    server.Get(".*", handler);
    server.Post(".*", handler);
    server.Put(".*", handler);
    server.Patch(".*", handler);
    server.Delete(".*", handler);
    server.Options(".*", handler);

    // Binding comes before the thread starts, so the port is known when the constructor returns,
    // and a failure throws with no thread left to join.
    impl_->port = server.bind_to_any_port("127.0.0.1");
    if (impl_->port <= 0) throw std::runtime_error("loopback server: cannot bind 127.0.0.1");
    impl_->thread = std::thread([impl = impl_.get()] { impl->server.listen_after_bind(); });
    // stop() only works on a running server.
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// The order matters: the flag is set under the mutex so that no waiter misses the wake-up, the
// waiting replies are released, the server stops listening, and join() comes last, as it waits for
// all of that.
LoopbackServer::~LoopbackServer() {
    {
        std::lock_guard lock(impl_->mutex);
        impl_->stopping = true;
    }
    impl_->wake.notify_all();
    impl_->server.stop();
    // Connections idling in keep-alive would otherwise hold the threads for seconds.
    shutdownServerSockets(impl_->port);
    impl_->thread.join();
}

int LoopbackServer::port() const {
    return impl_->port;
}

std::string LoopbackServer::baseUrl() const {
    return "http://127.0.0.1:" + std::to_string(impl_->port);
}

void LoopbackServer::answer(const std::string& acttype, Reply r) {
    // A sequence of one repeats its only reply for every match.
    answerSequence(acttype, {std::move(r)});
}

void LoopbackServer::answerPath(const std::string& path, Reply r) {
    std::lock_guard lock(impl_->mutex);
    impl_->pathReplies[path] = std::move(r);
}

void LoopbackServer::answerSequence(const std::string& acttype, std::vector<Reply> replies) {
    std::lock_guard lock(impl_->mutex);
    impl_->sequences[acttype] = std::move(replies);
    // A new sequence starts from its first reply, however far the old one had got.
    impl_->sequenceNext[acttype] = 0;
}

void LoopbackServer::setDefault(Reply r) {
    std::lock_guard lock(impl_->mutex);
    impl_->defaultReply = std::move(r);
}

void LoopbackServer::setHandler(std::function<std::optional<Reply>(const RecordedRequest&)> h) {
    std::lock_guard lock(impl_->mutex);
    impl_->handler = std::move(h);
}

std::vector<RecordedRequest> LoopbackServer::requests() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->requests;
}

std::size_t LoopbackServer::requestCount() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->requests.size();
}

RecordedRequest LoopbackServer::lastRequest() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->requests.empty() ? RecordedRequest{} : impl_->requests.back();
}

bool LoopbackServer::waitForRequests(std::size_t n, int timeoutMs) {
    // The Qt loop runs on the calling thread, so a client living there can send its requests
    // during the wait.
    return waitUntil([&] { return requestCount() >= n; }, timeoutMs);
}

void LoopbackServer::clear() {
    std::lock_guard lock(impl_->mutex);
    // Forgets the recorded requests only: replies stay set and sequences go on from where they
    // were.
    impl_->requests.clear();
}

}  // namespace testsupport
