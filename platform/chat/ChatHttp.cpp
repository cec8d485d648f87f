/*
 * Pairs each network reply with a Transfer record in running_ and drives it to one outcome. put,
 * get and size build a request, then hand reply and record to watch, which arms two timers and
 * registers the pair. The finished signal, a time-out, a passed limit or a failed write then leads
 * to finish, which takes the entry out before anything else, so done runs once and late signals
 * find nothing. Downloads collect in a ".part" file that drain fills and finish renames on
 * success. Destruction skips finish and drops the callbacks.
 */
#include "platform/chat/ChatHttp.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QTimer>
#include <filesystem>

#include "platform/core/AppHome.h"

namespace chat {

// Shared by running_ and the upload progress handler; finish holds its own reference so that the
// record outlives its removal from the map.
struct ChatHttp::Transfer {
    Done done;
    std::function<void(double)> progress;
    std::unique_ptr<QFile> file;  // what is put, or the temporary file a download fills
    // Set for downloads only: finish and the destructor take an empty destination to mean there is
    // no temporary file to rename or remove.
    std::string destination;
    long long maxBytes = 0;
    long long received = 0;
    // Both timers are children of the reply and go with it.
    QTimer* silence = nullptr;
    QTimer* total = nullptr;
};

namespace {

// Matches without regard to case: "Authorization" passes, "Host" does not. put leaves out a
// refused header and still sends the file.
bool headerAllowed(const std::string& name) {
    // An upload slot may only ask for these; nothing may carry a line break.
    auto lower = QString::fromStdString(name).toLower();
    return lower == "authorization" || lower == "cookie" || lower == "expires";
}

ChatError failure(const std::string& what) {
    return ChatError(ChatError::TransferFailed, what);
}

ChatError tooLarge() {
    return ChatError(ChatError::AttachmentTooLarge,
                     "The attachment is larger than it said, or than the app takes.");
}

// What the network layer may hold of a download before it is written out.
constexpr qint64 kReadBuffer = 256 * 1024;

}  // namespace

ChatHttp::ChatHttp(Limits limits)
    : limits_(limits),
      context_(std::make_unique<QObject>()),
      network_(std::make_unique<QNetworkAccessManager>()) {
    network_->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
}

void ChatHttp::setTrustedCertificates(const std::string& pemFile) {
    trustedCertificates_ = pemFile;
}

ChatHttp::~ChatHttp() {
    // The map is emptied first and the replies disconnected before abort, since abort emits
    // finished at once and would otherwise run the handlers during destruction.
    auto running = std::move(running_);
    running_.clear();
    for (auto& [reply, transfer] : running) {
        QObject::disconnect(reply, nullptr, nullptr, nullptr);
        reply->abort();
        reply->deleteLater();
        // Only a download's partial file is removed; for an upload this is the caller's own file.
        if (transfer->file && !transfer->destination.empty()) transfer->file->remove();
    }
}

void ChatHttp::put(const std::string& url, const std::string& path, const std::string& contentType,
                   const std::vector<std::pair<std::string, std::string>>& headers, Done done) {
    auto transfer = std::make_shared<Transfer>();
    transfer->done = std::move(done);
    transfer->file = std::make_unique<QFile>(QString::fromStdString(path));
    if (!transfer->file->open(QIODevice::ReadOnly)) {
        // Deferred so that done never runs before put has returned; tied to context_, it is
        // dropped if this object goes first.
        QTimer::singleShot(0, context_.get(), [transfer, path] {
            transfer->done(ChatError(ChatError::FileUnreadable, "The file to send cannot be read: " + path));
        });
        return;
    }
    QNetworkRequest request(QUrl(QString::fromStdString(url)));
    trust(request);
    request.setRawHeader("Content-Type", QByteArray::fromStdString(contentType));
    request.setHeader(QNetworkRequest::ContentLengthHeader, transfer->file->size());
    for (const auto& [name, value] : headers) {
        if (headerAllowed(name) && value.find_first_of("\r\n") == std::string::npos)
            request.setRawHeader(QByteArray::fromStdString(name), QByteArray::fromStdString(value));
    }
    // The network layer reads from the open file while it sends, so the Transfer must own it until
    // the reply has ended.
    auto* reply = network_->put(request, transfer->file.get());
    watch(reply, transfer);
}

void ChatHttp::get(const std::string& url, const std::string& destination, long long maxBytes,
                   std::function<void(double)> progress, Done done) {
    auto transfer = std::make_shared<Transfer>();
    transfer->done = std::move(done);
    transfer->progress = std::move(progress);
    transfer->destination = destination;
    transfer->maxBytes = maxBytes;
    core::AppHome::ensureFolder(std::filesystem::path(destination).parent_path().string());
    // The bytes go beside the destination, so an existing file there stays untouched until the
    // download is complete. Leftovers of an earlier attempt are truncated.
    transfer->file = std::make_unique<QFile>(QString::fromStdString(destination + ".part"));
    if (!transfer->file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        QTimer::singleShot(0, context_.get(), [transfer, destination] {
            transfer->done(failure("The download cannot be written to " + destination));
        });
        return;
    }
    transfer->file->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QNetworkRequest request(QUrl(QString::fromStdString(url)));
    trust(request);
    // A compressed body would be inflated in memory past any limit: the bytes as they are.
    request.setRawHeader("Accept-Encoding", "identity");
    auto* reply = network_->get(request);
    // Once this much is waiting unread, the network layer stops taking more from the server until
    // drain reads.
    reply->setReadBufferSize(kReadBuffer);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, context_.get(), [this, reply] {
        auto it = running_.find(reply);
        if (it == running_.end()) return;
        bool known = false;
        const auto announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        // Ends the download before its body is stored. With a limit of 1000, an announced 1000
        // goes on and 1001 fails; with no announced length only the count in drain applies.
        if (known && announced > it->second->maxBytes) return finish(reply, tooLarge());
        if (!reply->rawHeader("Content-Encoding").isEmpty() &&
            reply->rawHeader("Content-Encoding").toLower() != "identity")
            return finish(reply, failure("The file server sent the file compressed."));
    });
    QObject::connect(reply, &QNetworkReply::readyRead, context_.get(), [this, reply] {
        if (auto error = drain(reply)) finish(reply, *error);
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, context_.get(),
                     [this, reply](qint64 received, qint64 total) {
                         auto it = running_.find(reply);
                         // The total is not positive when the server gave no length; no fraction
                         // can be told then.
                         if (it == running_.end() || !it->second->progress || total <= 0) return;
                         it->second->progress(static_cast<double>(received) / static_cast<double>(total));
                     });
    watch(reply, transfer);
}

void ChatHttp::size(const std::string& url, std::function<void(long long)> done) {
    auto transfer = std::make_shared<Transfer>();
    // Shared between the header handler, which fills it in, and done, which reads it at the end;
    // it stays -1 if no length is announced.
    auto length = std::make_shared<long long>(-1);
    transfer->done = [done = std::move(done), length](const std::optional<ChatError>& error) {
        done(error ? -1 : *length);
    };
    QNetworkRequest request(QUrl(QString::fromStdString(url)));
    trust(request);
    request.setRawHeader("Accept-Encoding", "identity");
    auto* reply = network_->head(request);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, context_.get(), [reply, length] {
        bool known = false;
        const auto announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        if (known && announced >= 0) *length = announced;
    });
    watch(reply, transfer);
}

