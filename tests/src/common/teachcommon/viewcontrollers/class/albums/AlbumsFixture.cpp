/*
 * Signs in a parent, makes class 101 current and shows a navigation stack, then offers row
 * builders and gestures for screens pushed on it. SetUp fills shared singletons that outlive a
 * single test, so TearDown clears the class and the photo library again. The builders only
 * assemble values, while push, goBack and tapItem drive the stack and let its animations finish
 * before returning.
 */
#include "AlbumsFixture.h"

#include <QImage>

#include "platform/core/Json.h"
#include "platform/media/pickers/PhotoLibrary.h"
#include "src/account/myviewController.h"
#include "src/common/controllers/baseAppDelegate.h"
#include "src/common/controllers/userInfoManager.h"
#include "src/common/teachcommon/viewcontrollers/class/albums/albumListViewController.h"

// The login and the class come before myviewController is created, so the root screen finds both
// in place. The closing settle keeps its start-up requests out of the test body.
void AlbumsFixture::SetUp() {
    ScreenFixture::SetUp();
    albumListViewController::registerScreen();
    userInfoManager::shared().logIn(core::Value::dictionary({{"userid", "1001"},
                                                             {"usertype", "1"},
                                                             {"name", "王小明家长"},
                                                             {"classid", "101"},
                                                             {"joinclass", "1"}}));
    baseAppDelegate::shared().setClassID("101");
    nav = showInNavigation(ui::ViewController::create<myviewController>());
    ASSERT_TRUE(settle());
}

void AlbumsFixture::TearDown() {
    // Overlays and screens are let go before the base class is torn down, the reverse of the order
    // in SetUp.
    closeOverlays();
    nav.reset();
    media::PhotoLibrary::shared().reset();
    baseAppDelegate::shared().setClassID("");
    ScreenFixture::TearDown();
}

core::Value AlbumsFixture::album(const std::string& id, const std::string& title, int count) {
    return core::Value::dictionary({{"id", id},
                                    {"title", title},
                                    {"count", std::to_string(count)},
                                    {"datetime", "2026-04-12"},
                                    {"imagepath", ""},
                                    {"content", title + "的照片"}});
}

core::Value AlbumsFixture::albums(int count) {
    const char* titles[] = {"小明的成长", "周末出游", "暑假", "春节"};
    core::Value rows = core::Value::array();
    // Ids run up from 501 and titles repeat after four rows: albums(5) ends with id 505, titled
    // like the first.
    for (int i = 0; i < count; ++i) rows.append(album(std::to_string(501 + i), titles[i % 4]));
    return rows;
}

core::Value AlbumsFixture::photo(int id, const std::string& content) {
    return core::Value::dictionary({{"id", std::to_string(id)},
                                    {"imagepath", ""},
                                    {"datetime", "2026-04-12 08:40"},
                                    {"content", content}});
}

core::Value AlbumsFixture::photos(int count, int first) {
    core::Value rows = core::Value::array();
    for (int i = 0; i < count; ++i) rows.append(photo(first + i));
    return rows;
}

testsupport::Reply AlbumsFixture::refused(const std::string& message) {
    return testsupport::Reply::json(
        core::json::write(core::Value::dictionary({{"code", "403"}, {"message", message}})));
}

void AlbumsFixture::push(const ui::ViewControllerPtr& screen) {
    nav->pushViewController(screen, true);
    finishAnimations();
    // A failed ASSERT returns from this helper only, so the calling test still goes on.
    ASSERT_TRUE(settle()) << "the screen's requests were not answered";
    window->layoutIfNeeded();
}

void AlbumsFixture::goBack() {
    nav->popViewController(true);
    finishAnimations();
    ASSERT_TRUE(settle());
    window->layoutIfNeeded();
}

void AlbumsFixture::tapItem(ui::CollectionView& grid, long index) {
    window->layoutIfNeeded();
    auto cell = grid.cellForItem(ui::IndexPath::forRow(index, 0));
    ASSERT_TRUE(cell) << "no item " << index << " shows";
    tap(*cell);
    finishAnimations();
}

std::vector<std::string> AlbumsFixture::libraryPictures(int count) {
    std::vector<std::string> files;
    const Qt::GlobalColor colours[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow};
    for (int i = 0; i < count; ++i) {
        // Each picture is one pixel wider than the last (40x30, 41x30 and so on), so files stay
        // distinct even when colours repeat from the fifth on.
        QImage image(40 + i, 30, QImage::Format_RGB32);
        image.fill(colours[i % 4]);
        const std::string file = pictures.filePath(QString("photo-%1.png").arg(i)).toStdString();
        image.save(QString::fromStdString(file));
        files.push_back(file);
    }
    media::PhotoLibrary::shared().setAssets(files);
    return files;
}
