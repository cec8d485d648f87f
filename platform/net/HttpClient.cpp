/*
 * Runs HTTP exchanges through one QNetworkAccessManager, four at a time, and brings them to a
 * single outcome unless close() drops them. enqueue(), get() and download() wrap their arguments
 * in a Transfer with an id and hand it to submit(), which queues it on the main thread. pump()
 * starts waiting transfers while a slot is free, and start() ties the reply's signals and timers
 * to the id. Time-outs, cancels and refused redirects go through abort(), which leaves a reason on
 * the transfer; finished() then frees the slot, pumps again and reports.
 */
#include "platform/net/HttpClient.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <cmath>
#include <deque>
#include <map>

#include "platform/core/FreedMemory.h"
#include "platform/net/BufferedTransfer.h"
#include "platform/net/DownloadTransfer.h"

namespace net {

namespace {

// Errors that come with a complete HTTP reply (4xx, 5xx): the caller gets the status and body.
bool isHttpStatusError(QNetworkReply::NetworkError error) {
    // A 404 arrives as ContentNotFoundError, in the first range. The protocol errors numbered
    // between the two ranges stay out, since they bring no usable reply.
    return (error >= QNetworkReply::ContentAccessDenied && error <= QNetworkReply::UnknownContentError) ||
           (error >= QNetworkReply::InternalServerError && error <= QNetworkReply::UnknownServerError);
}

// Where a redirect may lead: to http(s) only, never from https down to http, and a form
// only within the origin it was sent to (the fields may hold a password).
bool redirectAllowed(const Transfer& transfer, const QUrl& from, const QUrl& to) {
    const QString scheme = to.scheme().toLower();
    if (scheme != "http" && scheme != "https") return false;
    if (from.scheme().toLower() == "https" && scheme != "https") return false;
    if (!transfer.carriesForm) return true;
    const int defaultPort = scheme == "https" ? 443 : 80;
    return from.scheme().toLower() == scheme && from.host().compare(to.host(), Qt::CaseInsensitive) == 0 &&
           from.port(defaultPort) == to.port(defaultPort);
}

bool onMainThread() {
    auto* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

}  // namespace

// The queue and the map have no lock: submit() and cancelDownload() bring their work to the main
// thread first. Only nextId is atomic, because ids are handed out on the caller's thread.
struct HttpClient::Impl {
    struct Running {
        std::shared_ptr<Transfer> transfer;
        QPointer<QNetworkReply> reply;
        QTimer* timer = nullptr;  // owned by the reply
    };

    // A child of the application, which may delete it first; the QPointer is null then, and the
    // delete in close() does nothing.
    QPointer<QNetworkAccessManager> manager;
    std::deque<std::shared_ptr<Transfer>> waiting;
    std::map<long, Running> running;
    std::atomic<long> nextId{1};
    double timeoutCap = 0;
    double totalCap = 0;
    bool closing = false;

    QNetworkAccessManager& network() {
        if (!manager) {
            manager = new QNetworkAccessManager(QCoreApplication::instance());
            manager->setProxy(QNetworkProxy::NoProxy);
            // Each redirect is checked against redirectAllowed().
            manager->setRedirectPolicy(QNetworkRequest::UserVerifiedRedirectPolicy);
            manager->setCookieJar(new QNetworkCookieJar(manager));
        }
        return *manager;
    }

    // Milliseconds for a timer, 0 meaning none. With a cap of 2, both 60 and 0 (no limit) give
    // 2000; without a cap, 60 gives 60000. Rounding up keeps a tiny positive time from becoming 0
    // and so no limit at all.
    static int capped(double seconds, double cap) {
        if (cap > 0 && (seconds <= 0 || seconds > cap)) seconds = cap;
        return seconds > 0 ? static_cast<int>(std::ceil(seconds * 1000)) : 0;
    }

