/*
 * Answers requests about the shared files: listing them, recording that a user viewed one, and
 * telling who has done so. The handlers want a logged-in user first and check the form next, and
 * leave with a failure reply before building rows or making a mark. Viewing sets a mark for the
 * file and user on the shelf; the list's status and the two groups of the download list are both
 * read from those marks.
 */
#include "tools/sample-server/FileOperations.h"

#include "tools/sample-server/PageWindow.h"
#include "tools/sample-server/Reply.h"

namespace sample {
namespace {

using Entry = SharedFileShelf::Entry;

std::string addressOf(const OperationContext& context, const std::string& file) {
    return context.baseUrl + "/talvo/files/" + file;
}

core::Value fileList(OperationContext& context) {
    const core::Value user = context.user();
    if (user.isNull()) return failure(code::kUnauthorized, "请先登录");
    const std::string kind = context.form.get("type");
    // A missing or empty type is accepted and handed to the shelf as it is. Otherwise it must be
    // one digit from 0 to 4, so "5" and "01" are refused.
    if (!kind.empty() && (kind.size() != 1 || kind[0] < '0' || kind[0] > '4'))
        return failure(code::kBadRequest, "文件类型错误");
    const SharedFileShelf& shelf = context.state.sharedFiles;
    const std::string userId = user["userid"].str();
    core::Value rows = core::Value::array();
    // The page window read from the form picks which of the shelf's entries become rows.
    for (const Entry* entry : PageWindow::fromForm(context.form).slice(shelf.list(kind))) {
        // The status is the asking user's own: two users can get "1" and "0" for the same file.
        rows.append(core::Value::dictionary({
            {"id", entry->id},
            {"name", entry->name},
            {"size", SharedFileShelf::sizeText(entry->bytes)},
            {"datetime", entry->datetime},
            {"imagepath", addressOf(context, entry->image)},
            {"filepath", addressOf(context, entry->file)},
            {"status", shelf.hasDownloaded(entry->id, userId) ? "1" : "0"},
        }));
    }
    core::Value reply = success("查询成功");
    reply.set("filelist", rows);
    return reply;
}

core::Value fileViewed(OperationContext& context) {
    const core::Value user = context.user();
    if (user.isNull()) return failure(code::kUnauthorized, "请先登录");
    const std::string id = context.form.get("fileid");
    // Looking the file up first keeps marks from being made under ids the shelf does not hold.
    if (!context.state.sharedFiles.find(id)) return failure(code::kUnknown, "文件不存在");
    context.state.sharedFiles.markDownloaded(id, user["userid"].str());
    return success("已记录");
}

core::Value memberRow(const core::Value& user) {
    // A user with an empty name is shown under the login field "username", so the row is not left
    // blank when that one is filled.
    const std::string name = user["name"].toString();
    return core::Value::dictionary({{"userid", user["userid"].toString()},
                                    {"username", name.empty() ? user["username"].toString() : name},
                                    {"headphoto", user["headphoto"].toString()}});
}

core::Value downloadList(OperationContext& context) {
    if (context.user().isNull()) return failure(code::kUnauthorized, "请先登录");
    if (context.form.get("groupid").empty()) return failure(code::kBadRequest, "缺少群组编号");
    const std::string id = context.form.get("fileid");
    const SharedFileShelf& shelf = context.state.sharedFiles;
    if (!shelf.find(id)) return failure(code::kUnknown, "文件不存在");
    // Both arrays exist from the start, so the reply carries both keys even when one group is
    // empty.
    core::Value done = core::Value::array();
    core::Value notYet = core::Value::array();
    for (const auto& memberId : shelf.members()) {
        const core::Value member = context.state.users.findById(memberId);
        // A member id without a user record goes in neither list, so the two together can be
        // shorter than the shelf's member list.
        if (member.isNull()) continue;
        (shelf.hasDownloaded(id, memberId) ? done : notYet).append(memberRow(member));
    }
    core::Value reply = success("查询成功");
    reply.set("isdowns", done);
    reply.set("nodowns", notYet);
    return reply;
}

}  // namespace

void addFileOperations(OperationTable& table) {
    table.add("getfilelist", fileList);
    table.add("viewfile", fileViewed);
    table.add("getdownloadlist", downloadList);
}

}  // namespace sample
