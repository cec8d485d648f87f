#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/net/FormRequest.h"

namespace net {

// The shared HTTP client on QtNetwork: runs at most maxConcurrent() requests at once (four),
// the rest queued in order; keeps cookies; no proxy. Callbacks run on the main thread.
// A time-out counts silence: any traffic on the request restarts it (downloads allow 60
// seconds); besides it, every request has a limit on its total time and on the size of its
// reply, each failing the request when passed. Redirects are followed unless they lead from
// https to http, and a request that carries a form (a POST) follows them only within its own
// origin. A client that is destroyed drops the callbacks of what it still had.
class HttpClient {
  public:
    static HttpClient& shared();

    void enqueue(std::shared_ptr<FormRequest> request);

    // The limits of a GET or a download besides the silence time-out.
    struct Limits {
        double totalSeconds;
        long long maxBytes;
    };
    static constexpr Limits kGetLimits{60, 16LL << 20};        // pictures
    static constexpr Limits kDownloadLimits{3600, 2LL << 30};  // files the user asked for

    using GetCompletion = FormRequest::Completion;
    // A plain GET (images, pages). Also goes through the queue.
    void get(const std::string& url, double timeoutSeconds, GetCompletion done,
             FormRequest::FailureHandler failed, Limits limits = kGetLimits);

    // Downloads to `destination` through `destination + ".download"`; when that temporary file
    // exists from an earlier try, asks for the rest with a Range request and appends. The file
    // is renamed into place only when complete. progress(received, total) may be called often.
    struct DownloadHandlers {
        std::function<void(long long received, long long total)> progress;
        std::function<void()> finished;
        FormRequest::FailureHandler failed;
    };
    // Returns an id that cancelDownload takes.
    long download(const std::string& url, const std::string& destination, DownloadHandlers handlers);
    // The same through a temporary file of the caller's choosing (one per file, say, so that a
    // later try resumes it whatever the destination is then).
    long download(const std::string& url, const std::string& destination, const std::string& temporary,
                  DownloadHandlers handlers);
    void cancelDownload(long id);

    int maxConcurrent() const { return 4; }
    int running() const;
    int queued() const;
    // Requests running or queued (for the automation driver's idle).
    int inFlight() const { return running() + queued(); }

    // Tests shorten time-outs: every request's time-out is capped at this many seconds when set.
    void setTimeoutCapForTesting(double seconds);
    // The same for the limit on a request's total time.
    void setTotalTimeCapForTesting(double seconds);

    // Drops every request, running or queued, without calling back, and frees what they held;
    // the app calls it on the way out, while Qt still runs. Nothing is sent afterwards.
    void close();

    HttpClient();
    ~HttpClient();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace net
