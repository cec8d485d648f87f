/*
 * Answers the community's lists: forum adverts, forums, a forum's topics and a class's space
 * posts. Topics and posts take the same path: the matching ones are picked from their board,
 * sorted by full time, turned into rows and only then cut to the requested page. The forum lists
 * are open without signing in, while the class space asks for a user who belongs to the class.
 */
#include "tools/sample-server/CommunityOperations.h"

#include <algorithm>
#include <vector>

#include "tools/sample-server/ClassMembership.h"
#include "tools/sample-server/ClockText.h"
#include "tools/sample-server/PageWindow.h"
#include "tools/sample-server/PostOperations.h"
#include "tools/sample-server/Reply.h"

namespace sample {
namespace {

// Newest first; items of the same time keep their order (new ones come first on the board).
std::vector<core::Value> newestFirst(std::vector<core::Value> items) {
    // Compares the times as text, so the records must still carry the full time with its year;
    // shortened times would misorder items across a new year.
    std::stable_sort(items.begin(), items.end(), [](const core::Value& a, const core::Value& b) {
        return a["datetime"].toString() > b["datetime"].toString();
    });
    return items;
}

std::vector<core::Value> topicsOf(const SampleState& state, const std::string& forumId) {
    std::vector<core::Value> found;
    for (const auto& topic : state.posts.topics.items()) {
        if (topic["forumid"].toString() == forumId) found.push_back(topic);
    }
    return newestFirst(std::move(found));
}

// "1" when the topic shows pictures (of the data or uploaded), else "0".
std::string hasPictures(const core::Value& presented) {
    // The array test comes first so that emptiness is asked only of a list; a topic without one
    // gives "0".
    return presented["images"].isArray() && !presented["images"].empty() ? "1" : "0";
}

core::Value pageOf(const std::vector<core::Value>& rows, const OperationContext& context) {
    core::Value list = core::Value::array();
    // Expects rows already in their final order, since the window picks them by position.
    for (const auto& row : PageWindow::fromForm(context.form).slice(rows)) list.append(row);
    return list;
}

core::Value forumAdverts(OperationContext& context) {
    core::Value reply = success("查询成功");
    // The reply gets a copy of its own, so changing it cannot reach the stored adverts.
    reply.set("adlist", context.state.forums.adverts().deepCopy());
    return reply;
}

// Every forum with the title of its newest topic; the market's row keeps the text of its data.
core::Value forumList(OperationContext& context) {
    core::Value list = core::Value::array();
    for (const auto& forum : context.state.forums.forums().items()) {
        // The "topic" text is set on a deep copy, which keeps the forum's own data as loaded for
        // the next request.
        core::Value row = forum.deepCopy();
        const auto topics = topicsOf(context.state, forum["id"].toString());
        // The list is sorted, so its front is the newest topic. A forum without topics keeps a
        // "topic" text from its data, and gets the placeholder only when it has none.
        if (!topics.empty()) {
            row.set("topic", topics.front()["title"].toString());
        } else if (!row["topic"].isString()) {
            row.set("topic", "暂无话题");
        }
        list.append(row);
    }
    core::Value reply = success("查询成功");
    reply.set("forumlist", list);
    return reply;
}

core::Value topicList(OperationContext& context) {
    const std::string forumId = context.form.get("forumid");
    if (forumId.empty()) return failure(code::kBadRequest, "缺少论坛编号");
    // An unknown forum is an error, while a known forum without topics gives a successful reply
    // with an empty list.
    if (context.state.forums.find(forumId).isNull()) return failure(code::kUnknown, "论坛不存在");
    std::vector<core::Value> rows;
    for (const auto& topic : topicsOf(context.state, forumId)) {
        core::Value row = presentTopic(context, topic);
        // The row's time column is narrow: with the full time the author's name had no room.
        row.set("datetime", shortTime(row["datetime"].toString()));
        row.set("ispic", hasPictures(row));
        // Topics whose data leaves out a flag still get it as "0", so every row carries both as
        // text.
        for (const char* flag : {"isessence", "ishot"}) {
            if (!row[flag].isString()) row.set(flag, "0");
        }
        rows.push_back(row);
    }
    core::Value reply = success("查询成功");
    reply.set("topiclist", pageOf(rows, context));
    return reply;
}

core::Value spaceList(OperationContext& context) {
    const core::Value user = context.user();
    if (user.isNull()) return failure(code::kUnauthorized, "请先登录");
    const std::string classId = context.form.get("classid");
    if (context.state.findClass(classId).isNull()) return failure(code::kUnknown, "班级不存在");
    // An applicant still waiting for acceptance is refused here too, since belongsTo wants
    // "joinclass" "1".
    if (!belongsTo(user, classId)) return failure(code::kForbidden, "您还不是这个班级的成员");
    std::vector<core::Value> posts;
    for (const auto& post : context.state.posts.spaces.items()) {
        if (post["classid"].toString() == classId) posts.push_back(post);
    }
    std::vector<core::Value> rows;
    // Rows are built for all of the class's posts, and pageOf then keeps those of the requested
    // page.
    for (const auto& post : newestFirst(std::move(posts))) rows.push_back(presentSpace(context, post));
    core::Value reply = success("查询成功");
    reply.set("spacelist", pageOf(rows, context));
    return reply;
}

}  // namespace

void addCommunityOperations(OperationTable& table) {
    table.add("getforumadlist", forumAdverts);
    table.add("getforumlist", forumList);
    table.add("gettopiclist", topicList);
    table.add("getclassspacelist", spaceList);
}

}  // namespace sample
