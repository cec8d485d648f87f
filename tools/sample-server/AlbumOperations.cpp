/*
 * Answers the requests for class albums, time albums and their photos. The handlers share helpers
 * that return null when the request may go on and a ready error reply when it may not, so each
 * handler passes a reply that is not null straight back. Pictures arrive in the upload store first
 * and become photos only when an album is listed or opened. Viewing depends on the class or the
 * owner, while changing an album or its photos is left to the user whose id it carries.
 */
#include "tools/sample-server/AlbumOperations.h"

#include "tools/sample-server/ClassMembership.h"
#include "tools/sample-server/ClockText.h"
#include "tools/sample-server/PageWindow.h"
#include "tools/sample-server/Reply.h"

namespace sample {
namespace {

// "type" and "contentid" of the pictures uploaded into an album.
constexpr const char* kAlbumUpload = "8";
// Counted by lengthOf(), not in bytes.
constexpr std::size_t kMaxTitle = 10;

// Both parts are needed: the account must be of type "2", and the class must name it as its
// teacher.
bool teaches(const OperationContext& context, const core::Value& user, const std::string& classId) {
    return user["usertype"].str() == "2" &&
           context.state.findClass(classId)["teacherid"].toString() == user["userid"].str();
}

bool mayView(const OperationContext& context, const core::Value& user, const core::Value& album) {
    const std::string classId = album["classid"].toString();
    // A time album is for its owner alone; not even the teacher of the class gets past this line.
    if (album["type"].str() == "2") return album["userid"].str() == user["userid"].str();
    return belongsTo(user, classId) || teaches(context, user, classId);
}

bool owns(const core::Value& user, const core::Value& album) {
    return album["userid"].str() == user["userid"].str();
}

// Characters as the app counts them (UTF-16 units).
std::size_t lengthOf(const std::string& text) {
    std::size_t units = 0;
    // The unsigned type matters: as signed chars, bytes from 0x80 up would be negative and never
    // reach 0xf0.
    for (unsigned char c : text) {
        // Skips UTF-8 continuation bytes and counts first bytes. One from 0xf0 up starts a
        // four-byte character, which takes two UTF-16 units. "相册1" has seven bytes and gives 3; an
        // emoji of four bytes gives 2.
        if ((c & 0xc0) != 0x80) units += c >= 0xf0 ? 2 : 1;
    }
    return units;
}

// The pictures uploaded into the album since it was last read become its photos.
void takeUploads(OperationContext& context, const std::string& albumId) {
    AlbumBook& albums = context.state.albums;
    for (const auto& url : context.state.uploads.attachments(kAlbumUpload, albumId)) {
        // The check makes repeated reads harmless and keeps deleted photos away, since the book
        // remembers their addresses. A photo gets the time of this read, not that of its upload.
        if (!albums.hasTaken(albumId, url)) albums.addPhoto(albumId, url, nowText());
    }
}

core::Value albumRow(OperationContext& context, const core::Value& album) {
    const std::string id = album["id"].toString();
    // Has to come before the photos are read, so that the count and the cover include new uploads.
    takeUploads(context, id);
    const auto photos = context.state.albums.photos(id);
    // The cover is the first photo, which is the newest, or a placeholder picture for an empty
    // album.
    const std::string cover = photos.empty() ? context.baseUrl + "/talvo/upload/album-empty.jpg"
                                             : photos.front()["imagepath"].toString();
    return core::Value::dictionary({{"id", id},
                                    {"title", album["title"].toString()},
                                    {"content", album["content"].toString()},
                                    {"datetime", album["datetime"].toString()},
                                    {"count", std::to_string(photos.size())},
                                    {"imagepath", cover}});
}

// Who asks about which kind of album ("type") of which class ("classid").
struct AlbumScope {
    core::Value user;
    std::string classId, type;
};

// The scope of the request; an error reply when one of its parts will not do.
core::Value readScope(OperationContext& context, AlbumScope* scope) {
    // The user is stored in the scope as well, so handlers need not look it up again.
    scope->user = context.user();
    if (scope->user.isNull()) return failure(code::kUnauthorized, "请先登录");
    scope->classId = context.form.get("classid");
    scope->type = context.form.get("type");
    if (scope->type != "1" && scope->type != "2") return failure(code::kBadRequest, "相册类型错误");
    if (context.state.findClass(scope->classId).isNull()) return failure(code::kUnknown, "班级不存在");
    // Null means that the scope is complete and the handler may go on.
    return {};
}

core::Value notAMember() {
    return failure(code::kForbidden, "您还不是这个班级的成员");
}

core::Value albumList(OperationContext& context) {
    AlbumScope scope;
    if (core::Value refused = readScope(context, &scope); !refused.isNull()) return refused;
    const auto& [user, classId, type] = scope;
    // Time albums need no check here, because list() returns only those of the user who asks.
    if (type == "1" && !belongsTo(user, classId) && !teaches(context, user, classId)) return notAMember();
    core::Value rows = core::Value::array();
    // albumRow() may add photos to the book during this loop. That does not disturb it, as list()
    // returned a vector of its own.
    for (const auto& album : context.state.albums.list(classId, type, user["userid"].str()))
        rows.append(albumRow(context, album));
    core::Value reply = success("查询成功");
    reply.set("albumlist", rows);
    return reply;
}

// An error reply for an album title that will not do, else null.
core::Value checkTitle(const std::string& title) {
    if (title.empty()) return failure(code::kBadRequest, "请填写相册名称");
    if (lengthOf(title) > kMaxTitle) return failure(code::kBadRequest, "相册名称最多十个字");
    return {};
}

core::Value addAlbum(OperationContext& context) {
    AlbumScope scope;
    if (core::Value refused = readScope(context, &scope); !refused.isNull()) return refused;
    const auto& [user, classId, type] = scope;
    // A class album needs the class's teacher. A time album, checked below, is open to members and
    // the teacher alike.
    if (type == "1" && !teaches(context, user, classId))
        return failure(code::kForbidden, "只有班主任老师可以创建班级相册");
    if (type == "2" && !belongsTo(user, classId) && !teaches(context, user, classId)) return notAMember();
    const std::string title = context.form.get("title");
    if (core::Value refused = checkTitle(title); !refused.isNull()) return refused;
    // The record has no id yet; add() sets it. An album's date is the first ten characters of the
    // current time text, while photos keep the whole text.
    const core::Value album =
        context.state.albums.add(core::Value::dictionary({{"classid", classId},
                                                          {"type", type},
                                                          {"userid", user["userid"].str()},
                                                          {"title", title},
                                                          {"content", context.form.get("content")},
                                                          {"datetime", nowText().substr(0, 10)}}));
    return success("创建成功", core::Value::dictionary({{"id", album["id"].toString()}}));
}

// The album named by "albumid" that the user keeps; an error reply otherwise.
core::Value ownAlbum(OperationContext& context, const core::Value& user, core::Value* album) {
    // The order decides the reply: sign-in first, then whether the album exists, then whose it is.
    // The out parameter is already filled when the owner check refuses, so callers use it only
    // after a null result.
    if (user.isNull()) return failure(code::kUnauthorized, "请先登录");
    *album = context.state.albums.find(context.form.get("albumid"));
    if (album->isNull()) return failure(code::kUnknown, "相册不存在");
    if (!owns(user, *album)) return failure(code::kForbidden, "只能修改自己的相册");
    return {};
}

core::Value updateAlbum(OperationContext& context) {
    core::Value album;
    if (core::Value refused = ownAlbum(context, context.user(), &album); !refused.isNull()) return refused;
    const std::string title = context.form.get("title");
    if (core::Value refused = checkTitle(title); !refused.isNull()) return refused;
    // The record is shared with the book, so these calls change the stored album. They run only
    // after the title has passed.
    album.set("title", title);
    // Set without a check, so an empty description clears the old one.
    album.set("content", context.form.get("content"));
    return success("保存成功");
}

core::Value deleteAlbum(OperationContext& context) {
    core::Value album;
    if (core::Value refused = ownAlbum(context, context.user(), &album); !refused.isNull()) return refused;
    // Takes the album's photos out of the book too.
    context.state.albums.remove(album["id"].str());
    return success("删除成功");
}

core::Value photoList(OperationContext& context) {
    const core::Value user = context.user();
    if (user.isNull()) return failure(code::kUnauthorized, "请先登录");
    const std::string albumId = context.form.get("albumid");
    const core::Value album = context.state.albums.find(albumId);
    if (album.isNull()) return failure(code::kUnknown, "相册不存在");
    if (!mayView(context, user, album)) return failure(code::kForbidden, "您不能查看这个相册");
    // Runs after the viewing check, so a refused request adds nothing, and before the photos are
    // read, so new uploads show up in this reply.
    takeUploads(context, albumId);
    core::Value rows = core::Value::array();
    // The window is cut from the full list, newest first, so later pages shift when new photos
    // come in.
    for (const auto& photo : PageWindow::fromForm(context.form).slice(context.state.albums.photos(albumId)))
        rows.append(photo);
    core::Value reply = success("查询成功");
    reply.set("images", rows);
    return reply;
}

// The photo named by the form key in an album the user keeps; an error reply otherwise.
core::Value ownPhoto(OperationContext& context, const char* key, AlbumBook::FoundPhoto* found) {
    const core::Value user = context.user();
    if (user.isNull()) return failure(code::kUnauthorized, "请先登录");
    // The key differs by request: deletePhoto reads "contid" and describePhoto reads "imageid".
    // The photo comes with its album, which carries the owner's id.
    const auto photo = context.state.albums.findPhoto(context.form.get(key));
    if (!photo) return failure(code::kUnknown, "照片不存在");
    if (!owns(user, photo->album)) return failure(code::kForbidden, "只能修改自己相册里的照片");
    *found = *photo;
    return {};
}

core::Value deletePhoto(OperationContext& context) {
    AlbumBook::FoundPhoto found;
    if (core::Value refused = ownPhoto(context, "contid", &found); !refused.isNull()) return refused;
    // The book still remembers the address, so takeUploads() will not add the deleted picture
    // again.
    context.state.albums.removePhoto(found.photo["id"].str());
    return success("删除成功");
}

core::Value describePhoto(OperationContext& context) {
    AlbumBook::FoundPhoto found;
    if (core::Value refused = ownPhoto(context, "imageid", &found); !refused.isNull()) return refused;
    const std::string content = context.form.get("content");
    // Unlike an album's description, a photo's cannot be cleared with empty text.
    if (content.empty()) return failure(code::kBadRequest, "请填写描述信息");
    // The found photo is a copy of the handle, not of the record, so this edit reaches the book.
    found.photo.set("content", content);
    return success("保存成功");
}

// A photo of an album the user may see, copied into the user's newest time album of that class
// (a new one named "我的收藏" when there is none).
core::Value saveToTimeAlbum(OperationContext& context) {
    const core::Value user = context.user();
    if (user.isNull()) return failure(code::kUnauthorized, "请先登录");
    const core::Value album = context.state.albums.find(context.form.get("albumid"));
    if (album.isNull()) return failure(code::kUnknown, "相册不存在");
    if (!mayView(context, user, album)) return failure(code::kForbidden, "您不能查看这个相册");
    const std::string imagepath = context.form.get("imagepath");
    if (imagepath.empty()) return failure(code::kBadRequest, "缺少照片地址");
    // The class comes from the album being viewed and decides which of the user's time albums
    // receives the photo.
    const std::string classId = album["classid"].toString();
    AlbumBook& albums = context.state.albums;
    core::Value target = albums.newestTimeAlbum(classId, user["userid"].str());
    // Created only after the checks above. The duplicate test below cannot refuse a brand-new
    // album, as its id has no addresses yet, so no empty album is left behind by a refusal.
    if (target.isNull()) {
        target = albums.add(core::Value::dictionary({{"classid", classId},
                                                     {"type", "2"},
                                                     {"userid", user["userid"].str()},
                                                     {"title", "我的收藏"},
                                                     {"content", "从班级相册保存的照片"},
                                                     {"datetime", nowText().substr(0, 10)}}));
    }
    const std::string targetId = target["id"].str();
    if (albums.hasTaken(targetId, imagepath)) return failure(code::kConflict, "这张照片已经在时光相册里了");
    // The copy gets an id and a time of its own, and its description starts empty.
    albums.addPhoto(targetId, imagepath, nowText());
    return success("保存成功");
}

}  // namespace

// Requests use these strings, some of which differ much from the handler names: "getalbumcontlist"
// lists photos and "editimage" sets a photo's description.
void addAlbumOperations(OperationTable& table) {
    table.add("getalbumlist", albumList);
    table.add("addalbum", addAlbum);
    table.add("updatealbum", updateAlbum);
    table.add("deletealbum", deleteAlbum);
    table.add("getalbumcontlist", photoList);
    table.add("deletealbumcont", deletePhoto);
    table.add("editimage", describePhoto);
    table.add("savemyalbum", saveToTimeAlbum);
}

}  // namespace sample
