/*
 * Turns state codes into the words, colours and icon names to show. Applications and approvers
 * have separate tables, because "1" has a different word in each.
 */
#include "src/common/teachcommon/viewcontrollers/class/approvals/ApprovalStates.h"

#include "src/common/help/UIColorCommon.h"

namespace ApprovalStates {

std::string applicationText(const std::string& code) {
    if (code == "1") return "审批中";
    if (code == "2") return "同意";
    if (code == "3") return "不同意";
    if (code == "4") return "已撤回";
    return {};
}

ui::Color applicationColor(const std::string& code) {
    return UIColorCommon::colorWithHexString(code == "1" ? "#ff4242" : "#333333");
}

core::Value filterRows() {
    core::Value rows = core::Value::array();
    const char* names[] = {"全部", "审批中", "同意", "不同意", "已撤回"};
    // The index is the code and the picture number is one higher: i = 2 gives 同意, code "2", with
    // the picture "state_3".
    for (int i = 0; i < 5; ++i) {
        rows.append(
            core::Value::dictionary({{"name", names[i]}, {"imagepath", "state_" + std::to_string(i + 1)}}));
    }
    return rows;
}

std::optional<ApproverState> approverState(const std::string& code) {
    if (code == "1") return ApproverState{"待审批", UIColorCommon::colorWithHexString("#ffb119"), "wait"};
    if (code == "2") return ApproverState{"同意", UIColorCommon::colorWithHexString("#38c372"), "select"};
    if (code == "3")
        return ApproverState{"不同意", UIColorCommon::colorWithHexString("#ff4242"), "not_pass_icon"};
    // Code "4" belongs to applications, so here it gives nothing, as does an empty code.
    return std::nullopt;
}

}  // namespace ApprovalStates
