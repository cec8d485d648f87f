#pragma once

#include <QUrl>
#include <QtGlobal>
#include <optional>
#include <string>

#include "platform/net/FormRequest.h"

class QNetworkAccessManager;
class QNetworkReply;

namespace net {

// One exchange on the client's queue: what to send, what to do with the data as it comes, and
// where the single outcome goes. HttpClient runs it; the transfer never sees the queue.
class Transfer {
  public:
    virtual ~Transfer() = default;

    // The client speaks HTTP only: an address from a reply naming a local file, data or a
    // resource (which the network layer would read as well) never starts. Why it cannot start
    // when it must not, else nothing.
    static std::optional<Failure> refusal(const std::string& url) {
        const QString scheme = QUrl(QString::fromStdString(url)).scheme().toLower();
        if (scheme == "http" || scheme == "https") return std::nullopt;
        return Failure{FailureKind::ConnectionError, "not a web address: " + url};
    }

    // Sends the request; nullptr (with abortReason set) when it cannot start.
    virtual QNetworkReply* send(QNetworkAccessManager& manager) = 0;
    virtual void dataArrived(QNetworkReply&) {}
    virtual void progressed(QNetworkReply&, qint64 /*received*/, qint64 /*total*/) {}
    // The outcome, exactly one of the two: an HTTP reply (any status) or a failure.
    virtual void replied(QNetworkReply& reply, int httpStatus) = 0;
    virtual void failed(const Failure& failure) = 0;

    // False when `bytes` of body would pass the limit (and the exchange is to be aborted).
    bool withinLimit(qint64 bytes) const { return maxBodyBytes < 0 || bytes <= maxBodyBytes; }
    Failure tooLarge() const {
        return {FailureKind::ConnectionError,
                "the reply is larger than " + std::to_string(maxBodyBytes) + " bytes"};
    }

    long id = 0;
    double timeoutSeconds = 60;  // silence
    double totalSeconds = 0;     // the whole exchange; 0: no limit
    qint64 maxBodyBytes = -1;    // -1: no limit
    // A request whose body is a form: redirects may not take it to another origin.
    bool carriesForm = false;
    // Set when the exchange was aborted on purpose (time-out, cancel, a write error); it is
    // reported instead of whatever the network layer says about the abort.
    std::optional<Failure> abortReason;
};

}  // namespace net
