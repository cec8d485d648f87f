#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/net/ReplyBody.h"

namespace net {

struct FilePart {
    std::string bytes;
    std::string fileName;
    std::string contentType;  // empty: application/octet-stream
    std::string fieldName;
};

// Reasons a request did not get a reply (a reply beyond its size limit is a connection error).
enum class FailureKind { ConnectionError, TimedOut, Cancelled };
struct Failure {
    FailureKind kind;
    std::string description;
};

// A form post: an ordered list of (key, value) pairs, sent URL-encoded, or as
// multipart/form-data once a file part is added (form pairs first, then the files in order).
// Setting a key removes every earlier pair of that key and appends the new one at the end.
//
// Requests run on the shared HttpClient queue (at most four at once, the rest wait in order).
// Exactly one of the completion (any HTTP status, with the body) or the failure callback runs,
// on the main thread. The client keeps the request alive until then.
class FormRequest : public std::enable_shared_from_this<FormRequest> {
  public:
    // The body comes by value: it was read once into storage that is handed over, not copied.
    using Completion = std::function<void(int httpStatus, ReplyBody body)>;
    using FailureHandler = std::function<void(const Failure&)>;

    static std::shared_ptr<FormRequest> create(std::string url);

    void setPostValue(const std::string& key, const std::string& value);
    void addFile(FilePart part);
    const std::vector<std::pair<std::string, std::string>>& postValues() const { return fields_; }
    const std::vector<FilePart>& files() const { return files_; }
    bool isMultipart() const { return !files_.empty(); }

    // Silence: the request fails when nothing moves for this long.
    void setTimeoutSeconds(double seconds) { timeoutSeconds_ = seconds; }
    double timeoutSeconds() const { return timeoutSeconds_; }
    // The whole exchange, sending included, however steadily the bytes come.
    void setTotalTimeoutSeconds(double seconds) { totalTimeoutSeconds_ = seconds; }
    double totalTimeoutSeconds() const { return totalTimeoutSeconds_; }
    // A longer reply fails the request (decompressed bytes count).
    void setMaxReplyBytes(long long bytes) { maxReplyBytes_ = bytes; }
    long long maxReplyBytes() const { return maxReplyBytes_; }
    void setTag(long tag) { tag_ = tag; }
    long tag() const { return tag_; }
    void setKeepAlive(bool keepAlive) { keepAlive_ = keepAlive; }
    bool keepAlive() const { return keepAlive_; }
    const std::string& url() const { return url_; }

    void onCompletion(Completion c) { completion_ = std::move(c); }
    void onFailure(FailureHandler f) { failure_ = std::move(f); }

    // The URL-encoded body: key=value pairs joined by "&", UTF-8 percent-encoded with every
    // reserved character escaped (a space as %20, "+" as %2B).
    std::string urlEncodedBody() const;
    // The multipart body for a boundary, and the content type header that goes with it.
    std::string multipartBody(const std::string& boundary) const;
    static std::string multipartContentType(const std::string& boundary);
    // A random boundary that occurs in none of the keys, values and file bytes.
    std::string uniqueBoundary() const;

    static constexpr const char* kUrlEncodedContentType = "application/x-www-form-urlencoded; charset=utf-8";
    static constexpr const char* kDefaultFileContentType = "application/octet-stream";
    // What goes on the wire: URL-encoded, or multipart with a fresh boundary once a file was added.
    struct EncodedBody {
        std::string contentType;
        std::string bytes;
    };
    EncodedBody encodedBody() const;

    // Queues the request on HttpClient::shared().
    void startAsynchronous();

    explicit FormRequest(std::string url) : url_(std::move(url)) {}

  private:
    friend class HttpClient;
    std::string url_;
    std::vector<std::pair<std::string, std::string>> fields_;
    std::vector<FilePart> files_;
    double timeoutSeconds_ = 60;
    double totalTimeoutSeconds_ = 120;
    long long maxReplyBytes_ = 8LL << 20;
    long tag_ = 0;
    bool keepAlive_ = false;
    Completion completion_;
    FailureHandler failure_;
};

std::string percentEncode(const std::string& text);

}  // namespace net
