/*
 * Sends one request and collects its reply in memory. dataArrived moves bytes into body_ while
 * they stay within the limit, and the exchange ends in replied or failed; each of these takes its
 * own handler and clears the other, so at most one of them is called.
 */
#include "platform/net/BufferedTransfer.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace net {

BufferedTransfer::BufferedTransfer(Spec spec, FormRequest::Completion completion,
                                   FormRequest::FailureHandler failure)
    : spec_(std::move(spec)), completion_(std::move(completion)), failure_(std::move(failure)) {}

QNetworkReply* BufferedTransfer::send(QNetworkAccessManager& manager) {
    // A refused address leaves its reason in abortReason and returns no reply.
    if ((abortReason = refusal(spec_.url))) return nullptr;
    QNetworkRequest request(QUrl(QString::fromStdString(spec_.url)));
    for (const auto& [name, value] : spec_.headers) {
        request.setRawHeader(QByteArray::fromStdString(name), QByteArray::fromStdString(value));
    }
    const QByteArray verb = QByteArray::fromStdString(spec_.method);
    const QByteArray body = QByteArray::fromStdString(spec_.body);
    if (verb == "GET") return manager.get(request);
    // post() rather than a custom verb, so redirects get the usual treatment of a POST.
    if (verb == "POST") return manager.post(request, body);
    return manager.sendCustomRequest(request, verb, body);
}

void BufferedTransfer::dataArrived(QNetworkReply& reply) {
    if (abortReason) return;
    if (!lengthKnown_) {
        lengthKnown_ = true;
        const QVariant length = reply.header(QNetworkRequest::ContentLengthHeader);
        // The announced length is passed on only if it is within the limit, so an oversized header
        // value never reaches the buffer.
        if (length.isValid() && withinLimit(length.toLongLong())) body_.expect(length.toLongLong());
    }
    // Bytes still waiting are counted before they are read, so the excess is not copied into
    // body_.
    if (!withinLimit(static_cast<qint64>(body_.size()) + reply.bytesAvailable())) {
        // Set before abort(), which can signal the end of the reply before it returns.
        abortReason = tooLarge();
        reply.abort();
        return;
    }
    body_.readFrom(reply);
}

void BufferedTransfer::replied(QNetworkReply& reply, int httpStatus) {
    // Takes in whatever is still unread; this last part can also break the limit.
    dataArrived(reply);
    if (abortReason) return failed(*abortReason);
    auto completion = std::move(completion_);
    failure_ = nullptr;
    body_.finish();
    // An error status such as 404 arrives here too, with its body, and not in the failure handler.
    if (completion) completion(httpStatus, std::move(body_));
}

void BufferedTransfer::failed(const Failure& failure) {
    auto handler = std::move(failure_);
    completion_ = nullptr;
    if (handler) handler(failure);
}

}  // namespace net
