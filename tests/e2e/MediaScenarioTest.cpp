// A parent picks photos and a movie from the desktop's pictures folder for a topic and sees a
// notice's photo and movie full screen; a parent without pictures is told where they come from.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/AppTest.h"
#include "tests/e2e/E2ePaths.h"

namespace {

using e2e::has;

// The fixture adds the pictures folder's contents, which must be in place before the app runs.
class MediaScenario : public e2e::AppTest {
  protected:
    // Copies sample files into the desktop's pictures folder under the names given, each a
    // minute older than the one before, so the library lists them in this order.
    bool putInPictures(const std::vector<std::pair<std::string, std::string>>& files) {
        const QString pictures = QString::fromStdString(userHome()) + "/Pictures";
        if (!QDir().mkpath(pictures)) return false;
        QDateTime taken = QDateTime::currentDateTime();
        for (const auto& [source, name] : files) {
            const std::string from = e2e::E2ePaths::sourceDir() + "/resources/sample-data/upload/" + source;
            const QString to = pictures + "/" + QString::fromStdString(name);
            // QFile::copy refuses to overwrite, so two entries with the same target name make the
            // helper return false.
            if (!QFile::copy(QString::fromStdString(from), to)) return false;
            QFile file(to);
            // The minute is taken off before the time is set: the first file is dated one minute
            // before the start, the second two, and so on. Without distinct times, a list sorted
            // by newest first would have no fixed order.
            taken = taken.addSecs(-60);
            // The file has to be open for its time to be set; ReadWrite does not truncate it, so
            // the copied content stays.
            if (!file.open(QIODevice::ReadWrite) ||
                !file.setFileTime(taken, QFileDevice::FileModificationTime))
                return false;
        }
        return true;
    }
};

// A topic composer, "添加照片" and "从相册中选择".
const std::string kOpenThePhotoPicker = R"(idle
push newSubjectViewController {"forumid":"1"}
idle
tap image=addImage
idle
alert 从相册中选择
idle
)";

// The texts of the views of a class that show, row by row from the top left.
std::vector<std::string> textsOf(const e2e::AppDump& dump, const std::string& className) {
    // Dump order need not be screen order, so the views are sorted by their frames.
    std::vector<core::Value> views = dump.ofClass(className);
    // The pair compares y first and x only within the same row. Cells at (x 80, y 100), (x 0, y
    // 180) and (x 0, y 100) come out as (0, 100), (80, 100), (0, 180). Views at the same place
    // keep their order from the dump.
    std::stable_sort(views.begin(), views.end(), [](const core::Value& a, const core::Value& b) {
        const auto place = [](const core::Value& v) {
            return std::pair(v["frame"]["y"].toDouble(), v["frame"]["x"].toDouble());
        };
        return place(a) < place(b);
    });
    std::vector<std::string> texts;
    for (const auto& view : views) texts.push_back(view["text"].str());
    return texts;
}

