#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Value.h"

namespace sample {

// The classes' parents' meetings, each held as a chat group (a room of the chat server named by
// the meeting's "groupid"). Loaded from meetings.json:
//   {"meetings": [{"id", "classid", "userid" (the creator), "title", "content", "datetime",
//                  "imagepath", "groupid", "status" ("1" running, "0" ended)}]}
// Newest first, as the list shows them; meetings made later go in front.
class MeetingBook {
  public:
    bool load(const core::Value& data, std::string* error);

    // The meetings of the class, newest first.
    std::vector<core::Value> ofClass(std::string_view classId) const;
    // By id, or by group id (a meeting chat knows only its group); null when none.
    core::Value find(std::string_view id) const;
    core::Value findByGroup(std::string_view groupId) const;
    // A new running meeting with an id and a group of its own; answers it.
    core::Value add(const std::string& classId, const std::string& userId, const std::string& title,
                    const std::string& content, const std::string& imagepath, const std::string& datetime);
    bool remove(std::string_view id);

  private:
    core::Value meetings_ = core::Value::array();
    long nextId_ = 7500;
};

}  // namespace sample
