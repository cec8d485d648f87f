#pragma once

namespace ui {

// Makes leaveAfterAsking ask with an alert: "离开" leaves, "取消" stays. Called by whatever
// owns screens with unsent input before one can be left; calling it again changes nothing.
void installLeaveQuestion();

}  // namespace ui
