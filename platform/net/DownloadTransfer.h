#pragma once

#include <QFile>
#include <string>

#include "platform/net/HttpClient.h"
#include "platform/net/Transfer.h"

namespace net {

// A download into a temporary file ("<destination>.download" unless told otherwise), resumed
// with a Range request when that file is left from an earlier try, and renamed over the
// destination only once complete.
class DownloadTransfer : public Transfer {
  public:
    DownloadTransfer(std::string url, std::string destination, const std::string& temporary,
                     HttpClient::DownloadHandlers handlers);

    static std::string temporaryPath(const std::string& destination) { return destination + ".download"; }

    QNetworkReply* send(QNetworkAccessManager& manager) override;
    void dataArrived(QNetworkReply& reply) override;
    void progressed(QNetworkReply& reply, qint64 received, qint64 total) override;
    void replied(QNetworkReply& reply, int httpStatus) override;
    void failed(const Failure& failure) override;

  private:
    // Opens the temporary file once the reply's status is known: appends after a matching
    // 206, starts over after a 200. False when the reply is not file content.
    bool beginWriting(QNetworkReply& reply);
    void abortWith(QNetworkReply& reply, std::string description);

    std::string url_;
    std::string destination_;
    HttpClient::DownloadHandlers handlers_;
    QFile file_;
    qint64 offset_ = 0;
    bool decided_ = false;
    bool writing_ = false;
};

}  // namespace net
