/*
 * Serves notices, class-space posts and topics, with their replies, from the boards in PostBook.
 * The steps they share are written once and steered by a PostKind constant that says which board,
 * form keys and upload types to use. Reading goes from the form's id over kindOf and boardOf to
 * the stored record, then through presentItem, which works on a copy. Writing checks user and form
 * first, builds the record with written, then puts an item in front of its board or a reply at the
 * end of its thread. Kinds are told apart by address, so the constants themselves must be passed
 * on, not copies.
 */
#include "tools/sample-server/PostOperations.h"

#include <algorithm>
#include <vector>

#include "tools/sample-server/ClassMembership.h"
#include "tools/sample-server/ClockText.h"
#include "tools/sample-server/ContentText.h"
#include "tools/sample-server/PageWindow.h"
#include "tools/sample-server/Reply.h"

namespace sample {

// The board must be the one that holds the record, since the replies are counted there by id.
// Likes add up: an "assist" of 3 in the data and 2 in the like book give "5". The last member is
// "1" when the user named in the form likes the item.
ItemCounts countsOf(const OperationContext& context, const PostBoard& board, const core::Value& record,
                    std::string_view likeKind) {
    const std::string id = record["id"].toString();
    const auto& likes = context.state.likes;
    return {std::to_string(board.replies(id).size()),
            std::to_string(record["assist"].toInt(0) + static_cast<long long>(likes.count(likeKind, id))),
            likes.likes(likeKind, id, context.form.get("userid")) ? "1" : "0"};
}

namespace {

// What differs between notices, class-space posts and topics.
struct PostKind {
    // A pointer to a member of PostBook, so that a constant can name a board before any book
    // exists.
    PostBoard PostBook::*board;
    const char* itemKey;      // the form key of the item's id
    const char* recordKey;    // the reply member holding one item
    const char* likeKind;     // the like operation, as the like book names it
    const char* itemUpload;   // "type" of the item's uploads
    const char* replyUpload;  // "type" of its replies' uploads
    const char* missing;      // the message for an unknown item
};

constexpr PostKind kNotice{&PostBook::notices, "contid", "notice", "assistnotice", "2", "3", "公告不存在"};
constexpr PostKind kSpace{&PostBook::spaces, "spaceid", "space", "assistclassspace", "4", "5", "动态不存在"};
constexpr PostKind kTopic{&PostBook::topics, "topicid", "topic", "assisttopic", "6", "7", "话题不存在"};
// The class home feed opens every row as a notice, its class-space posts too: a notice id that
// names such a post finds the post, shown and answered as a notice.
constexpr PostKind kSpaceAsNotice{&PostBook::spaces, "contid", "notice", "assistnotice", "4", "5",
                                  "公告不存在"};

// Switches only when a notice is asked for, no notice has the id and a class-space post does; a
// notice therefore wins over a post with the same id. An id found nowhere, or an empty one, keeps
// the asked kind, and the caller's lookup then fails.
const PostKind& kindOf(OperationContext& context, const PostKind& asked, const std::string& id) {
    if (&asked == &kNotice && context.state.posts.notices.find(id).isNull() &&
        !context.state.posts.spaces.find(id).isNull())
        return kSpaceAsNotice;
    return asked;
}

PostBoard& boardOf(OperationContext& context, const PostKind& kind) {
    return context.state.posts.*kind.board;
}

// Something new a user wrote: a new id, the name the class knows the user by, the avatar, the
// time and the text.
core::Value written(OperationContext& context, const core::Value& user, const std::string& content) {
    // Each call uses up an id, so callers come here after their checks. Name and avatar are copied
    // as texts at this moment: a later change of the user's profile does not reach what is already
    // written.
    const std::string nickname = user["nickname"].toString();
    return core::Value::dictionary({{"id", context.state.posts.newId()},
                                    {"userid", user["userid"].toString()},
                                    {"username", nickname.empty() ? user["name"].toString() : nickname},
                                    {"headphoto", user["headphoto"].toString()},
                                    {"datetime", nowText()},
                                    {"content", content}});
}

// A record as sent: a copy with its uploaded pictures and movie added. Uploaded movies get the
// server's one movie picture (it makes no frames of its own).
core::Value withUploads(const core::Value& record, const char* uploadKind, const OperationContext& context) {
    // Boards hand out shared values. Without the deep copy every reading would append the same
    // uploads to the stored images again.
    core::Value copy = record.deepCopy();
    core::Value images = copy["images"].isArray() ? copy["images"] : core::Value::array();
    for (const auto& url : context.state.uploads.attachments(uploadKind, record["id"].toString())) {
        // The upload is looked up by the last part of its address; without a slash rfind gives
        // npos, and npos + 1 wraps to 0, the whole text.
        const auto file = context.state.uploads.find(url.substr(url.rfind('/') + 1));
        // rfind limited to position 0 is a test for the prefix. An upload that find does not know
        // is treated as a picture.
        if (file && file->contentType.rfind("video/", 0) == 0) {
            copy.set("videopath", url);
            copy.set("thumbnail", context.baseUrl + "/talvo/upload/video-uploaded.jpg");
        } else {
            images.append(core::Value::dictionary({{"imagepath", url}}));
        }
    }
    copy.set("images", images);
    // Both members always go out as texts: one that is absent or of another type becomes empty.
    for (const char* key : {"thumbnail", "videopath"}) {
        if (!copy[key].isString()) copy.set(key, "");
    }
    return copy;
}

// An item as sent: with its reply count, its likes (those of the data plus the like book's) and
// whether this user likes it.
core::Value presentItem(const PostKind& kind, const core::Value& record, OperationContext& context) {
    core::Value item = withUploads(record, kind.itemUpload, context);
    const ItemCounts counts = countsOf(context, boardOf(context, kind), record, kind.likeKind);
    item.set("reply", counts.reply);
    item.set("assist", counts.assist);
    item.set("status", counts.status);
    return item;
}

// The page of a list that "startpage" (from 1) and "pagecount" ask for.
core::Value page(const std::vector<core::Value>& rows, const OperationContext& context) {
    core::Value list = core::Value::array();
    for (const auto& row : PageWindow::fromForm(context.form).slice(rows)) list.append(row);
    return list;
}

// Reading ----------------------------------------------------------------------------------

core::Value itemInfo(OperationContext& context, const PostKind& asked) {
    const std::string id = context.form.get(asked.itemKey);
    if (id.empty()) return failure(code::kBadRequest, "缺少内容编号");
    const PostKind& kind = kindOf(context, asked, id);
    const core::Value record = boardOf(context, kind).find(id);
    if (record.isNull()) return failure(code::kUnknown, kind.missing);
    core::Value item = presentItem(kind, record, context);
    // Tests asked and not kind, so a class-space post opened as a notice gets the same extra
    // members. The type falls back to "3" when no category gives one.
    if (&asked == &kNotice) {
        const core::Value category = context.state.posts.findCategory(record["noticeid"].toString());
        item.set("type", category["type"].toString("3"));
        // Only gaps are filled: a sign or title in the data stays as it is.
        if (!item["sign"].isString()) item.set("sign", "0");
        if (!item["title"].isString()) item.set("title", titleOf(record["content"].str()));
        // This is the entry that noticeCategories later checks for its "noread" count.
        context.state.posts.markRead(id, context.form.get("userid"));
    }
    core::Value reply = success("查询成功");
    reply.set(kind.recordKey, item);
    return reply;
}

core::Value replyList(OperationContext& context, const PostKind& asked) {
    const std::string id = context.form.get(asked.itemKey);
    if (id.empty()) return failure(code::kBadRequest, "缺少内容编号");
    const PostKind& kind = kindOf(context, asked, id);
    PostBoard& board = boardOf(context, kind);
    // Needed because replies answers an empty array for an unknown item, which would look like an
    // item nobody has answered.
    if (board.find(id).isNull()) return failure(code::kUnknown, kind.missing);
    std::vector<core::Value> rows;
    for (const core::Value replies = board.replies(id); const auto& reply : replies.items())
        rows.push_back(withUploads(reply, kind.replyUpload, context));
    core::Value reply = success("查询成功");
    reply.set("replylist", page(rows, context));
    return reply;
}

// Notice categories and lists ----------------------------------------------------------------

std::string requestedClass(const OperationContext& context) {
    const std::string classId = context.form.get("classid");
    // A "classid" of 0 counts as no class; isVisibleIn then lets through only notices meant for
    // every class.
    return classId == "0" ? std::string() : classId;
}

// The category's notices that the class sees, newest first.
std::vector<core::Value> noticesOf(const OperationContext& context, const std::string& categoryId) {
    std::vector<core::Value> found;
    const std::string classId = requestedClass(context);
    for (const auto& notice : context.state.posts.notices.items()) {
        if (notice["noticeid"].toString() == categoryId && PostBook::isVisibleIn(notice, classId))
            found.push_back(notice);
    }
    // The times are compared as texts, which gives the newest first only while all are written
    // year first with padded digits: a month "9" would rank above "10". The stable sort leaves
    // equal times in board order, where later additions stand in front.
    std::stable_sort(found.begin(), found.end(), [](const core::Value& a, const core::Value& b) {
        return a["datetime"].toString() > b["datetime"].toString();
    });
    return found;
}

core::Value noticeCategories(OperationContext& context) {
    const core::Value user = context.user();
    if (user.isNull()) return failure(code::kUnauthorized, "请先登录");
    const std::string userId = user["userid"].toString();
    core::Value list = core::Value::array();
    for (const auto& category : context.state.posts.categories.items()) {
        const auto notices = noticesOf(context, category["id"].toString());
        // Counts the notices this user sees in the category and has not opened: of 3 with 1
        // opened, "noread" is "2".
        const auto unread = std::count_if(notices.begin(), notices.end(), [&](const core::Value& notice) {
            return !context.state.posts.hasRead(notice["id"].toString(), userId);
        });
        // A copy, so that one user's counts do not end up in the shared category.
        core::Value row = category.deepCopy();
        row.set("noread", std::to_string(unread));
        if (notices.empty()) {
            row.set("notice", "暂无公告");
            row.set("content", "");
        } else {
            row.set("notice", notices.front()["title"].toString());
            row.set("content",
                    notices.front()["username"].toString() + "  " + notices.front()["datetime"].toString());
        }
        list.append(row);
    }
    core::Value reply = success("查询成功");
    reply.set("noticelist", list);
    return reply;
}

core::Value noticeList(OperationContext& context) {
    if (context.user().isNull()) return failure(code::kUnauthorized, "请先登录");
    // Here "noticeid" names the category; in "deletenotice" the same key names the notice itself.
    const std::string categoryId = context.form.get("noticeid");
    if (context.state.posts.findCategory(categoryId).isNull())
        return failure(code::kUnknown, "公告分类不存在");
    std::vector<core::Value> rows;
    for (const auto& notice : noticesOf(context, categoryId))
        rows.push_back(presentItem(kNotice, notice, context));
    core::Value reply = success("查询成功");
    reply.set("contentlist", page(rows, context));
    return reply;
}

// Where a user may publish: the classes for a teacher, the grades with their classes for a
// school administrator, the schools, or the areas with their schools, from the class data.
core::Value noticeAreas(OperationContext& context) {
    if (context.user().isNull()) return failure(code::kUnauthorized, "请先登录");
    const std::string type = context.form.get("type");
    core::Value list = core::Value::array();
    // Answers the row with that id, adding it at the end when it is new. Row and list share the
    // value, so what callers do to the answer shows in the list.
    auto findOrAdd = [](core::Value& in, const std::string& id, const std::string& name) {
        for (const auto& row : in.items()) {
            if (row["id"].toString() == id) return row;
        }
        core::Value row =
            core::Value::dictionary({{"id", id}, {"name", name}, {"childlist", core::Value::array()}});
        in.append(row);
        return row;
    };
    for (const auto& schoolClass : context.state.classes.items()) {
        const std::string name = schoolClass["classname"].toString();
        const std::string school = schoolClass["schoolname"].toString();
        const core::Value classRow =
            core::Value::dictionary({{"id", schoolClass["id"].toString()}, {"name", name}});
        if (type == "2") {
            list.append(classRow);
        } else if (type == "3") {
            // The grade part ends after the two characters searched for, 3 bytes each in UTF-8,
            // hence the 6: in "三年级2班" they are found at 3, and the first 9 bytes, "三年级", name the
            // grade. A class name without them forms a grade of its own.
            const std::size_t grade = name.find("年级");
            const std::string gradeName = grade == std::string::npos ? name : name.substr(0, grade + 6);
            findOrAdd(list, "g-" + gradeName, gradeName)["childlist"].append(classRow);
        } else if (type == "4") {
            // findOrAdd gives every new row a "childlist"; a school is a leaf here, so the member
            // goes. Further classes of the same school find the row and add nothing.
            findOrAdd(list, "s-" + school, school).remove("childlist");
        } else if (type == "5") {
            core::Value area = findOrAdd(list, "a-1", "城东区");
            core::Value schools = area["childlist"];
            findOrAdd(schools, "s-" + school, school).remove("childlist");
        } else {
            return failure(code::kForbidden, "家长不能发布公告");
        }
    }
    core::Value reply = success("查询成功");
    reply.set("parentlist", list);
    return reply;
}

// Writing ----------------------------------------------------------------------------------

core::Value created(const std::string& id) {
    return success("发表成功", core::Value::dictionary({{"id", id}}));
}

core::Value replyTo(OperationContext& context, const PostKind& asked) {
    const core::Value user = context.user();
    if (user.isNull()) return failure(code::kUnauthorized, "请先登录");
    const std::string id = context.form.get(asked.itemKey);
    const PostKind& kind = kindOf(context, asked, id);
    const std::string content = context.form.get("content");
    if (content.empty()) return failure(code::kBadRequest, "请填写回复的内容");
    PostBoard& board = boardOf(context, kind);
    // Checked before written draws an id; after it addReply cannot miss the item, so its result is
    // not read. An empty id ends here as well.
    if (board.find(id).isNull()) return failure(code::kUnknown, kind.missing);
    const core::Value reply = written(context, user, content);
    board.addReply(id, reply);
    return success("回复成功", core::Value::dictionary({{"id", reply["id"].toString()}}));
}

// The class ids a notice's range names ("101|1,102|2" or "101|0"), joined by commas.
std::string classesOfRange(const std::string& range) {
    // Traced for "101|1,102|2": the first entry ends at 5 with its bar at 3, giving "101"; the
    // second starts at 6 with its bar at 9, giving "102", so the answer is "101,102". An entry
    // without a bar is taken whole. An empty range gives an empty text, which isVisibleIn reads as
    // every class.
    std::string classes;
    std::size_t start = 0;
    while (start < range.size()) {
        const std::size_t end = std::min(range.find(',', start), range.size());
        const std::string id = range.substr(start, std::min(range.find('|', start), end) - start);
        // The commas around both sides make this a match of whole ids: "10" is not taken as
        // present in "101".
        if (!id.empty() && ("," + classes + ",").find("," + id + ",") == std::string::npos)
            classes += (classes.empty() ? "" : ",") + id;
        start = end + 1;
    }
    return classes;
}

// Who may publish into which kind of category: teachers into class notices, school
// administrators into school notices, the education office into its own.
bool mayPublish(const std::string& usertype, const std::string& categoryType) {
    // The two numberings differ: user type "2" goes with category type "3", and user type "3" with
    // category type "2".
    return (usertype == "2" && categoryType == "3") || (usertype == "3" && categoryType == "2") ||
           ((usertype == "4" || usertype == "5") && categoryType == "1");
}

core::Value addNotice(OperationContext& context) {
    const core::Value user = context.user();
    if (user.isNull()) return failure(code::kUnauthorized, "请先登录");
    const core::Value category = context.state.posts.findCategory(context.form.get("noticeid"));
    if (category.isNull()) return failure(code::kUnknown, "公告分类不存在");
    if (!mayPublish(user["usertype"].toString(), category["type"].toString()))
        return failure(code::kForbidden, "您没有发布该类公告的权限");
    const std::string title = context.form.get("title");
    const std::string content = context.form.get("content");
    if (title.empty() || content.empty()) return failure(code::kBadRequest, "请填写公告标题和内容");
    core::Value notice = written(context, user, content);
    notice.set("noticeid", category["id"].toString());
    notice.set("classid", classesOfRange(context.form.get("class")));
    notice.set("title", title);
    notice.set("assist", "0");
    notice.set("sign", "0");
    context.state.posts.notices.addFirst(notice);
    return created(notice["id"].toString());
}

core::Value addSpace(OperationContext& context) {
    const core::Value user = context.user();
    if (user.isNull()) return failure(code::kUnauthorized, "请先登录");
    const std::string classId = context.form.get("classid");
    if (!belongsTo(user, classId)) return failure(code::kForbidden, "只能在自己的班级发动态");
    const std::string content = context.form.get("content");
    if (content.empty()) return failure(code::kBadRequest, "请填写动态内容");
    core::Value post = written(context, user, content);
    post.set("classid", classId);
    post.set("assist", "0");
    context.state.posts.spaces.addFirst(post);
    return created(post["id"].toString());
}

core::Value addTopic(OperationContext& context) {
    const core::Value user = context.user();
    if (user.isNull()) return failure(code::kUnauthorized, "请先登录");
    const std::string forumId = context.form.get("forumid");
    const std::string title = context.form.get("title");
    const std::string content = context.form.get("content");
    if (forumId.empty()) return failure(code::kBadRequest, "缺少论坛编号");
    if (title.empty() || content.empty()) return failure(code::kBadRequest, "请填写话题标题和内容");
    core::Value topic = written(context, user, content);
    topic.set("forumid", forumId);
    topic.set("title", title);
    topic.set("assist", "0");
    topic.set("shareurl", context.baseUrl + "/talvo/html/help.html");
    context.state.posts.topics.addFirst(topic);
    return created(topic["id"].toString());
}

// The form key is passed separately because it can differ from the kind's itemKey: a notice is
// opened by "contid" and deleted by "noticeid". The board is taken from the kind as given, without
// kindOf, so the search covers only that kind's own items. The replies go with the item.
core::Value deleteItem(OperationContext& context, const PostKind& kind, const char* formKey) {
    const core::Value user = context.user();
    if (user.isNull()) return failure(code::kUnauthorized, "请先登录");
    PostBoard& board = boardOf(context, kind);
    const std::string id = context.form.get(formKey);
    const core::Value record = board.find(id);
    if (record.isNull()) return failure(code::kUnknown, kind.missing);
    if (record["userid"].toString() != user["userid"].toString())
        return failure(code::kForbidden, "只能删除自己发布的内容");
    board.remove(id);
    return success("删除成功");
}

core::Value deleteReply(OperationContext& context) {
    const core::Value user = context.user();
    if (user.isNull()) return failure(code::kUnauthorized, "请先登录");
    const std::string id = context.form.get("replyid");
    // The request does not say what the reply belongs to, so the boards are searched in turn and
    // the first match decides. Replies to class-space posts opened as notices are stored on the
    // space board and are found under kSpace.
    for (const PostKind* kind : {&kNotice, &kSpace, &kTopic}) {
        PostBoard& board = boardOf(context, *kind);
        const auto found = board.findReply(id);
        if (!found) continue;
        if (found->reply["userid"].toString() != user["userid"].toString())
            return failure(code::kForbidden, "只能删除自己的回复");
        board.removeReply(id);
        return success("删除成功");
    }
    return failure(code::kUnknown, "回复不存在");
}

}  // namespace

// The kinds are private to this code, so callers elsewhere get a topic through this function, with
// the same counts and uploads as in "gettopicinfo".
core::Value presentTopic(OperationContext& context, const core::Value& record) {
    return presentItem(kTopic, record, context);
}

core::Value presentSpace(OperationContext& context, const core::Value& record) {
    return presentItem(kSpace, record, context);
}

void addPostOperations(OperationTable& table) {
    const struct {
        const PostKind& kind;
        const char* info;
        const char* replies;
        const char* reply;
    } kinds[] = {{kNotice, "getnoticecontinfo", "getnoticereplylist", "replynotice"},
                 {kSpace, "getclassspaceinfo", "getspacereplylist", "replyspace"},
                 {kTopic, "gettopicinfo", "getreplylist", "replytopic"}};
    for (const auto& k : kinds) {
        // k.kind is a reference, so this is the address of the constant itself and not of the
        // local array. The handlers outlive this function, and the tests by address in kindOf and
        // itemInfo need exactly that constant.
        const PostKind* kind = &k.kind;
        table.add(k.info, [kind](OperationContext& context) { return itemInfo(context, *kind); });
        table.add(k.replies, [kind](OperationContext& context) { return replyList(context, *kind); });
        table.add(k.reply, [kind](OperationContext& context) { return replyTo(context, *kind); });
    }
    table.add("getnoticelist", noticeCategories);
    table.add("getnoticecontlist", noticeList);
    table.add("getnoticearealist", noticeAreas);
    table.add("addnotice", addNotice);
    table.add("addclassspace", addSpace);
    table.add("addtopic", addTopic);
    table.add("deletenotice",
              [](OperationContext& context) { return deleteItem(context, kNotice, "noticeid"); });
    table.add("deletespace",
              [](OperationContext& context) { return deleteItem(context, kSpace, "spaceid"); });
    table.add("deletetopic",
              [](OperationContext& context) { return deleteItem(context, kTopic, "topicid"); });
    table.add("deletereply", deleteReply);
}

}  // namespace sample
