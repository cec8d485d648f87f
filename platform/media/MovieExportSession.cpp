/*
 * Runs a movie conversion on a pool thread and brings its outcome back to the main thread.
 * exportAsynchronously moves the session from Waiting to Exporting and queues the work; the worker
 * leaves its result in Shared and posts finish, which copies it into the session's own fields and
 * calls the completion, then the waiters. Those fields are used on the main thread and need no
 * lock; cancel is a flag the worker reads.
 */
#include "platform/media/MovieExportSession.h"

#include <unistd.h>
#include <QDateTime>
#include <QThreadPool>
#include <atomic>
#include <condition_variable>
#include <mutex>

#include "platform/core/AppHome.h"
#include "platform/core/FileUtils.h"
#include "platform/core/Log.h"
#include "platform/core/Scheduler.h"

namespace media {

namespace {

QThreadPool& exportPool() {
    // Never destroyed, so a conversion still running at exit does not race its destructor.
    static auto* pool = [] {
        auto* p = new QThreadPool;
        // Two conversions run at once; a third waits in the queue although its status is already
        // Exporting.
        p->setMaxThreadCount(2);
        return p;
    }();
    return *pool;
}

}  // namespace

struct MovieExportSession::Shared {
    std::atomic<bool> cancel{false};
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    TranscodeResult result;
};

MovieExportSession::MovieExportSession(std::string input, std::string output)
    : input_(std::move(input)), output_(std::move(output)) {}

std::shared_ptr<MovieExportSession> MovieExportSession::create(std::string inputPath,
                                                               std::string outputPath) {
    return std::shared_ptr<MovieExportSession>(
        new MovieExportSession(std::move(inputPath), std::move(outputPath)));
}

std::string MovieExportSession::uniqueOutputPath(const std::string& folder, const std::string& stem) {
    static std::atomic<unsigned> counter{0};
    core::AppHome::ensureFolder(folder);
    const std::string time = QDateTime::currentDateTime().toString("yyyyMMddHHmmsszzz").toStdString();
    for (;;) {
        // The counter separates names made in the same millisecond and the pid those of other
        // processes; a name already on disk just takes the next count.
        const std::string path = folder + "/" + stem + "-" + time + "-" + std::to_string(getpid()) + "-" +
                                 std::to_string(++counter) + ".mp4";
        if (!core::files::exists(path)) return path;
    }
}

void MovieExportSession::exportAsynchronously(Completion completion) {
    if (status_ != Status::Waiting) return;
    status_ = Status::Exporting;
    completion_ = std::move(completion);
    shared_ = std::make_shared<Shared>();
    core::files::removeFile(output_);

    auto self = shared_from_this();
    auto shared = shared_;
    std::weak_ptr<MovieExportSession> weak = self;
    auto progress = [weak](double fraction) {
        // Fractions arrive on the worker, so they hop to the main thread. One that lands after the
        // end is dropped, or it would overwrite the final progress.
        core::Scheduler::post([weak, fraction] {
            auto session = weak.lock();
            if (!session || session->isFinished()) return;
            session->progress_ = fraction;
            if (session->progressHandler_) session->progressHandler_(fraction);
        });
    };
    exportPool().start(
        [shared, input = input_, output = output_, settings = settings_, progress, self]() mutable {
            TranscodeResult result = transcodeToMp4(input, output, settings, progress, shared->cancel);
            {
                // Setting done under the mutex keeps waitUntilFinished from missing the wake-up
                // between its check and its sleep.
                std::lock_guard lock(shared->mutex);
                shared->result = std::move(result);
                shared->done = true;
            }
            shared->ended.notify_all();
            // The session stays alive until it has told its owner.
            core::Scheduler::post([self = std::move(self)] { self->finish(); });
        });
}

void MovieExportSession::cancel() {
    if (shared_) shared_->cancel = true;
}

void MovieExportSession::finish() {
    // After waitUntilFinished has finished the session, the finish posted by the worker still
    // arrives and must do nothing.
    if (isFinished() || !shared_) return;
    TranscodeResult result;
    {
        std::lock_guard lock(shared_->mutex);
        if (!shared_->done) return;
        result = shared_->result;
    }
    if (result.ok) {
        status_ = Status::Completed;
        progress_ = 1;
    } else {
        status_ = result.cancelled ? Status::Cancelled : Status::Failed;
        error_ = result.error;
        core::debugLog("movie conversion of " + input_ + " ended: " + error_);
    }
    // The completion may release the last outside reference, so this one keeps the session alive
    // through the waiters.
    auto keep = shared_from_this();
    if (auto completion = std::move(completion_)) completion(*this);
    auto waiters = std::move(waiters_);
    for (auto& w : waiters) w();
}

void MovieExportSession::notifyWhenFinished(std::function<void()> fn) {
    if (!fn) return;
    // A session that was not started has nothing to wait for, so fn runs at once.
    if (isFinished() || status_ == Status::Waiting) {
        fn();
        return;
    }
    waiters_.push_back(std::move(fn));
}

void MovieExportSession::waitUntilFinished() {
    if (!shared_ || isFinished()) return;
    {
        std::unique_lock lock(shared_->mutex);
        shared_->ended.wait(lock, [this] { return shared_->done; });
    }
    // The posted finish cannot run while this thread is blocked, so it is called directly.
    finish();
}

}  // namespace media
