#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/net/FormRequest.h"
#include "platform/net/ReplyBody.h"
#include "platform/net/Transfer.h"

namespace net {

// A request whose whole reply body is handed over at the end (form posts, plain GETs), read as
// it arrives into one buffer that the completion gets without a copy; a body beyond
// maxBodyBytes aborts the exchange.
class BufferedTransfer : public Transfer {
  public:
    struct Spec {
        std::string method = "GET";
        std::string url;
        std::vector<std::pair<std::string, std::string>> headers;
        std::string body;
    };
    BufferedTransfer(Spec spec, FormRequest::Completion completion, FormRequest::FailureHandler failure);

    QNetworkReply* send(QNetworkAccessManager& manager) override;
    void dataArrived(QNetworkReply& reply) override;
    void replied(QNetworkReply& reply, int httpStatus) override;
    void failed(const Failure& failure) override;

  private:
    Spec spec_;
    ReplyBody body_;  // read as it arrives, so its size is known before it is all in memory
    bool lengthKnown_ = false;
    FormRequest::Completion completion_;
    FormRequest::FailureHandler failure_;
};

}  // namespace net
