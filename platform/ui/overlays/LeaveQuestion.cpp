/*
 * Gives the back navigation a question that shows an alert and runs the leave callback it was
 * handed if the user confirms.
 */
#include "platform/ui/overlays/LeaveQuestion.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/controllers/BackNavigation.h"
#include "platform/ui/overlays/AlertView.h"

namespace ui {

namespace {

constexpr const char* kLeaveTitle = "提示";
constexpr const char* kLeaveMessage = "输入的内容还没有发送，离开后将不再保留。";
constexpr const char* kStay = "取消";
constexpr const char* kLeave = "离开";

void askWithAlert(std::function<void()> leave) {
    auto alert = View::create<AlertView>(kLeaveTitle, kLeaveMessage, kStay, std::vector<std::string>{kLeave});
    alert->setClickHandler([leave = std::move(leave)](long index) {
        // Any index other than 1 drops the callback without running it, so the screen stays.
        if (index == 1) leave();
    });
    alert->show();
}

}  // namespace

void installLeaveQuestion() {
    setLeaveQuestion(askWithAlert);
}

}  // namespace ui
