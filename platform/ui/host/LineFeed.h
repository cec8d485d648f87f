#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QSocketNotifier;

namespace ui {

// The lines of a file descriptor (standard input, a pipe) as they arrive, read through the
// event loop so that the app goes on receiving events while no line comes. Each read hands over
// the whole lines it completed, in order; the end of the input hands over the last, unfinished
// line too (if any) and then calls `ended`. Main thread.
class LineFeed {
  public:
    using Lines = std::function<void(std::vector<std::string> lines)>;
    LineFeed(int fd, Lines lines, std::function<void()> ended);
    ~LineFeed();
    LineFeed(const LineFeed&) = delete;
    LineFeed& operator=(const LineFeed&) = delete;
    // Reads no more.
    void stop();

  private:
    void readAvailable();

    int fd_;
    Lines lines_;
    std::function<void()> ended_;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::string partial_;
};

}  // namespace ui