void ChatHttp::trust(QNetworkRequest& request) const {
    if (trustedCertificates_.empty()) return;
    auto tls = QSslConfiguration::defaultConfiguration();
    // Adds to the system's authorities rather than replacing them.
    tls.addCaCertificates(QString::fromStdString(trustedCertificates_), QSsl::Pem);
    request.setSslConfiguration(tls);
}

// finish passes the transfer itself because it has already taken the entry out of running_; the
// readyRead handler lets it be looked up.
std::optional<ChatError> ChatHttp::drain(QNetworkReply* reply, Transfer* transfer) {
    if (!transfer) {
        auto it = running_.find(reply);
        if (it == running_.end()) return std::nullopt;
        transfer = it->second.get();
    }
    char buffer[64 * 1024];
    for (;;) {
        const qint64 got = reply->read(buffer, sizeof buffer);
        if (got <= 0) break;
        transfer->received += got;
        // Counted before writing, so the file never exceeds the limit. With maxBytes 100000, a
        // piece of 65536 is written; a next one of 40000 makes 105536 and fails unwritten.
        if (transfer->received > transfer->maxBytes) return tooLarge();
        if (transfer->file->write(buffer, got) != got) return failure("The download cannot be written.");
    }
    // Starting a running timer begins its interval anew, so the silence limit counts from the last
    // data, while the total timer is never restarted.
    transfer->silence->start();
    return std::nullopt;
}

