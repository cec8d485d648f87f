#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/chat/ChatError.h"

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;
class QObject;

namespace chat {

// The chat's own HTTP transfers: files put to upload slots and fetched from their addresses,
// on the main thread. Each has a size limit, a silence time-out and a total time limit; a
// redirect may not leave the address's origin. A download streams to its file a piece at a
// time (the network layer holds no more than a small buffer), ends at its size limit, and
// takes no compressed body it would have to inflate. Destroying it cancels everything and
// calls nothing back.
struct ChatHttpLimits {
    int silenceSeconds = 60;
    int totalSeconds = 15 * 60;
};

class ChatHttp {
  public:
    using Limits = ChatHttpLimits;
    using Done = std::function<void(const std::optional<ChatError>& error)>;

    explicit ChatHttp(Limits limits = {});
    ~ChatHttp();

    // Servers are trusted as the system trusts them and, when given, as this file of PEM
    // certificates says (the chat server's own authority).
    void setTrustedCertificates(const std::string& pemFile);

    // PUTs the file with the given headers (only those an upload slot may set are sent).
    void put(const std::string& url, const std::string& path, const std::string& contentType,
             const std::vector<std::pair<std::string, std::string>>& headers, Done done);
    // GETs into `destination` through a temporary file beside it; more than `maxBytes` fails
    // (1019), as soon as the server announces it or the bytes pass it.
    void get(const std::string& url, const std::string& destination, long long maxBytes,
             std::function<void(double progress)> progress, Done done);

    // The size the server announces for the file at the address (a HEAD request): -1 when it
    // does not say, or the request fails.
    void size(const std::string& url, std::function<void(long long bytes)> done);

    int inFlight() const { return static_cast<int>(running_.size()); }

  private:
    struct Transfer;
    void trust(QNetworkRequest& request) const;
    void watch(QNetworkReply* reply, std::shared_ptr<Transfer> transfer);
    // Writes what has come of a download to its file, a piece at a time; the error that ends it.
    std::optional<ChatError> drain(QNetworkReply* reply, Transfer* transfer = nullptr);
    void finish(QNetworkReply* reply, const std::optional<ChatError>& error);

    Limits limits_;
    std::string trustedCertificates_;
    std::unique_ptr<QObject> context_;
    std::unique_ptr<QNetworkAccessManager> network_;
    std::map<QNetworkReply*, std::shared_ptr<Transfer>> running_;
};

}  // namespace chat
