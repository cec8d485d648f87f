/*
 * Answers the class tab's requests, each handler taking the user from the context and refusing a
 * request without one. The home feed and the sign-in roster both draw on two boards, notices and
 * class-space posts, so an item travels with a flag telling which board it came from. Membership
 * is tested with belongsTo before feed or roster content is given out. Joining only files an
 * application and marks the user as waiting, which a second application then runs into.
 */
#include "tools/sample-server/ClassOperations.h"

#include <algorithm>
#include <vector>

#include "tools/sample-server/AccountRules.h"
#include "tools/sample-server/ClassMembership.h"
#include "tools/sample-server/ClockText.h"
#include "tools/sample-server/ContentText.h"
#include "tools/sample-server/PageWindow.h"
#include "tools/sample-server/PostOperations.h"
#include "tools/sample-server/Reply.h"

namespace sample {
namespace {

// The feed's like toggles "assistnotice" for every row, so its likes are counted under that.
constexpr const char* kFeedLikes = "assistnotice";

// One item of the class home: a notice the class sees or a post of its class space.
struct FeedItem {
    core::Value record;
    // Selects the board for the like and reply counts, the source of the title and the badge, and
    // keeps posts out of the unread count.
    bool isPost = false;
};

// Gathers all items of the class, unpaged, because the caller needs the full list for its unread
// count as well as for the page.
std::vector<FeedItem> feedOf(const SampleState& state, const std::string& classId) {
    std::vector<FeedItem> items;
    for (const auto& notice : state.posts.notices.items()) {
        if (PostBook::isVisibleIn(notice, classId)) items.push_back({notice, false});
    }
    for (const auto& post : state.posts.spaces.items()) {
        if (post["classid"].toString() == classId) items.push_back({post, true});
    }
    // Times are compared as text, which gives time order as long as they share the year-first,
    // zero-padded form. The sort is stable, so at equal times notices stay ahead of posts, having
    // been added first.
    std::stable_sort(items.begin(), items.end(), [](const FeedItem& a, const FeedItem& b) {
        return a.record["datetime"].toString() > b.record["datetime"].toString();
    });
    return items;
}

// The kind badge of a row: "1" a class notice, "2" a class-space post, "3" a notice of the
// school or the education office.
std::string feedType(const SampleState& state, const FeedItem& item) {
    if (item.isPost) return "2";
    // The category's type "3" gives badge "1"; any other type gives badge "3", so the two
    // numberings must not be mixed up.
    return state.posts.findCategory(item.record["noticeid"].toString())["type"].toString() == "3" ? "1" : "3";
}

core::Value feedRow(OperationContext& context, const FeedItem& item) {
    const core::Value& record = item.record;
    // The counts must come from the board the item was taken from, so this choice has to follow
    // the same flag as the item.
    const PostBoard& board = item.isPost ? context.state.posts.spaces : context.state.posts.notices;
    const ItemCounts counts = countsOf(context, board, record, kFeedLikes);
    const std::string text = plainText(record["content"].toString());
    return core::Value::dictionary({
        {"id", record["id"].toString()},
        {"noticeid", record["noticeid"].toString()},
        {"title", item.isPost ? titleOf(text) : record["title"].toString()},
        {"datetime", shortTime(record["datetime"].toString())},
        {"userid", record["userid"].toString()},
        {"username", record["username"].toString()},
        {"headphoto", record["headphoto"].toString()},
        {"content", text},
        {"assist", counts.assist},
        {"reply", counts.reply},
        {"sign", record["sign"].toString("0")},
        {"type", feedType(context.state, item)},
        {"status", counts.status},
    });
}

core::Value homeList(OperationContext& context) {
    const core::Value user = context.user();
    if (user.isNull()) return failure(code::kUnauthorized, "请先登录");
    const std::string classId = context.form.get("classid");
    const core::Value schoolClass = context.state.findClass(classId);
    // The class is looked up before membership is tested, so an unknown class is answered as
    // unknown rather than as forbidden.
    if (schoolClass.isNull()) return failure(code::kUnknown, "班级不存在");
    if (!belongsTo(user, classId)) return failure(code::kForbidden, "您还不是这个班级的成员");

    const std::vector<FeedItem> items = feedOf(context.state, classId);
    core::Value rows = core::Value::array();
    // Only the items of the requested page are turned into rows, so counts and plain text are not
    // worked out for the rest.
    for (const auto& item : PageWindow::fromForm(context.form).slice(items))
        rows.append(feedRow(context, item));
    const std::string userId = user["userid"].str();
    // Counts over the whole feed and not the page: with 30 items and 4 unread notices, "noticemsg"
    // is "4" on every page.
    const auto unread = std::count_if(items.begin(), items.end(), [&](const FeedItem& item) {
        return !item.isPost && !context.state.posts.hasRead(item.record["id"].toString(), userId);
    });
    core::Value reply = success("查询成功");
    reply.set("contentlist", rows);
    reply.set("classname", schoolClass["classname"].toString());
    reply.set("noticemsg", std::to_string(unread));
    reply.set("parentmeetmsg", "0");
    return reply;
}

core::Value advertList(OperationContext& context) {
    if (context.user().isNull()) return failure(code::kUnauthorized, "请先登录");
    core::Value reply = success("查询成功");
    reply.set("adlist", context.state.classHome.adverts());
    return reply;
}

core::Value classList(OperationContext& context) {
    const core::Value user = context.user();
    if (user.isNull()) return failure(code::kUnauthorized, "请先登录");
    const std::string userId = user["userid"].str();
    core::Value list = core::Value::array();
    for (const auto& schoolClass : context.state.classes.items()) {
        const std::string id = schoolClass["id"].toString();
        // A teacher is matched through the class's "teacherid", so a teacher sees every class
        // taught without having joined it. Someone who both teaches and has joined a class still
        // gets one row, since the two tests share one append.
        const bool teaches = user["usertype"].str() == "2" && schoolClass["teacherid"].str() == userId;
        if (teaches || belongsTo(user, id))
            list.append(core::Value::dictionary({{"id", id}, {"classname", schoolClass["classname"]}}));
    }
    core::Value reply = success("查询成功");
    reply.set("classlist", list);
    return reply;
}

core::Value joinClass(OperationContext& context) {
    core::Value user = context.user();
    if (user.isNull()) return failure(code::kUnauthorized, "请先登录");
    if (user["joinclass"].str() == "1") return failure(code::kConflict, "您已经加入了班级");
    // Either sign of a pending application is enough to refuse: the user's own "joinclass" mark or
    // an entry in the join book.
    if (user["joinclass"].str() == "2" || context.state.joins.isWaiting(user["userid"].str()))
        return failure(code::kConflict, "您的申请已经在审核中，请耐心等待");
    const std::string mobile = context.form.get("mobile");
    const std::string name = context.form.get("name");
    // This string does not hide the namespace in code::kBadRequest below, because a name before
    // "::" is looked up only among namespaces, types and templates.
    const std::string code = context.form.get("invitecode");
    // Refusing an empty invitation code here also means that the search below never compares an
    // empty code with those of the classes.
    if (mobile.empty() || name.empty() || code.empty()) return failure(code::kBadRequest, "请填写完整的资料");
    if (!isMobileNumber(mobile)) return failure(code::kBadRequest, "手机号码格式不正确");
    core::Value found;
    for (const auto& schoolClass : context.state.classes.items()) {
        if (schoolClass["invitecode"].str() == code) found = schoolClass;
    }
    if (found.isNull()) return failure(code::kUnknown, "邀请码不正确，请向班主任老师确认");
    // The application is filed under the user's and the class's ids, with the name and number from
    // the form, and grants no membership: "joinclass" becomes "2", which belongsTo does not
    // accept.
    context.state.joins.apply(user["userid"].str(), found["id"].str(), name, mobile);
    user.set("joinclass", "2");
    return success("申请已提交，请等待班主任老师审核");
}

// The item a roster is for: a notice or a class-space post (null when neither).
struct RosterItem {
    core::Value record;
    bool isPost = false;
};

// Notices are searched first, so an id found on both boards means the notice. When neither board
// has it, the record is null while isPost is true; callers must test the record before they rely
// on the flag.
RosterItem findItem(const SampleState& state, const std::string& id) {
    if (const core::Value notice = state.posts.notices.find(id); !notice.isNull()) return {notice, false};
    return {state.posts.spaces.find(id), true};
}

bool isSeenIn(const RosterItem& item, const std::string& classId) {
    return item.isPost ? item.record["classid"].toString() == classId
                       : PostBook::isVisibleIn(item.record, classId);
}

core::Value signList(OperationContext& context) {
    const core::Value user = context.user();
    if (user.isNull()) return failure(code::kUnauthorized, "请先登录");
    const std::string classId = context.form.get("classid");
    if (!belongsTo(user, classId)) return failure(code::kForbidden, "您还不是这个班级的成员");
    const std::string itemId = context.form.get("contid");
    const RosterItem item = findItem(context.state, itemId);
    // An item that exists but is not shown in this class gets the same answer as one that does not
    // exist.
    if (item.record.isNull() || !isSeenIn(item, classId)) return failure(code::kUnknown, "内容不存在");
    core::Value rows = core::Value::array();
    // The rows follow the class's roster, in its order, and each is marked "1" or "0" by whether
    // that user has signed for this item.
    for (const auto& member : context.state.classHome.members(classId)) {
        core::Value row = memberRow(context.state, member);
        row.set("status", context.state.classHome.hasSigned(itemId, row["userid"].str()) ? "1" : "0");
        row.set("contid", itemId);
        rows.append(row);
    }
    core::Value reply = success("查询成功");
    reply.set("signlist", rows);
    return reply;
}

core::Value addSign(OperationContext& context) {
    const core::Value user = context.user();
    if (user.isNull()) return failure(code::kUnauthorized, "请先登录");
    const std::string itemId = context.form.get("contid");
    RosterItem item = findItem(context.state, itemId);
    if (item.record.isNull()) return failure(code::kUnknown, "内容不存在");
    // The class is taken from the user's record and not from the form, so a sign-in can only be
    // for an item seen in the user's own class.
    const std::string classId = user["classid"].toString();
    if (!belongsTo(user, classId) || !isSeenIn(item, classId))
        return failure(code::kForbidden, "您不在这个班级，不能签到");
    const std::string userId = user["userid"].str();
    // This test must come before the count is raised: the sign-in set would ignore a repeat, but
    // the item's number would still grow.
    if (context.state.classHome.hasSigned(itemId, userId)) return failure(code::kConflict, "您已经签到过了");
    context.state.classHome.sign(itemId, userId);
    // The count is kept as text: "3" becomes "4", and an item without one starts from 0 and
    // becomes "1".
    item.record.set("sign", std::to_string(item.record["sign"].toInt(0) + 1));
    return success("签到成功");
}

}  // namespace

void addClassOperations(OperationTable& table) {
    table.add("getclassadlist", advertList);
    table.add("getclasshomelist", homeList);
    table.add("getclasslist", classList);
    table.add("joinclass", joinClass);
    table.add("getcontsignlist", signList);
    table.add("addsign", addSign);
}

}  // namespace sample
