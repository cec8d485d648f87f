#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/media/MovieTranscoder.h"

namespace media {

// Converts one movie file into an MPEG-4 file ready for sending (H.264 and AAC at medium
// quality, fast start; see TranscodeSettings), on a worker thread of its own, with progress,
// cancel and a result.
//
//   auto session = MovieExportSession::create(picked, MovieExportSession::uniqueOutputPath(folder, "movie"));
//   session->setMaximumDuration(60);          // cut to the first minute, sound kept
//   session->setProgressHandler([](double f) { ... });
//   session->exportAsynchronously([](MovieExportSession& s) { if (s.status() == Completed) ... });
//
// Every callback runs on the main thread. The session keeps itself alive until its completion
// has run. A sender that needs the file waits with notifyWhenFinished (or, where the caller
// must block, waitUntilFinished).
class MovieExportSession : public std::enable_shared_from_this<MovieExportSession> {
  public:
    enum class Status { Waiting, Exporting, Completed, Failed, Cancelled };
    using Completion = std::function<void(MovieExportSession&)>;

    static std::shared_ptr<MovieExportSession> create(std::string inputPath, std::string outputPath);

    // A new file name in the folder that no other conversion of this process uses or has used
    // (stem-<time>-<pid>-<n>.mp4); the folder is made when missing.
    static std::string uniqueOutputPath(const std::string& folder, const std::string& stem);

    const std::string& inputPath() const { return input_; }
    const std::string& outputPath() const { return output_; }
    // Seconds kept from the start (0: the whole movie). Set before starting.
    void setMaximumDuration(double seconds) { settings_.maximumDuration = seconds; }
    TranscodeSettings& settings() { return settings_; }
    // Fractions from 0 to 1 while it runs.
    void setProgressHandler(std::function<void(double)> handler) { progressHandler_ = std::move(handler); }

    // Starts the conversion; the completion runs once, on the main thread, when it has ended
    // (completed, failed or cancelled). A second call does nothing.
    void exportAsynchronously(Completion completion = {});
    // Asks the worker to stop; the completion then reports Cancelled (unless it had finished).
    void cancel();

    // What the main thread knows: Exporting until the completion has run.
    Status status() const { return status_; }
    bool isFinished() const { return status_ != Status::Waiting && status_ != Status::Exporting; }
    double progress() const { return progress_; }
    // Why it failed; empty otherwise.
    const std::string& error() const { return error_; }

    // Runs fn on the main thread once the session has finished and its completion has run; at
    // once when it has. For a sender that must not read the file before the end.
    void notifyWhenFinished(std::function<void()> fn);
    // Blocks the calling (main) thread until the worker ends, then finishes at once (the
    // completion and the waiters run before it returns). Nothing to wait for before the start.
    void waitUntilFinished();

    struct Shared;  // what the worker and the main thread share

  private:
    MovieExportSession(std::string input, std::string output);
    void finish();

    std::string input_;
    std::string output_;
    TranscodeSettings settings_;
    std::function<void(double)> progressHandler_;
    Completion completion_;
    std::vector<std::function<void()>> waiters_;
    std::shared_ptr<Shared> shared_;
    Status status_ = Status::Waiting;
    double progress_ = 0;
    std::string error_;
};

using MovieExportSessionPtr = std::shared_ptr<MovieExportSession>;

}  // namespace media
