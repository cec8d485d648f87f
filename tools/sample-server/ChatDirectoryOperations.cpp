/*
 * Answers three lookups for the chat: names and pictures for a list of ids, the address book of
 * one class, and the groups a user is in. Each handler first requires a signed-in user. An id is
 * resolved by directoryRecord, which tries groups, then meetings, then people, and the first hit
 * wins. People's rows come from memberRow, given either a class roster entry or a dictionary that
 * holds just the "userid".
 */
#include "tools/sample-server/ChatDirectoryOperations.h"

#include <set>

#include "tools/sample-server/ClassMembership.h"
#include "tools/sample-server/Reply.h"

namespace sample {

namespace {

// An unknown class has no teacher, so the answer is false.
bool isTeacherOf(const SampleState& state, const core::Value& user, std::string_view classId) {
    const core::Value theClass = state.findClass(classId);
    return !theClass.isNull() && theClass["teacherid"].toString() == user["userid"].str();
}

// A group with a "classid" takes its members from the class, teacher included, and its own
// "members" list is then not read.
bool isInGroup(const SampleState& state, const core::Value& user, const core::Value& group) {
    const std::string classId = group["classid"].toString();
    if (!classId.empty()) return belongsTo(user, classId) || isTeacherOf(state, user, classId);
    for (const auto& member : group["members"].items()) {
        if (member.toString() == user["userid"].str()) return true;
    }
    return false;
}

// A class member without an account of its own, from any class's roster (null when none).
core::Value rosterEntry(const SampleState& state, std::string_view userId) {
    // The first roster that holds the id wins, in the order of the classes.
    for (const auto& theClass : state.classes.items()) {
        for (const auto& member : state.classHome.members(theClass["id"].toString())) {
            if (member["userid"].toString() == userId) return member;
        }
    }
    return {};
}

// The directory's record of a person or a group, null for an id nobody has.
core::Value directoryRecord(const SampleState& state, const std::string& id) {
    if (const core::Value group = state.groups.find(id); !group.isNull()) {
        core::Value record = core::Value::dictionary({{"msgid", id},
                                                      {"nickname", group["name"].toString()},
                                                      {"headphoto", group["imagepath"].toString()}});
        if (group.contains("meetid")) {
            // A meeting's state is the meeting book's, which "stopparentmeet" changes.
            const core::Value meeting = state.meetings.find(group["meetid"].toString());
            record.set("meetid", group["meetid"].toString());
            record.set("status", (meeting.isNull() ? group : meeting)["status"].toString());
        }
        return record;
    }
    // A meeting can have a group id that the groups do not list; its title then serves as the
    // nickname.
    if (const core::Value meeting = state.meetings.findByGroup(id); !meeting.isNull()) {
        return core::Value::dictionary({{"msgid", id},
                                        {"nickname", meeting["title"].toString()},
                                        {"headphoto", meeting["imagepath"].toString()},
                                        {"meetid", meeting["id"].toString()},
                                        {"status", meeting["status"].toString()}});
    }
    // The rosters are asked before the accounts, as a member may have no account. Only an id found
    // in neither leads to the null result.
    core::Value member = rosterEntry(state, id);
    if (member.isNull()) {
        if (state.users.findById(id).isNull()) return {};
        member = core::Value::dictionary({{"userid", id}});
    }
    const core::Value row = memberRow(state, member);
    return core::Value::dictionary(
        {{"msgid", id}, {"nickname", row["username"]}, {"headphoto", row["headphoto"]}});
}

// Resolves each distinct id once, in order of first appearance: "a,,b,a" looks up "a" and "b". Ids
// nobody has are left out, so there can be fewer rows than ids and a row must be matched by its
// "msgid", not its position.
core::Value nickHeadList(OperationContext& context) {
    if (context.user().isNull()) return failure(code::kUnauthorized, "请先登录");
    const std::string ids = context.form.get("msgid");
    if (ids.empty()) return failure(code::kBadRequest, "缺少msgid");
    core::Value list = core::Value::array();
    std::set<std::string> seen;
    std::string::size_type start = 0;
    while (start <= ids.size()) {
        const auto comma = ids.find(',', start);
        const std::string id =
            ids.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (!id.empty() && seen.insert(id).second) {
            if (core::Value record = directoryRecord(context.state, id); !record.isNull())
                list.append(record);
        }
        // Has to come before the next line: npos + 1 wraps to 0, and the loop would start over.
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    core::Value reply = success("查询成功");
    reply.set("userlist", list);
    return reply;
}

core::Value addressList(OperationContext& context) {
    const core::Value user = context.user();
    if (user.isNull()) return failure(code::kUnauthorized, "请先登录");
    const std::string classId = context.form.get("classid");
    const core::Value theClass = context.state.findClass(classId);
    // Tested before membership so that an unknown class is answered as unknown and not as
    // forbidden.
    if (theClass.isNull()) return failure(code::kUnknown, "班级不存在");
    if (!belongsTo(user, classId) && !isTeacherOf(context.state, user, classId))
        return failure(code::kForbidden, "您还不是这个班级的成员");
    const std::string self = user["userid"].str();
    core::Value rows = core::Value::array();
    // The class teacher heads the book; the asking user is not in his own.
    const std::string teacher = theClass["teacherid"].toString();
    if (!teacher.empty() && teacher != self)
        rows.append(memberRow(context.state, core::Value::dictionary({{"userid", teacher}})));
    // The teacher is skipped here because he was added above, unless he is the caller. With
    // teacher "5", roster "5", "7", "9" and caller "7", the book holds "5" and "9".
    for (const auto& member : context.state.classHome.members(classId)) {
        const std::string id = member["userid"].toString();
        if (id != self && id != teacher) rows.append(memberRow(context.state, member));
    }
    core::Value reply = success("查询成功");
    reply.set("addresslist", rows);
    return reply;
}

core::Value groupList(OperationContext& context) {
    const core::Value user = context.user();
    if (user.isNull()) return failure(code::kUnauthorized, "请先登录");
    core::Value rows = core::Value::array();
    for (const auto& group : context.state.groups.groups()) {
        // Membership is tested against each group on every call; nothing is kept per user.
        if (!isInGroup(context.state, user, group)) continue;
        rows.append(core::Value::dictionary({{"groupid", group["groupid"].toString()},
                                             {"name", group["name"].toString()},
                                             {"imagepath", group["imagepath"].toString()}}));
    }
    // A user who is in no group gets a success with an empty list.
    core::Value reply = success("查询成功");
    reply.set("grouplist", rows);
    return reply;
}

}  // namespace

void addChatDirectoryOperations(OperationTable& table) {
    table.add("getnickheadlist", nickHeadList);
    table.add("getaddresslist", addressList);
    table.add("getgrouplist", groupList);
}

}  // namespace sample
