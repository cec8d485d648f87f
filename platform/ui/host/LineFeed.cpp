#include "platform/ui/host/LineFeed.h"

#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>

namespace ui {

LineFeed::LineFeed(int fd, Lines lines, std::function<void()> ended)
    : fd_(fd),
      lines_(std::move(lines)),
      ended_(std::move(ended)),
      notifier_(std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read)) {
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { readAvailable(); });
}

LineFeed::~LineFeed() = default;

void LineFeed::stop() {
    notifier_->setEnabled(false);
}

void LineFeed::readAvailable() {
    char buffer[4096];
    const ssize_t n = ::read(fd_, buffer, sizeof buffer);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
    std::vector<std::string> complete;
    if (n > 0) {
        partial_.append(buffer, static_cast<std::size_t>(n));
        std::size_t start = 0;
        for (std::size_t end; (end = partial_.find('\n', start)) != std::string::npos; start = end + 1)
            complete.push_back(partial_.substr(start, end - start));
        partial_.erase(0, start);
    } else {
        // The end of the input (or an error, which ends it as well).
        notifier_->setEnabled(false);
        if (!partial_.empty()) complete.push_back(std::move(partial_));
        partial_.clear();
    }
    // Handed over before anything runs, so that lines read while a command runs queue behind.
    if (!complete.empty()) lines_(std::move(complete));
    if (n <= 0 && ended_) ended_();
}

}  // namespace ui