    // A timer owned by the reply that aborts the request with `failure` after ms.
    QTimer* abortAfter(QNetworkReply* reply, long id, int ms, Failure failure) {
        auto* timer = new QTimer(reply);
        timer->setSingleShot(true);
        timer->setInterval(ms);
        QObject::connect(timer, &QTimer::timeout, reply, [this, id, failure] { abort(id, failure); });
        timer->start();
        return timer;
    }

    // Callers may be on any thread; the queue and every callback live on the main thread.
    void submit(std::shared_ptr<Transfer> transfer) {
        if (onMainThread()) {
            waiting.push_back(std::move(transfer));
            pump();
            return;
        }
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [this, transfer = std::move(transfer)]() mutable { submit(std::move(transfer)); },
            Qt::QueuedConnection);
    }

    void pump() {
        // A transfer that fails to start never enters `running`, so the loop goes straight on to
        // the next one.
        while (!closing && static_cast<int>(running.size()) < 4 && !waiting.empty()) {
            auto transfer = std::move(waiting.front());
            waiting.pop_front();
            start(std::move(transfer));
        }
    }

    // Reports a failure from the event loop, never from inside the call that caused it.
    void failLater(std::shared_ptr<Transfer> transfer, Failure failure) {
        // The manager is the receiver on purpose: when close() deletes it, Qt discards the
        // failures still posted to it, so none is reported afterwards.
        QMetaObject::invokeMethod(
            &network(), [transfer = std::move(transfer), failure] { transfer->failed(failure); },
            Qt::QueuedConnection);
    }

    void start(std::shared_ptr<Transfer> transfer) {
        QNetworkReply* reply = transfer->send(network());
        if (!reply) {
            // Copied out before the transfer is moved away on the next line.
            auto failure =
                transfer->abortReason.value_or(Failure{FailureKind::ConnectionError, "cannot start"});
            failLater(std::move(transfer), failure);
            return;
        }
        const long id = transfer->id;
        Running entry{transfer, reply, nullptr};
        // Only the silence timer is kept in the entry, as traffic restarts it and finished() stops
        // it. The timer for the total time runs on untouched until it fires or goes with the
        // reply.
        if (const int ms = capped(transfer->timeoutSeconds, timeoutCap); ms > 0)
            entry.timer = abortAfter(reply, id, ms, Failure{FailureKind::TimedOut, "the request timed out"});
        if (const int ms = capped(transfer->totalSeconds, totalCap); ms > 0)
            abortAfter(reply, id, ms, Failure{FailureKind::TimedOut, "the request took too long"});
        QTimer* timer = entry.timer;
        // Taken once, before any redirect: the reply's url() changes as redirects are followed,
        // and a form must be held to the origin it was first sent to, however long the chain.
        const QUrl origin = reply->url();
        QObject::connect(reply, &QNetworkReply::redirected, reply,
                         [this, id, transfer, reply, origin](const QUrl& to) {
                             if (redirectAllowed(*transfer, origin, to)) {
                                 // This is the reply's own signal, not the function above. Under
                                 // the user-verified policy the reply waits for it before it
                                 // follows the redirect.
                                 Q_EMIT reply->redirectAllowed();
                             } else {
                                 abort(id, Failure{FailureKind::ConnectionError,
                                                   "refused a redirect to " + to.toString().toStdString()});
                             }
                         });
        // The time-out counts silence, not total time: any traffic restarts it.
        auto activity = [timer] {
            if (timer) timer->start();
        };
        QObject::connect(reply, &QNetworkReply::uploadProgress, reply, activity);
        QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                         [this, id, transfer, reply, activity](qint64 received, qint64 total) {
                             // `total` is -1 while the length is unknown, which passes
                             // withinLimit(); then the received count alone can end the exchange.
                             activity();
                             // An announced length beyond the limit ends it before the bytes come.
                             if (!transfer->withinLimit(received) || !transfer->withinLimit(total))
                                 return abort(id, transfer->tooLarge());
                             transfer->progressed(*reply, received, total);
                         });
        QObject::connect(reply, &QNetworkReply::readyRead, reply, [transfer, reply, activity] {
            activity();
            transfer->dataArrived(*reply);
        });
        QObject::connect(reply, &QNetworkReply::finished, reply, [this, id] { finished(id); });
        // The entry must be in place before control returns to the event loop: finished() and
        // abort() ignore an id they don't find here.
        running.emplace(id, std::move(entry));
    }

