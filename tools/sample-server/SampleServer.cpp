/*
 * Runs the HTTP side of the sample server: it binds a port, loads the data, and routes requests to
 * the operations or to stored files, pages, map tiles and reverse geocoding. Call bind before
 * loadData, because the data receives the bound port in its addresses, and run after both. API
 * requests, loading and the file lookups share one SampleState, guarded by stateMutex_. An API
 * call leaves its log details in calls_, under logMutex_, for the logger that runs once the
 * response is done. runMutex_ settles a stop that races with run.
 */
#include "tools/sample-server/SampleServer.h"

#include <httplib.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <thread>

#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "tools/sample-server/HttpRequestReader.h"
#include "tools/sample-server/MapTileArt.h"
#include "tools/sample-server/Operations.h"
#include "tools/sample-server/Reply.h"
#include "tools/sample-server/RequestLog.h"

namespace sample {
namespace {

// 64 shifted by 20 is 67,108,864 bytes, or 64 MiB.
constexpr std::size_t kMaxRequestBytes = std::size_t{64} << 20;
constexpr const char* kJson = "application/json; charset=utf-8";

// The bytes of a stored file or page, or 404 when there is none.
void answerFound(httplib::Response& response, const std::string* body, const std::string& contentType) {
    if (!body) {
        response.status = 404;
        return;
    }
    // Keeps a browser from guessing a type other than the one sent, since the bytes may come from
    // an upload.
    response.set_header("X-Content-Type-Options", "nosniff");
    // The response takes its own copy, so body has to last only for this call.
    response.set_content(*body, contentType.c_str());
}

// A Host header is echoed into addresses; anything beyond a plain host and port is ignored.
bool isPlainHost(std::string_view host) {
    // A missing header arrives as an empty string and is refused here, which makes baseUrlFor fall
    // back to the bound address.
    if (host.empty() || host.size() > 255) return false;
    for (char c : host) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '.' || c == '-' || c == ':' || c == '[' || c == ']';
        if (!ok) return false;
    }
    return true;
}

}  // namespace

// The routes capture this, so they stay valid only as long as this object stays at its address.
SampleServer::SampleServer() : http_(std::make_unique<httplib::Server>()), operations_(allOperations()) {
    routeRequests();
}

SampleServer::~SampleServer() {
    stop();
}

// Port 0 lets the system choose a free port, and port_ then holds the real one for baseUrl.
// Listening starts only in run.
bool SampleServer::bind(const std::string& host, int port, std::string* error) {
    host_ = host;
    if (port == 0) {
        port_ = http_->bind_to_any_port(host);
        if (port_ > 0) return true;
    } else if (http_->bind_to_port(host, port)) {
        port_ = port;
        return true;
    }
    *error = "cannot listen on " + host + ":" + std::to_string(port);
    return false;
}

bool SampleServer::loadData(const std::filesystem::path& folder, std::string* error) {
    std::lock_guard lock(stateMutex_);
    // Loading goes into a fresh state, so a failed load leaves the present one untouched. The
    // callbacks and joins are moved over only after success, since replacing state_ would drop
    // them otherwise.
    SampleState loaded;
    if (!loaded.load(folder, baseUrl(), error)) return false;
    loaded.onNewUser = std::move(state_.onNewUser);
    loaded.afterChange = std::move(state_.afterChange);
    // How the head teachers answer is set before the data comes.
    loaded.joins = std::move(state_.joins);
    state_ = std::move(loaded);
    return true;
}

void SampleServer::run() {
    {
        // Checking for a stop and marking the entry happen under one lock, so stop either prevents
        // the loop or knows that it has to wait for it.
        std::lock_guard lock(runMutex_);
        if (stopRequested_) return;
        runEntered_ = true;
    }
    http_->listen_after_bind();
    // Also reached when listening fails at once; without this flag stop would wait forever for a
    // loop that never runs.
    runFinished_ = true;
}

