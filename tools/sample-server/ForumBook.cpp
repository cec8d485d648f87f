/*
 * Checks and holds the adverts and forums, and finds a forum by its id with a scan in file order.
 * A missing section counts as an empty one.
 */
#include "tools/sample-server/ForumBook.h"

namespace sample {

bool ForumBook::load(const core::Value& data, std::string* error) {
    const core::Value adverts = data.contains("adverts") ? data["adverts"] : core::Value::array();
    const core::Value forums = data.contains("forums") ? data["forums"] : core::Value::array();
    if (!adverts.isArray() || !forums.isArray()) {
        *error = "the adverts and the forums must be arrays";
        return false;
    }
    for (const auto& forum : forums.items()) {
        if (!forum.isDictionary() || forum["id"].toString().empty()) {
            *error = "a forum without an \"id\"";
            return false;
        }
    }
    // Both members are set only after every check has passed, so a failed load leaves the earlier
    // contents in place.
    adverts_ = adverts;
    forums_ = forums;
    return true;
}

core::Value ForumBook::find(std::string_view forumId) const {
    if (forumId.empty()) return {};
    for (const auto& forum : forums_.items()) {
        if (forum["id"].str() == forumId) return forum;
    }
    return {};
}

}  // namespace sample