    void abort(long id, Failure failure) {
        auto it = running.find(id);
        if (it == running.end() || !it->second.reply) return;
        // The first reason stands: a cancel that comes after a time-out doesn't replace it.
        if (!it->second.transfer->abortReason) it->second.transfer->abortReason = std::move(failure);
        // The reply emits finished() on abort, so finished(id) may erase the entry before this
        // call returns. `it` must not be used after it.
        it->second.reply->abort();
    }

    void finished(long id) {
        auto it = running.find(id);
        if (it == running.end()) return;
        // Moved out and erased first: the slot is free for pump(), and the local entry keeps the
        // transfer alive through its callback.
        Running entry = std::move(it->second);
        running.erase(it);
        QNetworkReply* reply = entry.reply;
        if (entry.timer) entry.timer->stop();
        // This runs inside a signal of the reply, so the reply can't be deleted on the spot.
        if (reply) reply->deleteLater();
        if (closing || !reply) return;
        pump();

        Transfer& transfer = *entry.transfer;
        if (transfer.abortReason) {
            // cancel() may be running in the caller's own stack, so its failure is posted; other
            // reasons come from timers or network signals and are reported directly.
            if (transfer.abortReason->kind == FailureKind::Cancelled) {
                failLater(entry.transfer, *transfer.abortReason);
            } else {
                transfer.failed(*transfer.abortReason);
            }
            return;
        }
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        const auto error = reply->error();
        // A status alone isn't enough: a connection lost in the middle of a 200 reply has a valid
        // status but a network error, and counts as a failure.
        if (status.isValid() && (error == QNetworkReply::NoError || isHttpStatusError(error))) {
            transfer.replied(*reply, status.toInt());
        } else {
            transfer.failed(Failure{FailureKind::ConnectionError, reply->errorString().toStdString()});
        }
        core::FreedMemory::releaseSoon();
    }

    void cancel(long id) {
        for (auto it = waiting.begin(); it != waiting.end(); ++it) {
            if ((*it)->id == id) {
                auto transfer = std::move(*it);
                waiting.erase(it);
                failLater(std::move(transfer), Failure{FailureKind::Cancelled, "cancelled"});
                return;
            }
        }
        // Not waiting, so it is running or already over; abort() ignores an id that is no longer
        // in the map.
        abort(id, Failure{FailureKind::Cancelled, "cancelled"});
    }

    // Ends everything without a callback. The manager goes now, while Qt runs: deleted with the
    // application, it would leave what its network thread holds for aborted requests behind.
    void close() {
        // Set before the aborts below: they lead into finished(), which would otherwise start
        // waiting transfers and call back.
        closing = true;
        waiting.clear();
        // A copy, because finished() erases from `running` while this loop aborts the replies.
        auto replies = running;
        for (auto& [id, entry] : replies) {
            if (entry.reply) entry.reply->abort();
        }
        running.clear();
        delete manager.data();
    }

    // Callbacks would reach into objects that are going away with us: drop them.
    ~Impl() { close(); }
};

HttpClient& HttpClient::shared() {
    // Never destroyed: replies may still be finishing while the program exits. It closes
    // when the Qt application goes, should nobody have closed it before.
    static HttpClient* client = [] {
        auto* created = new HttpClient;
        // The routine calls shared() only when it runs, long after the static is set. A second
        // close() finds nothing left to end.
        qAddPostRoutine([] { shared().close(); });
        return created;
    }();
    return *client;
}

