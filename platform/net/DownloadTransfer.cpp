/*
 * Fetches a file into a temporary one and moves it into place at the end. send measures what an
 * earlier try left and asks for the rest; the first callback that knows the status lets
 * beginWriting choose between appending and starting over. replied writes the data out to disk and
 * renames the file, while failed closes it and keeps what is there. offset_ is the number of
 * stored bytes that the current reply continues from.
 */
#include "platform/net/DownloadTransfer.h"

#include <unistd.h>

#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>
#include <filesystem>

#include "platform/core/FileUtils.h"

namespace net {

namespace {

// "bytes A-B/T" → A; -1 when the header is missing or malformed.
qint64 contentRangeStart(const QByteArray& header) {
    const QByteArray prefix = "bytes ";
    if (!header.startsWith(prefix)) return -1;
    const qsizetype dash = header.indexOf('-', prefix.size());
    if (dash < 0) return -1;
    bool ok = false;
    const qint64 start = header.mid(prefix.size(), dash - prefix.size()).trimmed().toLongLong(&ok);
    return ok && start >= 0 ? start : -1;
}

// Gives 0 while no status is known, which beginWriting treats as not yet decided.
int statusOf(const QNetworkReply& reply) {
    return reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

}  // namespace

DownloadTransfer::DownloadTransfer(std::string url, std::string destination, const std::string& temporary,
                                   HttpClient::DownloadHandlers handlers)
    : url_(std::move(url)), destination_(std::move(destination)), handlers_(std::move(handlers)) {
    // Only the name is set; the file is opened once a reply proves to carry content.
    file_.setFileName(QString::fromStdString(temporary));
}

QNetworkReply* DownloadTransfer::send(QNetworkAccessManager& manager) {
    if ((abortReason = refusal(url_))) return nullptr;
    // The temporary file may lie in another folder than the destination, so both folders are
    // created.
    const QFileInfo target(QString::fromStdString(destination_));
    const QFileInfo partial(file_.fileName());
    if (destination_.empty() || !core::files::createFolders(target.absolutePath().toStdString()) ||
        !core::files::createFolders(partial.absolutePath().toStdString())) {
        abortReason = Failure{FailureKind::ConnectionError, "cannot create the folder for " + destination_};
        return nullptr;
    }
    offset_ = partial.exists() ? partial.size() : 0;

    QNetworkRequest request(QUrl(QString::fromStdString(url_)));
    // Byte offsets must mean the same thing on both tries: no transparent compression.
    request.setRawHeader("Accept-Encoding", "identity");
    // With 500 bytes stored this asks for "bytes=500-", the byte after the last one kept.
    if (offset_ > 0) request.setRawHeader("Range", "bytes=" + QByteArray::number(offset_) + "-");
    return manager.get(request);
}

bool DownloadTransfer::beginWriting(QNetworkReply& reply) {
    // The choice is made once. Deciding again on later data would reopen the file, and could
    // truncate what this reply has already written.
    if (decided_) return writing_;
    const int status = statusOf(reply);
    if (status != 200 && status != 206) return false;  // an error page, not file content
    decided_ = true;
    bool append = false;
    // A 206 from offset_ continues the file, and one from 0 replaces it. Any other start, or a
    // missing Content-Range, which reads as -1, ends the download.
    if (status == 206) {
        const qint64 start = contentRangeStart(reply.rawHeader("Content-Range"));
        if (start == offset_) {
            append = true;
        } else if (start != 0) {
            // Appending another range than the one asked for would corrupt the file.
            abortWith(reply, "the server sent an unexpected range");
            return false;
        }
    }
    // The old bytes are about to be discarded, so progress must not count them.
    if (!append) offset_ = 0;
    const QIODevice::OpenMode mode =
        append ? QIODevice::Append : (QIODevice::WriteOnly | QIODevice::Truncate);
    // A new file is the owner's only from the start.
    if (!file_.open(mode, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        abortWith(reply, "cannot write " + file_.fileName().toStdString());
        return false;
    }
    writing_ = true;
    return true;
}

void DownloadTransfer::dataArrived(QNetworkReply& reply) {
    if (!beginWriting(reply)) {
        if (!abortReason) reply.readAll();  // not ours to keep
        return;
    }
    const QByteArray data = reply.readAll();
    // The part stored by an earlier try counts too.
    if (!withinLimit(file_.size() + data.size())) return abortWith(reply, tooLarge().description);
    if (!data.isEmpty() && file_.write(data) != data.size()) {
        abortWith(reply, "cannot write " + file_.fileName().toStdString());
    }
}

void DownloadTransfer::progressed(QNetworkReply& reply, qint64 received, qint64 total) {
    // Progress may be reported before the data is handled; beginWriting settles offset_ first, so
    // the sum below is right.
    if (!handlers_.progress || !beginWriting(reply)) return;
    // With 500 bytes kept, 100 received and 500 announced, the handler sees 600 of 1000. An
    // unknown total stays -1.
    handlers_.progress(offset_ + received, total >= 0 ? offset_ + total : -1);
}

void DownloadTransfer::replied(QNetworkReply& reply, int httpStatus) {
    // Reads the remaining bytes. It also opens the file when a 200 has an empty body, so an empty
    // file is stored as a success.
    dataArrived(reply);
    if (abortReason) {
        failed(*abortReason);
        return;
    }
    if (!writing_) {
        file_.close();
        // The stored part no longer fits what the server has; the next try starts over.
        if (httpStatus == 416) QFile::remove(file_.fileName());
        failed(Failure{FailureKind::ConnectionError, "HTTP status " + std::to_string(httpStatus)});
        return;
    }
    // flush empties Qt's buffer and fsync forces the data to disk, both before the rename. In
    // another order a crash could leave an incomplete file under the final name.
    const bool flushed = file_.flush() && ::fsync(file_.handle()) == 0;
    file_.close();
    std::error_code error;
    // The rename replaces an existing destination in one step. It fails if the temporary file is
    // on another file system, and that is reported as a failure to store.
    if (flushed) std::filesystem::rename(file_.fileName().toStdString(), destination_, error);
    if (!flushed || error) {
        failed(Failure{FailureKind::ConnectionError, "cannot store " + destination_});
        return;
    }
    auto finished = std::move(handlers_.finished);
    // The remaining handlers are cleared before the call, so no progress or failure can follow it.
    handlers_ = {};
    if (finished) finished();
}

void DownloadTransfer::failed(const Failure& failure) {
    // The partial file stays for the next try to resume.
    file_.close();
    auto handler = std::move(handlers_.failed);
    handlers_ = {};
    if (handler) handler(failure);
}

void DownloadTransfer::abortWith(QNetworkReply& reply, std::string description) {
    // The first reason is kept. It is stored before abort(), which may lead straight into the end
    // of the exchange, where replied looks for it.
    if (abortReason) return;
    abortReason = Failure{FailureKind::ConnectionError, std::move(description)};
    reply.abort();
}

}  // namespace net
