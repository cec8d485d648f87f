/*
 * Answers the app frame's requests: unread counts, log-out, likes and file uploads. The handlers
 * that need a user refuse the request without one, then check the form and only then change the
 * shared state. The like operations run through one function driven by a small table, and an
 * upload is checked as a whole before its first file is stored.
 */
#include "tools/sample-server/FrameOperations.h"

#include <array>

#include "tools/sample-server/ClassMembership.h"
#include "tools/sample-server/Reply.h"

namespace sample {
namespace {

core::Value homeUnread(OperationContext& context) {
    const core::Value user = context.user();
    if (user.isNull()) return failure(code::kUnauthorized, "用户不存在，请重新登录");
    const std::string classId = context.form.get("classid");
    const core::Value schoolClass = context.state.findClass(classId);
    if (schoolClass.isNull()) return failure(code::kUnknown, "班级不存在");

    core::Value reply = success("查询成功");
    // Zeros go in first, so both keys are present for a non-member or a class without counts; the
    // class's own entries then replace them.
    reply.set("noticecount", "0");
    reply.set("spacecount", "0");
    // Counts belong to members of the class; anyone else has nothing unread there.
    if (belongsTo(user, classId)) {
        // Counts go out as text, like the zeros above.
        for (const auto& [key, count] : schoolClass["homenoread"].members()) reply.set(key, count.toString());
    }
    return reply;
}

struct LikeOperation {
    const char* acttype;
    const char* itemKey;  // the form key carrying the item's id
};

constexpr std::array<LikeOperation, 3> kLikeOperations{{
    {"assistnotice", "contid"},
    {"assistclassspace", "spaceid"},
    {"assisttopic", "topicid"},
}};

// The operation's name doubles as the kind under which the like is kept, so a notice and a topic
// with the same id do not share likes. The count is read after the toggle and so includes this
// user's change.
core::Value toggleLike(OperationContext& context, const LikeOperation& operation) {
    const core::Value user = context.user();
    if (user.isNull()) return failure(code::kUnauthorized, "请先登录");
    const std::string itemId = context.form.get(operation.itemKey);
    if (itemId.empty()) return failure(code::kBadRequest, "缺少内容编号");
    const std::string userId = user["userid"].str();
    const bool liked = context.state.likes.toggle(operation.acttype, itemId, userId);
    core::Value reply = success(liked ? "点赞成功" : "已取消点赞");
    reply.set("status", liked ? "1" : "0");
    reply.set("assist", std::to_string(context.state.likes.count(operation.acttype, itemId)));
    return reply;
}

bool isUploadKind(const std::string& type) {
    // One digit from 1 to 8; the length test comes first, so type[0] is not read from an empty
    // string.
    return type.size() == 1 && type[0] >= '1' && type[0] <= '8';
}

core::Value uploadFiles(OperationContext& context) {
    const core::Value user = context.user();
    if (user.isNull()) return failure(code::kUnauthorized, "请先登录");
    const std::string type = context.form.get("type");
    if (!isUploadKind(type)) return failure(code::kBadRequest, "上传类型错误");

    // These point into the request's own parts and copy no bytes, so the parts must stay unchanged
    // until both lists are stored.
    std::vector<const UploadedPart*> images;
    std::vector<const UploadedPart*> videos;
    std::size_t total = 0;
    for (const auto& part : context.parts) {
        if (part.bytes.empty()) continue;
        if (part.field == "imageFile") {
            images.push_back(&part);
        } else if (part.field == "videoFile") {
            videos.push_back(&part);
        } else {
            // Parts under other field names are left out before the sum, so they do not count
            // against the upload space.
            continue;
        }
        total += part.bytes.size();
    }
    if (images.empty() && videos.empty()) return failure(code::kBadRequest, "没有收到文件");
    // An avatar upload needs an image because the first stored one is read back as the head photo
    // below. A video alone would leave that list empty.
    if (type == "1" && images.empty()) return failure(code::kBadRequest, "请上传头像图片");
    // All or nothing: a half-stored upload would leave content with some of its pictures.
    if (!context.state.uploads.fits(total)) return failure(code::kTooLarge, "上传空间已满");

    const std::string contentId = context.form.get("contentid");
    // Stores the parts in the order sent and returns one row for each, with its address under the
    // given key. When the form names a content id, each address is also attached to that content
    // under the upload type.
    auto storeAll = [&](const std::vector<const UploadedPart*>& parts, const char* key) {
        core::Value list = core::Value::array();
        for (const UploadedPart* part : parts) {
            const auto name = context.state.uploads.store(part->fileName, part->bytes);
            const std::string url = context.baseUrl + "/talvo/upload/" + name.value_or("");
            if (!contentId.empty()) context.state.uploads.attach(type, contentId, url);
            list.append(core::Value::dictionary({{key, url}}));
        }
        return list;
    };
    core::Value reply = success("上传成功");
    reply.set("imagelist", storeAll(images, "imagepath"));
    reply.set("videolist", storeAll(videos, "videopath"));
    // This has to follow the storing, since the photo's address is taken from the reply. With
    // several images the first one counts.
    if (type == "1") {
        core::Value record = user;
        record.set("headphoto", reply["imagelist"].at(0)["imagepath"].toString());
    }
    return reply;
}

}  // namespace

void addFrameOperations(OperationTable& table) {
    table.add("gethomenoread", homeUnread);
    // Sessions are not tracked here, so a log-out has nothing to undo.
    table.add("userlogout", [](OperationContext&) { return success("退出成功"); });
    for (const auto& operation : kLikeOperations) {
        // The table row is captured by value, so the handler does not hold a reference to the loop
        // variable.
        table.add(operation.acttype,
                  [operation](OperationContext& context) { return toggleLike(context, operation); });
    }
    table.add("upfilelist", uploadFiles);
}

}  // namespace sample
