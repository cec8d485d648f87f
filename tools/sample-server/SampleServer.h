#pragma once

#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "tools/sample-server/OperationTable.h"
#include "tools/sample-server/SampleState.h"

namespace httplib {
class Server;
class ContentReader;
struct Request;
struct Response;
}  // namespace httplib

namespace sample {

// The HTTP side: the API endpoint, uploaded files and web pages, the map's tiles and reverse
// geocoding, one log line per request.
// Use: bind (port 0 picks a free port), loadData (needs the port for addresses in the data),
// run (blocks until stop, which any thread may call).
class SampleServer {
  public:
    static constexpr std::string_view kApiPath = "/talvo/api/v2.zel";

    SampleServer();
    ~SampleServer();
    SampleServer(const SampleServer&) = delete;
    SampleServer& operator=(const SampleServer&) = delete;

    bool bind(const std::string& host, int port, std::string* error);
    bool loadData(const std::filesystem::path& folder, std::string* error);
    void run();
    void stop();

    int port() const { return port_; }
    // "http://127.0.0.1:<port>"
    std::string baseUrl() const;
    // Each is run with the state locked, as the operations are.
    template <typename F>
    auto withState(F&& f) {
        std::lock_guard lock(stateMutex_);
        return f(state_);
    }

  private:
    void routeRequests();
    void answerApi(const httplib::Request& request, httplib::Response& response,
                   const httplib::ContentReader& reader);
    void answerUpload(const httplib::Request& request, httplib::Response& response);
    void answerSharedFile(const httplib::Request& request, httplib::Response& response);
    void answerPage(const httplib::Request& request, httplib::Response& response);
    void answerTile(const httplib::Request& request, httplib::Response& response);
    void answerReverse(const httplib::Request& request, httplib::Response& response);
    void answerError(const httplib::Request& request, httplib::Response& response);
    void logRequest(const httplib::Request& request, const httplib::Response& response);
    std::string baseUrlFor(const httplib::Request& request) const;

    std::unique_ptr<httplib::Server> http_;
    std::string host_;
    int port_ = 0;
    std::mutex stateMutex_;
    SampleState state_;
    OperationTable operations_;
    // What the log line of a request names, from the operation until the line is written.
    struct Call {
        std::string acttype;
        std::vector<std::string> keys;
        std::string code;
    };
    std::mutex logMutex_;
    std::map<const httplib::Request*, Call> calls_;
    std::mutex runMutex_;
    bool runEntered_ = false;
    bool stopRequested_ = false;
    std::atomic<bool> runFinished_{false};
};

}  // namespace sample