HttpClient::HttpClient() : impl_(std::make_unique<Impl>()) {}

void HttpClient::close() {
    impl_->close();
}

// Defaulted here, where Impl is complete, as the unique_ptr needs to delete it.
HttpClient::~HttpClient() = default;

void HttpClient::enqueue(std::shared_ptr<FormRequest> request) {
    if (!request) return;
    // Encoded now, on the caller's thread: fields or files changed after this call don't reach the
    // wire.
    const auto encoded = request->encodedBody();
    BufferedTransfer::Spec spec{
        "POST", request->url(), {{"Content-Type", encoded.contentType}}, encoded.bytes};
    if (!request->keepAlive()) spec.headers.emplace_back("Connection", "close");
    // The handlers are taken out of the request when they run, so a handler that captured
    // its own request doesn't keep it alive for ever; the transfer holds it until then.
    auto completion = [request](int status, ReplyBody body) {
        // Both handlers are off the request before the call, so a handler may set new ones on it
        // without their being wiped.
        auto handler = std::move(request->completion_);
        request->failure_ = nullptr;
        if (handler) handler(status, std::move(body));
    };
    auto failure = [request](const Failure& f) {
        auto handler = std::move(request->failure_);
        request->completion_ = nullptr;
        if (handler) handler(f);
    };
    auto transfer = std::make_shared<BufferedTransfer>(std::move(spec), completion, failure);
    transfer->id = impl_->nextId++;
    transfer->timeoutSeconds = request->timeoutSeconds();
    transfer->totalSeconds = request->totalTimeoutSeconds();
    transfer->maxBodyBytes = request->maxReplyBytes();
    transfer->carriesForm = true;
    impl_->submit(std::move(transfer));
}

void HttpClient::get(const std::string& url, double timeoutSeconds, GetCompletion done,
                     FormRequest::FailureHandler failed, Limits limits) {
    auto transfer = std::make_shared<BufferedTransfer>(BufferedTransfer::Spec{"GET", url, {}, {}},
                                                       std::move(done), std::move(failed));
    transfer->id = impl_->nextId++;
    transfer->timeoutSeconds = timeoutSeconds;
    transfer->totalSeconds = limits.totalSeconds;
    transfer->maxBodyBytes = limits.maxBytes;
    impl_->submit(std::move(transfer));
}

long HttpClient::download(const std::string& url, const std::string& destination, DownloadHandlers handlers) {
    return download(url, destination, DownloadTransfer::temporaryPath(destination), std::move(handlers));
}

long HttpClient::download(const std::string& url, const std::string& destination,
                          const std::string& temporary, DownloadHandlers handlers) {
    auto transfer = std::make_shared<DownloadTransfer>(url, destination, temporary, std::move(handlers));
    // Kept in a local, since the transfer is moved into submit() before the id is returned.
    const long id = impl_->nextId++;
    transfer->id = id;
    transfer->timeoutSeconds = 60;
    transfer->totalSeconds = kDownloadLimits.totalSeconds;
    transfer->maxBodyBytes = kDownloadLimits.maxBytes;
    impl_->submit(std::move(transfer));
    return id;
}

void HttpClient::cancelDownload(long id) {
    if (onMainThread()) {
        impl_->cancel(id);
    } else {
        // Posted to the same object as submit() uses, so a download started and then cancelled
        // from one thread is queued before its cancel is looked up.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [this, id] { impl_->cancel(id); }, Qt::QueuedConnection);
    }
}

int HttpClient::running() const {
    return static_cast<int>(impl_->running.size());
}

int HttpClient::queued() const {
    return static_cast<int>(impl_->waiting.size());
}

// Read when a transfer starts: it applies to those still waiting, not to those already running.
void HttpClient::setTimeoutCapForTesting(double seconds) {
    impl_->timeoutCap = seconds;
}

void HttpClient::setTotalTimeCapForTesting(double seconds) {
    impl_->totalCap = seconds;
}

}  // namespace net
