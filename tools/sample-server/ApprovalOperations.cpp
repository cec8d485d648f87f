/*
 * Turns form requests into reads and changes of the ApprovalBook in the shared state and builds
 * the replies. Each handler first settles the caller with callerOf and refuses an empty one; those
 * that concern one application then fetch it through readableApplication, which returns a pointer
 * into the book or fills in a refusal. decide, withdraw and copyTo change the application through
 * that pointer and finish their checks before the first write, so a refused request leaves it as
 * it was. addApprovalOperations binds the handlers to their operation names.
 */
#include "tools/sample-server/ApprovalOperations.h"

#include "tools/sample-server/ClockText.h"
#include "tools/sample-server/PageWindow.h"
#include "tools/sample-server/Reply.h"

namespace sample {
namespace {

using Application = ApprovalBook::Application;

// The caller's id, or "" when the form names nobody the server knows.
std::string callerOf(const OperationContext& context) {
    const std::string id = context.form.get("userid");
    if (id.empty()) return {};
    if (!context.state.users.findById(id).isNull() || context.state.approvals.findApprover(id)) return id;
    return {};
}

core::Value notSignedIn() {
    return failure(code::kUnauthorized, "请先登录");
}

// A type that is not in the book gives an empty name, not a failure.
std::string typeName(const ApprovalBook& book, const std::string& typeId) {
    const ApprovalBook::Type* type = book.findType(typeId);
    return type ? type->name : std::string();
}

core::Value approverRow(const ApprovalBook::Approver& approver) {
    return core::Value::dictionary(
        {{"id", approver.id}, {"username", approver.username}, {"headphoto", approver.headphoto}});
}

core::Value applicationRow(const ApprovalBook& book, const Application& application) {
    return core::Value::dictionary({{"id", application.id},
                                    {"typeid", application.typeId},
                                    {"typename", typeName(book, application.typeId)},
                                    {"status", application.status()},
                                    {"content", application.content},
                                    {"datetime", application.datetime}});
}

// The caller may see an application he filed or was asked to decide on.
bool mayRead(const Application& application, const std::string& caller) {
    if (application.applicantId == caller) return true;
    for (const auto& step : application.steps) {
        if (step.approverId == caller) return true;
    }
    return false;
}

// The application named by "applyid" that the caller may read, or a failure in `refusal`.
Application* readableApplication(OperationContext& context, const std::string& caller, core::Value* refusal) {
    Application* application = context.state.approvals.find(context.form.get("applyid"));
    // An id that is not in the book and an application the caller has no part in get the same
    // answer.
    if (!application || !mayRead(*application, caller)) {
        *refusal = failure(code::kUnknown, "申请不存在");
        return nullptr;
    }
    return application;
}

core::Value approveCount(OperationContext& context) {
    const std::string caller = callerOf(context);
    if (caller.empty()) return notSignedIn();
    const ApprovalBook& book = context.state.approvals;
    core::Value reply = success("查询成功");
    // One count, which the app shows on both cards: the caller's applications under approval.
    reply.set("processed", std::to_string(book.underApproval(caller)));
    return reply;
}

core::Value typeList(OperationContext& context) {
    if (callerOf(context).empty()) return notSignedIn();
    core::Value list = core::Value::array();
    for (const auto& type : context.state.approvals.types()) {
        list.append(
            core::Value::dictionary({{"id", type.id}, {"name", type.name}, {"imagepath", type.imagepath}}));
    }
    core::Value reply = success("查询成功");
    reply.set("typelist", list);
    return reply;
}

core::Value applicationList(OperationContext& context) {
    const std::string caller = callerOf(context);
    if (caller.empty()) return notSignedIn();
    const std::string mode = context.form.get("type");
    // ApprovalBook::list would read any other mode as "0", so unknown ones are stopped here.
    if (mode != "0" && mode != "1") return failure(code::kBadRequest, "列表类型错误");
    const std::string typeId = context.form.get("typeid");
    const std::string status = context.form.get("status");
    const ApprovalBook& book = context.state.approvals;

    std::vector<const Application*> chosen;
    for (const Application* application : book.list(caller, mode)) {
        // An empty value or "0" leaves a filter off; when both "typeid" and "status" are set, both
        // must match.
        if (!typeId.empty() && typeId != "0" && application->typeId != typeId) continue;
        if (!status.empty() && status != "0" && application->status() != status) continue;
        chosen.push_back(application);
    }
    core::Value rows = core::Value::array();
    for (const Application* application : PageWindow::fromForm(context.form).slice(chosen)) {
        rows.append(applicationRow(book, *application));
    }
    core::Value reply = success("查询成功");
    reply.set("approvelist", rows);
    // Counts the matches before paging, so it can exceed the number of rows in the reply.
    reply.set("totalcount", std::to_string(chosen.size()));
    return reply;
}

// Answers the same row as the list plus one "userlist" entry per step, in the order of the turns,
// so an approver who was asked twice appears twice.
core::Value applicationInfo(OperationContext& context) {
    const std::string caller = callerOf(context);
    if (caller.empty()) return notSignedIn();
    core::Value refusal;
    const Application* application = readableApplication(context, caller, &refusal);
    if (!application) return refusal;
    const ApprovalBook& book = context.state.approvals;

    core::Value record = applicationRow(book, *application);
    core::Value approvers = core::Value::array();
    for (const auto& step : application->steps) {
        // Dereferenced without a test: load and the handlers that add steps look the approver up
        // first, and any new code that adds steps must do the same.
        core::Value row = approverRow(*book.findApprover(step.approverId));
        row.set("status", step.status);
        row.set("datetime", step.datetime);
        row.set("reason", step.reason);
        approvers.append(row);
    }
    record.set("userlist", approvers);
    core::Value reply = success("查询成功");
    reply.set("approve", record);
    return reply;
}

core::Value approverList(OperationContext& context) {
    const std::string caller = callerOf(context);
    if (caller.empty()) return notSignedIn();
    core::Value rows = core::Value::array();
    for (const auto* approver : context.state.approvals.approversFor(caller))
        rows.append(approverRow(*approver));
    core::Value reply = success("查询成功");
    reply.set("userlist", rows);
    return reply;
}

// ApprovalBook::add does not check its arguments, so the type, the approver and the content are
// tested here in that order, and the first that fails sets the message. Nobody may name himself as
// approver.
core::Value fileApplication(OperationContext& context) {
    const std::string caller = callerOf(context);
    if (caller.empty()) return notSignedIn();
    ApprovalBook& book = context.state.approvals;
    const std::string typeId = context.form.get("typeid");
    const std::string approverId = context.form.get("approveid");
    const std::string content = context.form.get("content");
    if (!book.findType(typeId)) return failure(code::kBadRequest, "请选择申请类型");
    if (!book.findApprover(approverId) || approverId == caller)
        return failure(code::kBadRequest, "请选择审批人");
    if (content.empty()) return failure(code::kBadRequest, "请填写申请内容");
    core::Value reply = success("申请成功");
    reply.set("applyid", book.add(caller, typeId, content, approverId, nowText()));
    return reply;
}

// Closes the waiting step, then either appends a step for the next approver or finishes the flow.
// For example, the first approver sends agree "1", finish "0" and a valid "nextto": the steps
// become "2", "1" and the status stays "1". The second sends agree "0": the steps become "2", "3"
// and the status "3".
core::Value decide(OperationContext& context) {
    const std::string caller = callerOf(context);
    if (caller.empty()) return notSignedIn();
    core::Value refusal;
    Application* application = readableApplication(context, caller, &refusal);
    if (!application) return refusal;
    // Null once the flow has ended or was withdrawn, so repeating a final decision gets the
    // conflict answer. After a forward the next approver is the one waiting, so a repeat gets the
    // forbidden answer instead.
    const ApprovalBook::Step* waiting = application->waitingStep();
    if (!waiting) return failure(code::kConflict, "该申请已审批或已撤回");
    if (waiting->approverId != caller) return failure(code::kForbidden, "该申请不在您的待审批中");

    const std::string agree = context.form.get("agree");
    const std::string finish = context.form.get("finish");
    if (agree != "0" && agree != "1") return failure(code::kBadRequest, "审批意见错误");
    const ApprovalBook::Approver* next = nullptr;
    // A forward needs a next approver; ending the flow or refusing ignores "nextto".
    const bool forward = agree == "1" && finish == "0";
    if (forward) {
        next = context.state.approvals.findApproverByName(context.form.get("nextto"));
        // The next approver can be neither the caller nor the applicant, but someone who decided
        // at an earlier step may be chosen again.
        if (!next || next->id == caller || next->id == application->applicantId)
            return failure(code::kBadRequest, "请选择下一审批人");
    }
    const std::string now = nowText();
    ApprovalBook::Step& step = application->steps.back();
    const std::string verdict = agree == "1" ? "2" : "3";
    step.status = verdict;
    step.datetime = now;
    step.reason = context.form.get("reason");
    // The step is filled in before this point because push_back may reallocate the vector and
    // leave both step and waiting dangling.
    if (forward) {
        application->steps.push_back({next->id, "1", now, {}});
    } else {
        // Set for a refusal too; status still gives "3", as it looks for a refused step first.
        application->finished = true;
    }
    return success("审批成功");
}

// Allowed while the status is "1", which includes an application that one approver agreed to and
// forwarded. Only the flag changes: the steps stay as they are, and waitingStep returns null from
// then on.
core::Value withdraw(OperationContext& context) {
    const std::string caller = callerOf(context);
    if (caller.empty()) return notSignedIn();
    core::Value refusal;
    Application* application = readableApplication(context, caller, &refusal);
    if (!application) return refusal;
    if (application->applicantId != caller) return failure(code::kForbidden, "只能撤回自己的申请");
    if (application->status() != "1") return failure(code::kConflict, "只能撤回审批中的申请");
    application->withdrawn = true;
    return success("撤回成功");
}

// Ids are collected in users and appended to copiedTo at the end, so one unknown id rejects the
// whole request with nothing stored.
core::Value copyTo(OperationContext& context) {
    const std::string caller = callerOf(context);
    if (caller.empty()) return notSignedIn();
    core::Value refusal;
    Application* application = readableApplication(context, caller, &refusal);
    if (!application) return refusal;
    std::vector<std::string> users;
    const std::string list = context.form.get("tousers");
    // With "3,,5" start runs 0, 2, 3, 5: the loop takes "3", skips the empty piece, takes "5" and
    // stops because 5 is past the length 4. min turns "no comma left" into the end of the text.
    for (std::size_t start = 0; start <= list.size();) {
        const std::size_t comma = std::min(list.find(',', start), list.size());
        const std::string id = list.substr(start, comma - start);
        if (!id.empty()) {
            if (!context.state.approvals.findApprover(id))
                return failure(code::kBadRequest, "抄送对象不存在");
            users.push_back(id);
        }
        start = comma + 1;
    }
    if (users.empty()) return failure(code::kBadRequest, "请选择抄送对象");
    application->copiedTo.insert(application->copiedTo.end(), users.begin(), users.end());
    return success("抄送成功");
}

}  // namespace

// Mind the similar names: "getapprovelist" lists applications, "getapproveslist" lists approvers.
// "removeapprove" marks an application as withdrawn and deletes nothing.
void addApprovalOperations(OperationTable& table) {
    table.add("getapprovecount", approveCount);
    table.add("getapprovetypelist", typeList);
    table.add("getapprovelist", applicationList);
    table.add("getapproveinfo", applicationInfo);
    table.add("getapproveslist", approverList);
    table.add("addapprove", fileApplication);
    table.add("submitapprove", decide);
    table.add("removeapprove", withdraw);
    table.add("copyapprove", copyTo);
}

}  // namespace sample
