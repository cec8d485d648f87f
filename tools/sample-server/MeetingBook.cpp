/*
 * Keeps the meetings in one array, newest first, and answers queries by walking it from the front.
 * Records are handed out as the shared values themselves, so an edit to a found or added record
 * changes the book. Loaded data keeps its order; meetings from add go ahead of it.
 */
#include "tools/sample-server/MeetingBook.h"

namespace sample {

bool MeetingBook::load(const core::Value& data, std::string* error) {
    const core::Value list = data["meetings"];
    if (!list.isArray()) {
        *error = "\"meetings\" is not an array";
        return false;
    }
    for (const auto& meeting : list.items()) {
        if (!meeting.isDictionary() || meeting["id"].str().empty() || meeting["groupid"].str().empty()) {
            *error = "a meeting without \"id\" or \"groupid\"";
            return false;
        }
        // Meetings are checked and taken one by one, so those before a bad record stay in the book
        // when load answers false.
        meetings_.append(meeting);
    }
    return true;
}

std::vector<core::Value> MeetingBook::ofClass(std::string_view classId) const {
    std::vector<core::Value> rows;
    for (const auto& meeting : meetings_.items()) {
        if (meeting["classid"].str() == classId) rows.push_back(meeting);
    }
    return rows;
}

core::Value MeetingBook::find(std::string_view id) const {
    for (const auto& meeting : meetings_.items()) {
        // An empty id matches nothing, so a request without the field gets null.
        if (!id.empty() && meeting["id"].str() == id) return meeting;
    }
    return {};
}

core::Value MeetingBook::findByGroup(std::string_view groupId) const {
    for (const auto& meeting : meetings_.items()) {
        if (!groupId.empty() && meeting["groupid"].str() == groupId) return meeting;
    }
    return {};
}

core::Value MeetingBook::add(const std::string& classId, const std::string& userId, const std::string& title,
                             const std::string& content, const std::string& imagepath,
                             const std::string& datetime) {
    // The first meeting made for class 101 gets the id "7500" and the group "pm101n7500", the next
    // one 7501; the id part keeps the groups of one class apart.
    const std::string id = std::to_string(nextId_++);
    core::Value meeting = core::Value::dictionary({{"id", id},
                                                   {"classid", classId},
                                                   {"userid", userId},
                                                   {"title", title},
                                                   {"content", content},
                                                   {"datetime", datetime},
                                                   {"imagepath", imagepath},
                                                   {"groupid", "pm" + classId + "n" + id},
                                                   {"status", "1"}});
    meetings_.insert(0, meeting);
    return meeting;
}

bool MeetingBook::remove(std::string_view id) {
    const core::Value meeting = find(id);
    if (meeting.isNull()) return false;
    // find answers the stored value itself, which is what lets it be located by identity here.
    meetings_.removeAt(meetings_.indexOfIdentical(meeting));
    return true;
}

}  // namespace sample
