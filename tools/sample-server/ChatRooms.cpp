/*
 * Derives the list of chat rooms from the sample's current state and hands it to an outside
 * program through a file. Each publish rebuilds the full list as JSON text and compares it with
 * the text last written, so an unchanged state costs no write and no program run. A changed list
 * replaces the file first, and the program is started only after that.
 */
#include "tools/sample-server/ChatRooms.h"

#include <filesystem>
#include <fstream>
#include <set>

#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "tools/sample-server/ChildProcess.h"
#include "tools/sample-server/ClassMembership.h"

namespace sample {

namespace {

std::string chatAccount(const std::string& userId) {
    return "zel" + userId;
}

// Merges three sources that may name the same person: the class's teacher, the accounts that
// joined it and its roster. The set drops the repeats and keeps the ids sorted, so the same
// membership gives the same order in the published text. An unknown class gives an empty set.
std::set<std::string> classMembers(const SampleState& state, const std::string& classId) {
    std::set<std::string> members;
    const core::Value theClass = state.findClass(classId);
    if (theClass.isNull()) return members;
    if (const std::string teacher = theClass["teacherid"].toString(); !teacher.empty())
        members.insert(teacher);
    for (const auto& id : state.users.userIds()) {
        if (belongsTo(state.users.findById(id), classId)) members.insert(id);
    }
    for (const auto& member : state.classHome.members(classId)) {
        if (const std::string id = member["userid"].toString(); !id.empty()) members.insert(id);
    }
    return members;
}

core::Value room(const std::string& id, const std::string& name, const std::set<std::string>& userIds) {
    core::Value members = core::Value::array();
    for (const auto& userId : userIds) members.append(chatAccount(userId));
    return core::Value::dictionary({{"id", id}, {"name", name}, {"members", members}});
}

}  // namespace

core::Value chatRooms(const SampleState& state) {
    core::Value rooms = core::Value::array();
    // Ids that already have a room. Groups are taken before meetings, so a meeting whose "groupid"
    // is that of a listed group adds no second room, and the group's name and members stand.
    std::set<std::string> made;
    for (const auto& group : state.groups.groups()) {
        const std::string id = group["groupid"].toString();
        if (id.empty() || !made.insert(id).second) continue;
        std::set<std::string> members;
        if (const std::string classId = group["classid"].toString(); !classId.empty()) {
            members = classMembers(state, classId);
        } else {
            for (const auto& member : group["members"].items()) members.insert(member.toString());
        }
        rooms.append(room(id, group["name"].toString(), members));
    }
    for (const auto& theClass : state.classes.items()) {
        for (const auto& meeting : state.meetings.ofClass(theClass["id"].toString())) {
            const std::string id = meeting["groupid"].toString();
            if (id.empty() || !made.insert(id).second) continue;
            rooms.append(
                room(id, meeting["title"].toString(), classMembers(state, meeting["classid"].toString())));
        }
    }
    return core::Value::dictionary({{"groups", rooms}});
}

void ChatRoomPublisher::publish(const SampleState& state, bool wait) {
    const std::string text = core::json::write(chatRooms(state));
    if (text == last_) return;
    // Whole or not at all: the program may be reading the previous list.
    const std::string part = file_ + ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.flush()) {
            core::debugLog("sample-server: cannot write the chat rooms to " + part);
            return;
        }
    }
    std::error_code ec;
    std::filesystem::rename(part, file_, ec);
    if (ec) {
        core::debugLog("sample-server: cannot write the chat rooms to " + file_ + ": " + ec.message());
        return;
    }
    // Remembered only after the rename worked; after a failed write the next publish finds a
    // difference again and retries.
    last_ = text;
    if (program_.empty()) return;
    // Both branches tell only whether the program could be started; its exit status is not looked
    // at.
    if (!(wait ? runProcess(program_, {file_}) : startProcess(program_, {file_}) >= 0))
        core::debugLog("sample-server: cannot run " + program_ + " for the chat rooms");
}

}  // namespace sample
