#pragma once

#include <QtGlobal>
#include <optional>

#include "platform/net/FormRequest.h"

class QNetworkAccessManager;
class QNetworkReply;

namespace net {

// One exchange on the client's queue: what to send, what to do with the data as it comes, and
// where the single outcome goes. HttpClient runs it; the transfer never sees the queue.
class Transfer {
  public:
    virtual ~Transfer() = default;

    // Sends the request; nullptr (with abortReason set) when it cannot start.
    virtual QNetworkReply* send(QNetworkAccessManager& manager) = 0;
    virtual void dataArrived(QNetworkReply&) {}
    virtual void progressed(QNetworkReply&, qint64 /*received*/, qint64 /*total*/) {}
    // The outcome, exactly one of the two: an HTTP reply (any status) or a failure.
    virtual void replied(QNetworkReply& reply, int httpStatus) = 0;
    virtual void failed(const Failure& failure) = 0;

    long id = 0;
    double timeoutSeconds = 60;
    // Set when the exchange was aborted on purpose (time-out, cancel, a write error); it is
    // reported instead of whatever the network layer says about the abort.
    std::optional<Failure> abortReason;
};

}  // namespace net
