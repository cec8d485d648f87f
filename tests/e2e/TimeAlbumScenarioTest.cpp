// A parent keeps time albums from the me tab against the sample server: creates one, finds it
// empty with its upload button, uploads three photos into it, renames it from the manage mode
// and deletes it; writes the description of a photo in an existing time album.
#include <gtest/gtest.h>

#include <string>

#include <QDir>
#include <QFile>

#include "tests/e2e/AppTest.h"
#include "tests/e2e/E2ePaths.h"

namespace {

class TimeAlbumScenario : public e2e::AppTest {};

// The shared opening of both scripts, ending on the list of albums. The row is tapped by its
// picture, as its text does not tell the states apart. The wait for the sample album with its four
// photos proves that the list has loaded, so what a test appends can tap at once.
const std::string kOpenTimeAlbums = e2e::AppTest::signInLines() + R"(idle
waitgone text=登录成功
# Signed in after the me tab first showed, the row still reads "我的相册".
tap image=me_time
idle
waitfor text=小明的成长(4)
)";

// The whole story runs as one script first, and the checks read the dumps it left afterwards. A
// dump is therefore taken at each state that a later step changes, such as the album before and
// after the upload.
TEST_F(TimeAlbumScenario, AParentCreatesFillsRenamesAndDeletesATimeAlbum) {
    ASSERT_TRUE(useChat());
    // Three of the parent's own photos, in the desktop's pictures folder.
    const QString pictures = QString::fromStdString(userHome()) + "/Pictures";
    ASSERT_TRUE(QDir().mkpath(pictures));
    for (const char* name : {"album-outing-1.jpg", "album-trees-1.jpg", "album-craft-1.jpg"}) {
        // The copy drops the first six characters, "album-", so album-outing-1.jpg becomes
        // outing-1.jpg, the name the script taps in the picker. QFile::copy refuses to overwrite,
        // so a picture of that name already in the folder fails the test here.
        ASSERT_TRUE(QFile::copy(
            QString::fromStdString(e2e::E2ePaths::sourceDir() + "/resources/sample-data/upload/" + name),
            pictures + "/" + QString(name).mid(6)));
    }
    // Albums are tapped by title and photo count together, so the upload must have counted three
    // before "毕业旅行(3)" can be found. In the rename, ctrl+a and backspace clear the old name first,
    // or the new one could be joined to it. The waits for success messages to go keep each
    // following dump from being taken too early.
    const e2e::AppRun run = runApp(kOpenTimeAlbums + R"(
dump albums.json
screenshot 1-time-albums.png
tap image=album_create
idle
screenshot 2-manage-bar.png
tap image=createAlbum
idle
screenshot 3-new-album.png
type placeholder=相册名称(10个字以内) 毕业旅行
type placeholder=相册描述信息 六年级的毕业旅行
tap text=创建相册
idle
waitfor text=相册还没有照片，动手上传吧
dump created.json
screenshot 4-empty-album.png
tap text=上传图片
idle
alert 从相册中选择
idle
tap text=outing-1.jpg
tap text=trees-1.jpg
tap text=craft-1.jpg
idle
tap text=完成
idle
waitgone text=图片上传成功
idle
dump uploaded.json
screenshot 5-three-photos.png
tap image=nav_back
idle
waitfor text=毕业旅行(3)
dump albums-after.json
tap image=album_create
idle
tap image=managerAlbum
idle
screenshot 6-manage-mode.png
tap text=毕业旅行(3)
idle
screenshot 7-edit-album.png
tap placeholder=相册名称(10个字以内)
key ctrl+a
key backspace
type placeholder=相册名称(10个字以内) 小学毕业旅行
tap text=保存
idle
waitfor text=小学毕业旅行(3)
waitgone text=保存成功
dump renamed.json
tap image=album_create
idle
tap image=managerAlbum
idle
tap text=小学毕业旅行(3)
idle
tap text=删除相册
idle
screenshot 8-delete-asks.png
alert 确定
idle
waitgone text=小学毕业旅行(3)
dump deleted.json
)");
    // Fatal, since the dumps below mean nothing when the script stopped half way; the description
    // tells how the run went.
    ASSERT_TRUE(run.succeeded()) << run.describe();

    const e2e::AppDump& albums = run.dump("albums.json");
    EXPECT_EQ(albums.navigationTitle(), "时光相册");
    EXPECT_FALSE(albums.withText("小明的成长(4)").empty());

    const e2e::AppDump& created = run.dump("created.json");
    EXPECT_EQ(created.navigationTitle(), "毕业旅行");
    EXPECT_FALSE(created.withText("相册还没有照片，动手上传吧").empty());
    EXPECT_FALSE(created.withText("上传图片").empty());

    const e2e::AppDump& uploaded = run.dump("uploaded.json");
    // The hint that was there in created.json must be gone, and each of the three photos has a
    // cell of its own.
    EXPECT_TRUE(uploaded.withText("相册还没有照片，动手上传吧").empty());
    EXPECT_EQ(uploaded.ofClass("albumImageListTableViewCell").size(), 3u);

    EXPECT_FALSE(run.dump("albums-after.json").withText("毕业旅行(3)").empty())
        << "back from the new album is the list, with the album and its photos";
    EXPECT_FALSE(run.dump("renamed.json").withText("小学毕业旅行(3)").empty());
    const e2e::AppDump& deleted = run.dump("deleted.json");
    // The title shows that deleting led back to the list. The sample album must still be there, or
    // an empty screen would pass for a successful deletion.
    EXPECT_EQ(deleted.navigationTitle(), "时光相册");
    EXPECT_TRUE(deleted.withText("小学毕业旅行(3)").empty());
    EXPECT_FALSE(deleted.withText("小明的成长(4)").empty());
}

TEST_F(TimeAlbumScenario, AParentDescribesAPhotoOfHerTimeAlbum) {
    ASSERT_TRUE(useChat());
    // The photo is picked by the time shown with it. The description goes through two steps,
    // closing the editor and then saving, and the dump waits until the success message has gone.
    const e2e::AppRun run = runApp(kOpenTimeAlbums + R"(
tap text=小明的成长(4)
idle
waitfor class=albumImageListTableViewCell
screenshot 1-photos.png
tap image=navagation_album_edit
idle
screenshot 2-menu.png
tap text=编辑照片
idle
tap text=2026-03-15 21:00
idle
screenshot 3-operations.png
alert 编辑
idle
waitfor class=TextView
screenshot 4-describe.png
type class=TextView 第一次自己读完一整本书。
tap text=关闭
idle
tap text=保存
idle
waitgone text=添加描述信息成功
idle
dump described.json
screenshot 5-described.png
)");
    ASSERT_TRUE(run.succeeded()) << run.describe();

    const e2e::AppDump& described = run.dump("described.json");
    EXPECT_EQ(described.navigationTitle(), "小明的成长");
    EXPECT_FALSE(described.withText("第一次自己读完一整本书。").empty()) << "the list reloaded";
}

}  // namespace