// One script goes through three parts: photos picked for a topic, a movie added to the same topic,
// then a notice whose photo and movie are opened full screen.
TEST_F(MediaScenario, AParentPicksPhotosAndAMovieAndSeesANoticesPhotoAndMovieFullScreen) {
    ASSERT_TRUE(useChat());
    // The order of this list is the order expected from the picker below. The movie is put in last
    // and must not appear among the photos.
    ASSERT_TRUE(putInPictures({{"album-outing-1.jpg", "outing-1.jpg"},
                               {"album-outing-2.jpg", "outing-2.jpg"},
                               {"album-sports-1.jpg", "sports-1.jpg"},
                               {"album-trees-1.jpg", "trees-1.jpg"},
                               {"time-birthday.jpg", "birthday.jpg"},
                               {"time-garden.jpg", "garden.jpg"},
                               {"space-exercise.mp4", "exercise.mp4"}}));
    // The notice's header: its movie's picture, then its photo.
    const std::string noticeMovie = "id=0/0/0/0/3/2";
    // The script addresses the notice's two pictures by id and not by text. Both ids hold only for
    // the layout of the notice it pushes, so a change to that header means new ids here.
    const std::string noticePhoto = "id=0/0/0/0/3/8";
    // Five of the six photos are tapped; outing-2.jpg is left out. The transcoding hint must be
    // gone before the composer is left for the notice. The photo viewer must be gone as well
    // before the movie is tapped, or the tap could land on the viewer.
    const e2e::AppRun run = runApp(e2e::AppTest::signInLines() + "idle\nwaitgone text=登录成功\n" +
                                   kOpenThePhotoPicker +
                                   R"(tap text=outing-1.jpg
tap text=sports-1.jpg
tap text=trees-1.jpg
tap text=birthday.jpg
tap text=garden.jpg
idle
screenshot 1-picker-with-photos.png
dump picker.json
tap text=完成
idle
screenshot 2-strip-of-five.png
dump strip.json
tap image=addVideo@2x
idle
alert 从视频中选择
idle
tap text=exercise.mp4
idle
screenshot 3-movie-picker.png
tap text=完成
idle
waitgone text=正在转码，请稍后...
idle
screenshot 4-composer-with-movie.png
push gonggaoDetailViewController {"type":0,"ID":"5301"}
idle
waitfor )" + noticePhoto + R"(
idle
tap )" + noticePhoto + R"(
idle
waitfor class=XHImageViewer
idle
screenshot 5-viewer.png
dump viewer.json
tap class=XHImageViewer
idle
waitgone class=XHImageViewer
dump viewer-closed.json
tap )" + noticeMovie + R"(
idle
waitfor class=MoviePlayerControls
idle
screenshot 6-player.png
dump player.json
tap text=完成
idle
waitgone class=MoviePlayerControls
dump player-done.json
)");
    ASSERT_TRUE(run.succeeded()) << run.describe();

    const e2e::AppDump& picker = run.dump("picker.json");
    // The whole list is compared, so a missing photo, an extra item such as exercise.mp4 or a
    // wrong order each fail. outing-2.jpg belongs here although it is not picked, since the picker
    // shows the folder and not the choice.
    EXPECT_EQ(textsOf(picker, "PhotoGridCell"),
              (std::vector<std::string>{"outing-1.jpg", "outing-2.jpg", "sports-1.jpg", "trees-1.jpg",
                                        "birthday.jpg", "garden.jpg"}))
        << "photos only, newest first";
    const e2e::AppDump& strip = run.dump("strip.json");
    EXPECT_EQ(strip.navigationTitle(), "发话题");
    // Each photo counts twice, so five give 10; the sixth photo would make it 12.
    EXPECT_EQ(strip.find([](const core::Value& v) { return v["image"].str() == "deletbutton"; }).size(), 10u)
        << "five photos, each with its delete badge (a button and its picture)";

    EXPECT_TRUE(has(run.dump("viewer.json").controllers(), "gonggaoDetailViewController"));
    EXPECT_FALSE(run.dump("viewer.json").ofClass("XHImageViewer").empty()) << "the photo shows whole";
    // A tap on the viewer itself closes it, and the dump after that must no longer hold it.
    EXPECT_TRUE(run.dump("viewer-closed.json").ofClass("XHImageViewer").empty());

    const e2e::AppDump& player = run.dump("player.json");
    EXPECT_TRUE(has(player.controllers(), "ALplayViewController")) << run.describe();
    EXPECT_FALSE(player.ofClass("MoviePlayerControls").empty());
    const e2e::AppDump& done = run.dump("player-done.json");
    EXPECT_FALSE(has(done.controllers(), "ALplayViewController")) << "完成 closes the player";
    // Closing the player leads back to the notice it was opened from.
    EXPECT_EQ(done.navigationTitle(), "公告详情");
}

// putInPictures is not called, so the picker has no photos to show. There are no sign-in lines
// either: the composer is pushed directly.
TEST_F(MediaScenario, AnEmptyPicturesFolderSaysWherePhotosComeFrom) {
    const e2e::AppRun run = runApp(kOpenThePhotoPicker + R"(screenshot 1-empty-picker.png
dump picker.json
tap text=取消
idle
dump cancelled.json
)");
    ASSERT_TRUE(run.succeeded()) << run.describe();
    const e2e::AppDump& picker = run.dump("picker.json");
    EXPECT_TRUE(picker.ofClass("PhotoGridCell").empty());
    // The folder's path stands inside a longer sentence, so each view's text is searched for it
    // instead of being compared as a whole. The path is built from this run's user home.
    const auto said = picker.find([&](const core::Value& v) {
        return v["text"].str().find(userHome() + "/Pictures") != std::string::npos;
    });
    EXPECT_FALSE(said.empty()) << "the picker names the pictures folder";
    // Cancelling the picker returns to the composer, not to the screen before it.
    EXPECT_EQ(run.dump("cancelled.json").navigationTitle(), "发话题");
}

}  // namespace