// May be called before, during or after run, and more than once. Before run it only leaves the
// request, which makes a later run return at once; a stopped server therefore can't be started
// again.
void SampleServer::stop() {
    {
        std::lock_guard lock(runMutex_);
        stopRequested_ = true;
        if (!runEntered_) return;
    }
    // The library ignores a stop that comes before its loop has started.
    while (!http_->is_running() && !runFinished_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The wait also ends when run has already returned, and then there is nothing left to stop.
    if (http_->is_running()) http_->stop();
}

std::string SampleServer::baseUrl() const {
    // The wildcard address is one to listen on, not one to connect to, so the loopback address
    // stands in for it.
    const std::string host = host_ == "0.0.0.0" || host_.empty() ? "127.0.0.1" : host_;
    return "http://" + host + ":" + std::to_string(port_);
}

std::string SampleServer::baseUrlFor(const httplib::Request& request) const {
    const std::string host = request.get_header_value("Host");
    // A client that reached the server by another name or a forwarded port gets addresses that
    // work from where it is.
    return isPlainHost(host) ? "http://" + host : baseUrl();
}

void SampleServer::routeRequests() {
    http_->set_payload_max_length(kMaxRequestBytes);
    // An idle kept-alive connection occupies a worker thread, so it is dropped after two seconds.
    http_->set_keep_alive_timeout(2);
    // Taking a ContentReader leaves the body unread until the handler asks for it, so readRequest
    // has to consume it.
    http_->Post(std::string(kApiPath),
                [this](const httplib::Request& request, httplib::Response& response,
                       const httplib::ContentReader& reader) { answerApi(request, response, reader); });
    // A pattern must match the whole path and its character class has no slash, so the captured
    // name is a single segment.
    http_->Get(R"(/talvo/upload/([A-Za-z0-9._-]+))",
               [this](const auto& request, auto& response) { answerUpload(request, response); });
    http_->Get(R"(/talvo/files/([A-Za-z0-9._-]+))",
               [this](const auto& request, auto& response) { answerSharedFile(request, response); });
    http_->Get(R"(/talvo/html/([A-Za-z0-9._-]+\.html))",
               [this](const auto& request, auto& response) { answerPage(request, response); });
    // The digit limits keep the later conversions in range: the largest number is 9,999,999, so
    // stoi and stol can't throw.
    http_->Get(R"(/map/tiles/(\d{1,2})/(\d{1,7})/(\d{1,7})\.png)",
               [this](const auto& request, auto& response) { answerTile(request, response); });
    http_->Get("/map/reverse",
               [this](const auto& request, auto& response) { answerReverse(request, response); });
    http_->set_error_handler([this](const auto& request, auto& response) { answerError(request, response); });
    http_->set_logger([this](const auto& request, const auto& response) { logRequest(request, response); });
}

// Every outcome here leaves as HTTP 200 with the real result in the envelope's code, so the error
// handler doesn't replace the reply.
void SampleServer::answerApi(const httplib::Request& request, httplib::Response& response,
                             const httplib::ContentReader& reader) {
    IncomingRequest incoming;
    core::Value reply;
    if (!readRequest(request, reader, &incoming)) {
        // The library has set 413 for a body beyond the limit.
        const bool tooLarge = response.status == 413;
        reply = failure(tooLarge ? code::kTooLarge : code::kBadRequest,
                        tooLarge ? "请求内容过大" : "请求格式错误");
    } else if (!incoming.form.isValidUtf8()) {
        reply = failure(code::kBadRequest, "请求含有无效的字符");
    } else {
        OperationContext context{incoming.form, incoming.parts, state_, baseUrlFor(request)};
        std::lock_guard lock(stateMutex_);
        // Comes before the dispatch, under the same lock, so the operation already sees the joins
        // that are due.
        state_.acceptDueJoins();
        const std::string acttype = incoming.form.get("acttype");
        reply = operations_.dispatch(acttype, context);
        if (!operations_.contains(acttype)) core::debugLog(unknownOperationLine(acttype));
        // Runs after each dispatched operation, including one that changed nothing or failed, and
        // still holds stateMutex_, so the callback must not wait for another request.
        if (state_.afterChange) state_.afterChange(state_);
    }
    std::vector<std::string> keys = incoming.form.keys();
    // A file part is logged by its field and file name, as in "photo[a.png]".
    for (const auto& part : incoming.parts) keys.push_back(part.field + "[" + part.fileName + "]");
    {
        std::lock_guard lock(logMutex_);
        // The request's address links this entry to logRequest, which gets the same object. It
        // must be removed there, since a later request may reuse the address.
        calls_[&request] = Call{incoming.form.get("acttype"), std::move(keys), replyCode(reply)};
    }
    response.status = 200;
    response.set_content(core::json::write(reply), kJson);
}

void SampleServer::answerUpload(const httplib::Request& request, httplib::Response& response) {
    const auto file =
        withState([&](SampleState& state) { return state.uploads.find(request.matches[1].str()); });
    answerFound(response, file ? file->bytes.get() : nullptr, file ? file->contentType : std::string());
}

void SampleServer::answerSharedFile(const httplib::Request& request, httplib::Response& response) {
    // The library answers a Range request from the whole body, so downloads can resume.
    const auto file =
        withState([&](SampleState& state) { return state.sharedFiles.serve(request.matches[1].str()); });
    answerFound(response, file ? file->bytes.get() : nullptr, file ? file->contentType : std::string());
}

void SampleServer::answerPage(const httplib::Request& request, httplib::Response& response) {
    const auto page =
        withState([&](SampleState& state) { return state.pages.find(request.matches[1].str()); });
    answerFound(response, page ? &*page : nullptr, "text/html; charset=utf-8");
}

void SampleServer::answerTile(const httplib::Request& request, httplib::Response& response) {
    const auto png = MapTileArt::png(std::stoi(request.matches[1].str()), std::stol(request.matches[2].str()),
                                     std::stol(request.matches[3].str()));
    // Set only for a tile that exists, so a 404 isn't kept for the 86,400 seconds, one day.
    if (png) response.set_header("Cache-Control", "max-age=86400");
    answerFound(response, png ? &*png : nullptr, "image/png");
}

void SampleServer::answerReverse(const httplib::Request& request, httplib::Response& response) {
    // As Nominatim: a coordinate that is not one is a 400 with an error object.
    const auto degrees = [&](const char* key, double limit) -> std::optional<double> {
        if (!request.has_param(key)) return std::nullopt;
        const std::string text = request.get_param_value(key);
        char* end = nullptr;
        const double value = std::strtod(text.c_str(), &end);
        // The whole text has to be a number: "12x" stops at the x, and empty text would otherwise
        // pass as 0. strtod also accepts "nan" and "inf", hence the finite check. The limits
        // themselves are allowed, so a latitude of 90 passes and 90.5 doesn't.
        if (text.empty() || *end != '\0' || !std::isfinite(value) || std::fabs(value) > limit)
            return std::nullopt;
        return value;
    };
    const auto lat = degrees("lat", 90), lon = degrees("lon", 180);
    core::Value reply;
    if (!lat || !lon) {
        response.status = 400;
        reply = core::Value::dictionary();
        reply.set("error", "Parameter 'lat' or 'lon' is not a coordinate");
    } else {
        reply = withState([&](SampleState& state) { return state.places.reverse(*lat, *lon); });
    }
    response.set_content(core::json::write(reply), kJson);
}

void SampleServer::answerError(const httplib::Request& request, httplib::Response& response) {
    // The app reads every answer of its endpoint as a reply envelope, errors included.
    if (request.path == kApiPath) {
        // The HTTP status stays and is repeated as the envelope's code; a GET on this path, for
        // example, has no route and gives "404" in both.
        const std::string status = std::to_string(response.status);
        const bool tooLarge = response.status == 413;
        response.set_content(core::json::write(failure(status, tooLarge ? "请求内容过大" : "请求格式错误")),
                             kJson);
        return;
    }
    // An answer that says itself what went wrong (reverse geocoding's error object) stays.
    if (!response.body.empty()) return;
    const std::string text = response.status == 404 ? "404 Not Found" : std::to_string(response.status);
    response.set_content(text, "text/plain; charset=utf-8");
}

void SampleServer::logRequest(const httplib::Request& request, const httplib::Response& response) {
    // Without an entry in calls_ the line shows the HTTP status as its code; with one, the
    // envelope's code, which may be "404" while HTTP says 200.
    Call call{"", {}, std::to_string(response.status)};
    {
        // Only requests that reached an operation have a call; the others were refused before.
        std::lock_guard lock(logMutex_);
        const auto it = calls_.find(&request);
        if (it != calls_.end()) {
            // Moved out and erased under the lock, so the line itself is written without holding
            // up other requests.
            call = std::move(it->second);
            calls_.erase(it);
        }
    }
    core::debugLog(requestLogLine(std::chrono::system_clock::now(), request.method, request.path,
                                  call.acttype, call.keys, call.code));
}

}  // namespace sample
