/*
 * Opens downloaded files of several kinds and checks which screen takes them: the web screen for
 * PDF and text, the desktop's program for office documents, and viewers of their own for sound,
 * photos and movies. The row helpers first put a real file where DownloadedFiles expects it, then
 * describe a row with status "1"; open() lists those rows and a tap leads to the viewer. A second
 * fixture pushes the sound screen directly and follows its playing state.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QUrl>

#include "FilesFixture.h"
#include "platform/core/AppHome.h"
#include "platform/core/FileUtils.h"
#include "platform/ui/browsing/PdfView.h"
#include "platform/ui/browsing/WebView.h"
#include "src/common/controllers/webViewController.h"
#include "src/common/teachcommon/viewcontrollers/class/files/DownloadedFiles.h"
#include "src/common/teachcommon/viewcontrollers/class/files/eyeMusicVCViewController.h"
#include "src/common/views/ALplayViewController.h"
#include "src/common/views/XHImageViewer.h"
#include "tests/support/EventLoop.h"
#include "tests/support/TestDocuments.h"
#include "tests/support/media/TestMedia.h"

namespace {

std::string fileUrl(const std::string& path) {
    return QUrl::fromLocalFile(QString::fromStdString(path)).toString().toStdString();
}

class FileViewersTest : public FilesFixture {
  protected:
    // A row the server lists as downloaded, whose file is on the device.
    core::Value downloadedRow(const std::string& id, const std::string& name,
                              const std::string& bytes = "bytes") {
        // The path comes from DownloadedFiles, not from the name alone, because a second row of
        // the same name gets another file. The row must be built before it is tapped, so the file
        // is already there.
        const std::string path = DownloadedFiles::destinationFor(id, name);
        // EXPECT and not ASSERT, since a fatal assertion cannot be used in a function that returns
        // a value.
        EXPECT_TRUE(core::files::writeAtomically(path, bytes));
        return fileRow(id, name, "unused", "1");
    }
    // A downloaded photo of 400 × 300 points.
    core::Value photoRow(const std::string& id, const std::string& name) {
        QImage photo(400, 300, QImage::Format_RGB32);
        photo.fill(QColor(111, 183, 240));
        const std::string path = DownloadedFiles::destinationFor(id, name);
        EXPECT_TRUE(photo.save(QString::fromStdString(path), "JPG"));
        return fileRow(id, name, "unused", "1");
    }
    // A downloaded movie of two seconds.
    core::Value movieRow(const std::string& id, const std::string& name) {
        testmedia::MovieSpec spec;
        spec.seconds = 2;
        std::string error;
        EXPECT_TRUE(testmedia::writeMovie(DownloadedFiles::destinationFor(id, name), spec, &error)) << error;
        return fileRow(id, name, "unused", "1");
    }
    // Opens the row and answers the screen shown.
    ui::ViewController* openRow(long row) {
        tapRow(row);
        finishAnimations();
        // The stack owns the screen, so the pointer must not be used after back().
        return nav->topViewController();
    }
    void back() {
        nav->popViewController(false);
        finishAnimations();
    }
    static bool settleWeb(const std::function<bool()>& done) {
        // Loading needs real events, and the app's timers run on a clock that moves only when
        // told. Each check therefore steps that clock by one millisecond as well.
        return testsupport::waitUntil([&] {
            core::Scheduler::advance(core::Scheduler::Millis(1));
            return done();
        });
    }
};

TEST_F(FileViewersTest, EachKindOpensInItsViewer) {
    const std::string folder = core::AppHome::documents();
    // The PDF is written straight to its path before any other file, so the folder has to exist
    // first.
    ASSERT_TRUE(core::AppHome::ensureFolder(folder));
    const std::string pdf = DownloadedFiles::destinationFor("1", "期中考试安排.pdf");
    // Two texts make two pages, which the page count below relies on.
    ASSERT_TRUE(testsupport::writePdf(pdf, {"考试时间", "家长须知"}));
    // Rows stand in id order, so row n holds id n + 1. The document is just the four bytes that
    // begin a zip file, which is enough because it is handed on and not read here.
    core::Value list = core::Value::array(
        {fileRow("1", "期中考试安排.pdf", "unused", "1"),
         downloadedRow("2", "暑假作业清单.txt", "一、语文：阅读《夏洛的网》"),
         downloadedRow("3", "家长会发言稿.docx", "PK\3\4"), downloadedRow("4", "英语课文.mp3"),
         photoRow("5", "春游合影.jpg"), movieRow("6", "运动会开幕式.mp4")});
    open(list);

    auto* pdfScreen = dynamic_cast<webViewController*>(openRow(0));
    ASSERT_NE(pdfScreen, nullptr);
    EXPECT_EQ(pdfScreen->url(), fileUrl(pdf));
    ASSERT_NE(pdfScreen->pdfView(), nullptr);
    EXPECT_EQ(pdfScreen->pdfView()->pageCount(), 2);
    render("file-viewer-pdf");
    back();

    auto* text = dynamic_cast<webViewController*>(openRow(1));
    ASSERT_NE(text, nullptr);
    // The text can be read only after the page has loaded, which happens some time after the
    // screen is shown.
    ASSERT_TRUE(settleWeb([&] { return !text->webView()->isLoading(); }));
    EXPECT_NE(text->webView()->plainText().find("阅读《夏洛的网》"), std::string::npos);
    back();

    auto* office = dynamic_cast<webViewController*>(openRow(2));
    ASSERT_NE(office, nullptr);
    // The fixture's opener records the URL and answers true, so the screen takes the document as
    // opened and shows its notice.
    ASSERT_EQ(opened.size(), 1u) << "the document goes to the desktop's application";
    EXPECT_EQ(opened[0], fileUrl(folder + "/家长会发言稿.docx"));
    EXPECT_NE(office->failureText().find("已用本机的默认程序打开"), std::string::npos)
        << "and the screen says so";
    render("file-viewer-office");
    back();

    auto* sound = dynamic_cast<eyeMusicVCViewController*>(openRow(3));
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->url, folder + "/英语课文.mp3");
    back();

    // The photo flies full screen out of its row, whole, and goes back there when tapped.
    tapRow(4);
    // Held here: once closed, the window no longer keeps the viewer.
    std::shared_ptr<XHImageViewer> viewer;
    // The viewer is laid over the window and is not pushed, so it is looked for among the window's
    // subviews; the navigation stack does not change.
    for (const auto& view : window->subviews()) {
        if (auto found = std::dynamic_pointer_cast<XHImageViewer>(view)) viewer = found;
    }
    ASSERT_NE(viewer, nullptr);
    ASSERT_EQ(viewer->imgViews().size(), 1u);
    ASSERT_TRUE(viewer->imgViews()[0]->image());
    // 400 by 300 is the size photoRow() saved. The row's "imagepath" is empty, so this picture can
    // only come from the file.
    EXPECT_EQ(viewer->imgViews()[0]->image()->size(), (ui::Size{400, 300}))
        << "the downloaded photo, not the list's";
    render("file-viewer-photo");
    viewer->tappedScrollView();
    finishAnimations();
    EXPECT_EQ(viewer->superview(), nullptr);
    EXPECT_EQ(nav->topViewController(), manager.get());

    tapRow(5);
    // The movie screen is presented over the stack, so openRow(), which answers the top of the
    // stack, would not find it.
    auto* movie = dynamic_cast<ALplayViewController*>(nav->presentedViewController());
    ASSERT_NE(movie, nullptr);
    EXPECT_EQ(movie->url, folder + "/运动会开幕式.mp4");
    render("file-viewer-movie");
    // Reports the end of the movie directly, which saves playing its two seconds; the screen must
    // then close itself.
    movie->moviePlayerFinished();
    finishAnimations();
    EXPECT_EQ(nav->presentedViewController(), nullptr);
}

TEST_F(FileViewersTest, TwoFilesOfOneNameOpenTheirOwn) {
    core::Value list = core::Value::array(
        {downloadedRow("1", "通知.txt", "first"), downloadedRow("2", "通知.txt", "second")});
    open(list);
    auto* second = dynamic_cast<webViewController*>(openRow(1));
    ASSERT_NE(second, nullptr);
    // Row 1 has id 2, whose file was stored second and so carries " (2)". Opening by name alone
    // would show the first file.
    EXPECT_EQ(second->url(), fileUrl(core::AppHome::documents() + "/通知 (2).txt"));
}

TEST_F(FileViewersTest, ADownloadedRowWhoseFileIsNotHereAsksToDownloadIt) {
    // The status says downloaded, but no file was put on this device. What is on the device
    // decides, so the row asks again and no viewer is pushed.
    open(core::Value::array({fileRow("7", "另一台手机下载的.pdf", "elsewhere.pdf", "1")}));
    tapRow(0);
    EXPECT_TRUE(checkedAlert("提示", fileManagerMainViewController::kQuestion, {"确定", "取消"}));
    EXPECT_EQ(nav->topViewController(), manager.get());
}

class AudioScreenTest : public FilesFixture {
  protected:
    std::shared_ptr<eyeMusicVCViewController> play(const std::string& path) {
        auto screen = ui::ViewController::create<eyeMusicVCViewController>();
        // Set before the push, so the path is known by the time the screen appears and starts the
        // sound.
        screen->url = path;
        nav->pushViewController(screen, true);
        finishAnimations();
        return screen;
    }
};

TEST_F(AudioScreenTest, TheSoundPlaysOverAndOverUntilTheScreenGoes) {
    const std::string path = core::AppHome::documents() + "/lesson.wav";
    ASSERT_TRUE(core::AppHome::ensureFolder(core::AppHome::documents()));
    ASSERT_TRUE(testmedia::writeTone(path, 3.0));
    auto screen = play(path);
    EXPECT_TRUE(screen->isPlaying());
    EXPECT_EQ(screen->plays(), 1);
    EXPECT_EQ(screen->statusText(), "正在播放");
    render("file-viewer-sound");
    advanceSeconds(2.5);
    // plays() counts the starts: 1 after opening, 2 once the sound has begun again. The test
    // accepts more than 2, as the wait may run past another end.
    ASSERT_TRUE(testsupport::waitUntil([&] { return screen->plays() >= 2; }));
    EXPECT_TRUE(screen->isPlaying()) << "it starts again when it ends";
    nav->popViewController(true);
    finishAnimations();
    EXPECT_FALSE(screen->isPlaying()) << "leaving the screen ends the sound";
}

TEST_F(AudioScreenTest, AFileThatCannotBePlayedStillOpensTheScreen) {
    const std::string path = core::AppHome::documents() + "/broken.mp3";
    ASSERT_TRUE(core::AppHome::ensureFolder(core::AppHome::documents()));
    // The ending fits a sound but the content does not, so it is the reading that fails. The
    // screen must still open and say so in its status text.
    ASSERT_TRUE(core::files::writeAtomically(path, "not a sound"));
    auto screen = play(path);
    EXPECT_EQ(nav->topViewController(), screen.get());
    EXPECT_FALSE(screen->isPlaying());
    EXPECT_EQ(screen->statusText(), "无法播放此文件");
}

}  // namespace
