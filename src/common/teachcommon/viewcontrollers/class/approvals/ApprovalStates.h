#pragma once

#include <optional>
#include <string>

#include "platform/core/Value.h"
#include "platform/ui/base/Color.h"

// The state codes of applications and of their approvers, as the lists, the detail and the
// filter show them. The server assigns every code; the client only shows and filters them.
namespace ApprovalStates {

// Application states: "1" 审批中, "2" 同意, "3" 不同意, "4" 已撤回; "" for any other code.
std::string applicationText(const std::string& code);
// The colour of that text in a row: red while under approval, dark grey otherwise.
ui::Color applicationColor(const std::string& code);
// The rows of the state filter ({"name", "imagepath"}), row n filtering by code n ("0" 全部).
core::Value filterRows();

// Approver states: "1" 待审批, "2" 同意, "3" 不同意, each with its colour and icon.
struct ApproverState {
    std::string word;
    ui::Color color;
    std::string icon;
};
std::optional<ApproverState> approverState(const std::string& code);

}  // namespace ApprovalStates