void ChatHttp::watch(QNetworkReply* reply, std::shared_ptr<Transfer> transfer) {
    transfer->silence = new QTimer(reply);
    transfer->silence->setSingleShot(true);
    transfer->silence->setInterval(limits_.silenceSeconds * 1000);
    transfer->total = new QTimer(reply);
    transfer->total->setSingleShot(true);
    transfer->total->setInterval(limits_.totalSeconds * 1000);
    QObject::connect(transfer->silence, &QTimer::timeout, context_.get(),
                     [this, reply] { finish(reply, failure("The file server stopped answering.")); });
    QObject::connect(transfer->total, &QTimer::timeout, context_.get(),
                     [this, reply] { finish(reply, failure("The transfer took too long.")); });
    QObject::connect(reply, &QNetworkReply::uploadProgress, context_.get(),
                     [transfer] { transfer->silence->start(); });
    QObject::connect(reply, &QNetworkReply::finished, context_.get(), [this, reply] {
        auto status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // A status outside 200 to 299 fails even if the reply reports no error. Status 0 means no
        // HTTP answer came, so the reply's own text is used; 413 gives 1019, while 404 gives 1020
        // with "the file server answered 404".
        if (reply->error() != QNetworkReply::NoError || status < 200 || status >= 300) {
            std::string why = status == 413 ? "the file server refused its size"
                              : status > 0  ? "the file server answered " + std::to_string(status)
                                            : reply->errorString().toStdString();
            finish(reply, ChatError(status == 413 ? ChatError::AttachmentTooLarge : ChatError::TransferFailed,
                                    "The transfer failed: " + why + "."));
            return;
        }
        finish(reply, std::nullopt);
    });
    transfer->silence->start();
    transfer->total->start();
    running_[reply] = std::move(transfer);
}

void ChatHttp::finish(QNetworkReply* reply, const std::optional<ChatError>& error) {
    auto it = running_.find(reply);
    // A second call for the same reply ends here, such as a time-out after the transfer is over.
    if (it == running_.end()) return;
    auto transfer = it->second;
    running_.erase(it);
    // Must come before abort, whose finished signal would otherwise re-enter the handlers.
    QObject::disconnect(reply, nullptr, context_.get(), nullptr);
    if (error) reply->abort();
    reply->deleteLater();
    std::optional<ChatError> outcome = error;
    if (!transfer->destination.empty()) {
        // Bytes may still wait in the reply when finished arrives; deleteLater leaves it readable
        // until control returns to the event loop. This last piece can still pass the limit or
        // fail to write, turning success into an error.
        if (!outcome) outcome = drain(reply, transfer.get());
        transfer->file->close();
        std::error_code ec;
        if (!outcome) {
            std::filesystem::rename(transfer->destination + ".part", transfer->destination, ec);
            if (ec) outcome = failure("The download cannot be kept: " + ec.message());
        }
        if (outcome) std::filesystem::remove(transfer->destination + ".part", ec);
    }
    // Comes last, when the entry is gone and the file is in place or removed, so the callback can
    // start another transfer.
    transfer->done(outcome);
}

}  // namespace chat
