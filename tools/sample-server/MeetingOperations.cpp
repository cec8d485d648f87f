/*
 * Answers the app's requests about parents' meetings from the state's MeetingBook. Each handler
 * first resolves the user and refuses an unknown one, then checks the class or the meeting, and
 * changes the book only after its checks have passed. Two helpers carry refusals differently:
 * checkForm answers the refusal itself, null meaning usable, while ownMeeting answers the meeting
 * and leaves the refusal in its last parameter. Edits go straight into the records the book hands
 * out, so nothing is written back.
 */
#include "tools/sample-server/MeetingOperations.h"

#include "tools/sample-server/ClassMembership.h"
#include "tools/sample-server/ClockText.h"
#include "tools/sample-server/PageWindow.h"
#include "tools/sample-server/Reply.h"

namespace sample {
namespace {

// A meeting made in the app has no picture of its own.
constexpr const char* kDefaultPicture = "/talvo/upload/meeting-term.jpg";

// The user's type and the class's own "teacherid" must both agree, so being a teacher gives no say
// over another teacher's class.
bool teaches(const SampleState& state, const core::Value& user, const std::string& classId) {
    return user["usertype"].str() == "2" &&
           state.findClass(classId)["teacherid"].str() == user["userid"].str();
}

// A class's teacher is let in even where belongsTo does not count them among its members.
bool mayJoin(const SampleState& state, const core::Value& user, const std::string& classId) {
    return belongsTo(user, classId) || teaches(state, user, classId);
}

core::Value listRow(const SampleState& state, const core::Value& meeting) {
    const core::Value creator = state.users.findById(meeting["userid"].str());
    // The creator's name is looked up afresh for each row: the nickname, or the plain name when
    // the nickname is empty.
    std::string name = creator["nickname"].toString();
    if (name.empty()) name = creator["name"].toString();
    return core::Value::dictionary({{"id", meeting["id"].toString()},
                                    {"userid", meeting["userid"].toString()},
                                    {"username", name},
                                    {"title", meeting["title"].toString()},
                                    {"content", meeting["content"].toString()},
                                    {"datetime", shortTime(meeting["datetime"].toString())},
                                    {"imagepath", meeting["imagepath"].toString()},
                                    {"groupid", meeting["groupid"].toString()},
                                    {"status", meeting["status"].toString()}});
}

core::Value meetList(OperationContext& context) {
    const core::Value user = context.user();
    if (user.isNull()) return failure(code::kUnauthorized, "请先登录");
    const std::string classId = context.form.get("classid");
    if (context.state.findClass(classId).isNull()) return failure(code::kUnknown, "班级不存在");
    if (!mayJoin(context.state, user, classId)) return failure(code::kForbidden, "您还不是这个班级的成员");
    core::Value rows = core::Value::array();
    // The page is cut before the rows are built, so creators are looked up only for the meetings
    // sent. With "startpage" 2 and "pagecount" 20 the rows at indexes 20 to 39 go out; a page past
    // the end gives an empty list, still a success.
    for (const auto& meeting :
         PageWindow::fromForm(context.form).slice(context.state.meetings.ofClass(classId)))
        rows.append(listRow(context.state, meeting));
    core::Value reply = success("查询成功");
    reply.set("meetlist", rows);
    return reply;
}

// The fields a meeting is made or changed with; a failure reply when they are not usable.
core::Value checkForm(OperationContext& context, const core::Value& user) {
    const std::string classId = context.form.get("classid");
    // The first failed check decides the message, and the class must exist before mayJoin is asked
    // about it.
    if (context.form.get("title").empty()) return failure(code::kBadRequest, "请填写家长会主题");
    if (context.form.get("content").empty()) return failure(code::kBadRequest, "请填写家长会详细内容");
    if (context.state.findClass(classId).isNull()) return failure(code::kUnknown, "班级不存在");
    if (!mayJoin(context.state, user, classId)) return failure(code::kForbidden, "您还不是这个班级的成员");
    return {};
}

core::Value addMeet(OperationContext& context) {
    const core::Value user = context.user();
    if (user.isNull()) return failure(code::kUnauthorized, "请先登录");
    if (core::Value refused = checkForm(context, user); !refused.isNull()) return refused;
    // The picture's address is stored whole, with the base address of this request in front. The
    // running status and the group come from add.
    context.state.meetings.add(context.form.get("classid"), user["userid"].str(), context.form.get("title"),
                               context.form.get("content"), context.baseUrl + kDefaultPicture, nowText());
    return success("创建成功");
}

// The user's own meeting named by "meetid", or the failure reply in `refusal`.
core::Value ownMeeting(OperationContext& context, const core::Value& user, core::Value& refusal) {
    core::Value meeting = context.state.meetings.find(context.form.get("meetid"));
    if (meeting.isNull()) {
        refusal = failure(code::kUnknown, "家长会不存在");
    } else if (meeting["userid"].str() != user["userid"].str()) {
        refusal = failure(code::kForbidden, "只有发起人可以修改这个家长会");
        // Callers take null as the sign to send the refusal; this clears the local handle, not the
        // record in the book.
        meeting = {};
    }
    return meeting;
}

core::Value updateMeet(OperationContext& context) {
    const core::Value user = context.user();
    if (user.isNull()) return failure(code::kUnauthorized, "请先登录");
    core::Value refusal;
    core::Value meeting = ownMeeting(context, user, refusal);
    if (meeting.isNull()) return refusal;
    if (core::Value refused = checkForm(context, user); !refused.isNull()) return refused;
    // The found value is the book's own, so these two calls change what the list shows; creator,
    // group, time and status stay.
    meeting.set("title", context.form.get("title"));
    meeting.set("content", context.form.get("content"));
    return success("更新家长会成功");
}

core::Value deleteMeet(OperationContext& context) {
    const core::Value user = context.user();
    if (user.isNull()) return failure(code::kUnauthorized, "请先登录");
    core::Value refusal;
    const core::Value meeting = ownMeeting(context, user, refusal);
    if (meeting.isNull()) return refusal;
    context.state.meetings.remove(meeting["id"].str());
    return success("删除成功");
}

core::Value stopMeet(OperationContext& context) {
    const core::Value user = context.user();
    if (user.isNull()) return failure(code::kUnauthorized, "请先登录");
    // The meeting's chat knows its group, the list its id.
    const std::string key = context.form.get("meetid");
    core::Value meeting = context.state.meetings.findByGroup(key);
    if (meeting.isNull()) meeting = context.state.meetings.find(key);
    if (meeting.isNull()) return failure(code::kUnknown, "家长会不存在");
    // The class is taken from the record and not from the form.
    const bool mayStop = meeting["userid"].str() == user["userid"].str() ||
                         teaches(context.state, user, meeting["classid"].str());
    if (!mayStop) return failure(code::kForbidden, "只有发起人或班主任可以结束家长会");
    // Stopping goes one way, from "1" to "0"; a second request gets kConflict.
    if (meeting["status"].str() != "1") return failure(code::kConflict, "家长会已经结束");
    meeting.set("status", "0");
    return success("停止家长会成功");
}

}  // namespace

void addMeetingOperations(OperationTable& table) {
    table.add("getparentmeetlist", meetList);
    table.add("addparentmeet", addMeet);
    table.add("updateparentmee", updateMeet);
    table.add("deleteparentmeet", deleteMeet);
    table.add("stopparentmeet", stopMeet);
}

}  // namespace sample
