/*
 * Keeps join applications in arrival order with the time each came. Nothing runs on a timer: an
 * application is accepted only when takeAccepted is called after its delay.
 */
#include "tools/sample-server/JoinBook.h"

namespace sample {

void JoinBook::apply(std::string userId, std::string classId, std::string name, std::string mobile) {
    waiting_.push_back({std::move(userId), std::move(classId), std::move(name), std::move(mobile), clock_()});
}

bool JoinBook::isWaiting(std::string_view userId) const {
    for (const auto& application : waiting_) {
        if (application.userId == userId) return true;
    }
    return false;
}

std::vector<JoinBook::Application> JoinBook::takeAccepted() {
    std::vector<Application> accepted;
    if (!delay_ || waiting_.empty()) return accepted;
    // One reading serves the whole pass, so applications are judged against the same moment. With
    // a delay of 30 seconds, one exactly 30 seconds old is accepted.
    const Clock::time_point now = clock_();
    std::vector<Application> still;
    for (auto& application : waiting_) {
        (now - application.at >= *delay_ ? accepted : still).push_back(std::move(application));
    }
    waiting_ = std::move(still);
    return accepted;
}

}  // namespace sample
