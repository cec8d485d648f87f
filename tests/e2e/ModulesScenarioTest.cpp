// The app starts without the media stack, Qt PDF and Qt Positioning: its start-up image does
// not name them, and a screen that needs one opens its module the first time it shows, and
// works. A missing module is said so on the screen that needed it.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/AppTest.h"
#include "tests/e2e/E2ePaths.h"
#include "tests/e2e/ElfImage.h"
#include "tests/support/TestDocuments.h"
#include "tests/support/media/TestMedia.h"

namespace {

// Libraries of each module: none of them may come with the app's start.
const std::vector<std::string> kMediaLibraries = {"libQt6Multimedia", "libavcodec",    "libavformat",
                                                  "libswscale",       "libswresample", "libavutil",
                                                  "libgst",           "libnice",       "libpulse"};
// One prefix covers every file name that begins with it: "libQt6Pdf" matches "libQt6Pdf.so.6" and
// "libQt6PdfWidgets.so.6" alike, so the lists need no version numbers.
const std::vector<std::string> kPdfLibraries = {"libQt6Pdf"};
const std::vector<std::string> kPositioningLibraries = {"libQt6Positioning"};

// The names among `libraries` (names or paths) that start one of the prefixes.
std::vector<std::string> matching(const std::vector<std::string>& libraries,
                                  const std::vector<std::string>& prefixes) {
    // The result keeps the order of `libraries` and holds file names without their folders, so a
    // test can compare it with an exact list. Since the inner loop does not stop at a match, a
    // name that starts with two of the prefixes would be listed twice; no prefix in the three
    // lists above begins another of its list.
    std::vector<std::string> found;
    for (const std::string& library : libraries) {
        // A path is cut after its last slash. In a bare name rfind finds none and gives npos, and
        // npos + 1 wraps to 0, so the whole name is kept.
        const std::string name = library.substr(library.rfind('/') + 1);
        for (const std::string& prefix : prefixes) {
            // Searching from position 0 backwards can only match at the very start, which makes
            // this a "starts with" test.
            if (name.rfind(prefix, 0) == 0) found.push_back(name);
        }
    }
    return found;
}

// A file that cannot be opened gives an empty list, just as an empty file does. A check that
// nothing matches would then pass for the wrong reason, so the tests also look for something that
// must be in the list.
std::vector<std::string> lines(const std::string& path) {
    std::ifstream file(path);
    std::vector<std::string> out;
    for (std::string line; std::getline(file, line);) out.push_back(line);
    return out;
}

class ModulesScenario : public e2e::AppTest {
  protected:
    // The path is only usable when the temporary folder was created, which is why tests assert
    // dir_.isValid() before they call this.
    std::string file(const std::string& name) const {
        return dir_.filePath(QString::fromStdString(name)).toStdString();
    }
    // A file of the app's Documents folder, the one place the browser screen opens local files from.
    std::string document(const std::string& name) const {
        // mkpath also succeeds when the folder exists, so a test can call this once to write the
        // file and again to name it in the script.
        QDir().mkpath(QString::fromStdString(home() + "/Documents"));
        return home() + "/Documents/" + name;
    }
    // GoogleTest builds a new fixture for each test, so each has its own folder, deleted with its
    // contents when the fixture goes.
    QTemporaryDir dir_;
};

TEST_F(ModulesScenario, TheAppsStartUpImageNamesNoModuleLibrary) {
    const std::string app = e2e::E2ePaths::binDir() + "/parents";
    std::string error;
    const auto direct = e2e::ElfImage::needed(app, &error);
    ASSERT_TRUE(direct) << error;
    // Like the check for Qt below, this keeps the "no module library" loop from passing on an
    // empty list.
    EXPECT_FALSE(direct->empty()) << "the app names no library at all: not the dynamic build";
    const std::vector<std::string> image = e2e::ElfImage::startupLibraries(app);
    EXPECT_NE(std::find(image.begin(), image.end(), "libQt6Gui.so.6"), image.end()) << "the reader finds Qt";
    for (const auto* module : {&kMediaLibraries, &kPdfLibraries, &kPositioningLibraries}) {
        // Compared with an empty list instead of asking empty(), so that a failure prints the
        // names that were found.
        EXPECT_EQ(matching(image, *module), std::vector<std::string>{});
    }
}

TEST_F(ModulesScenario, EachModuleOpensWhenItsScreenFirstNeedsItAndTheScreenWorks) {
    ASSERT_TRUE(dir_.isValid());
    ASSERT_TRUE(testsupport::writePdf(document("notice.pdf"), {"第一页", "第二页"}, "期中考试安排"));
    // Near the sample school, whose places the sample server names.
    setConfigValue("positionFile", e2e::E2ePaths::sourceDir() + "/resources/location/sample-route.nmea");
    // A movie in the desktop's pictures folder, for the movie picker.
    const QString pictures = QString::fromStdString(userHome()) + "/Pictures";
    ASSERT_TRUE(QDir().mkpath(pictures));
    std::string why;
    // The three seconds come back as the "0:03" that the script waits for in the movie picker.
    ASSERT_TRUE(testmedia::writeMovie(pictures.toStdString() + "/outing.mp4", {.seconds = 3}, &why)) << why;

    // The order of the screens matters. Each `libraries` line lists what is loaded at that point
    // of the one run, and the checks after the PDF and location screens expect no media library
    // yet, so the movie picker has to come last.
    const e2e::AppRun run = runApp("idle\nlibraries " + file("start.txt") +
                                   "\npush webViewController \"file://" + document("notice.pdf") + R"("
idle
waitfor text=期中考试安排
dump pdf.json
screenshot 1-pdf.png
libraries )" + file("pdf.txt") + R"(
push LocationViewController
idle
waitgone text=正在定位... 60000
idle
dump location.json
screenshot 2-location.png
libraries )" + file("location.txt") +
                                   R"(
push newSubjectViewController {"forumid":"1"}
idle
tap image=addVideo@2x
idle
alert 从视频中选择
idle
waitfor text=0:03 60000
dump movies.json
screenshot 3-movies.png
libraries )" + file("media.txt") + "\n");
    ASSERT_TRUE(run.succeeded()) << run.describe();

    const std::vector<std::string> start = lines(file("start.txt"));
    ASSERT_FALSE(start.empty());
    EXPECT_FALSE(matching(start, {"libQt6Gui"}).empty()) << "the list names what the app has loaded";
    for (const auto* module : {&kMediaLibraries, &kPdfLibraries, &kPositioningLibraries})
        EXPECT_EQ(matching(start, *module), std::vector<std::string>{}) << "loaded before anything asked";
    // The app's own modules share this prefix, so none of them may be loaded at the start either.
    EXPECT_EQ(matching(start, {"libparents-"}), std::vector<std::string>{});

    const e2e::AppDump& pdf = run.dump("pdf.json");
    EXPECT_EQ(pdf.ofClass("PdfPageView").size(), 2u) << "the PDF shows its two pages";
    EXPECT_EQ(pdf.navigationTitle(), "期中考试安排");
    const std::vector<std::string> afterPdf = lines(file("pdf.txt"));
    // The exact list says two things: the PDF module was loaded, and no other module of the app
    // came with it.
    EXPECT_EQ(matching(afterPdf, {"libparents-"}), std::vector<std::string>{"libparents-pdf.so"});
    EXPECT_FALSE(matching(afterPdf, kPdfLibraries).empty());
    EXPECT_EQ(matching(afterPdf, kMediaLibraries), std::vector<std::string>{});

    const e2e::AppDump& location = run.dump("location.json");
    const auto send = location.withText("发送");
    ASSERT_FALSE(send.empty());
    EXPECT_TRUE(send.front()["enabled"].toBool()) << "a position was found and named";
    const std::vector<std::string> afterLocation = lines(file("location.txt"));
    EXPECT_FALSE(matching(afterLocation, kPositioningLibraries).empty());
    EXPECT_EQ(matching(afterLocation, kMediaLibraries), std::vector<std::string>{});

    EXPECT_FALSE(run.dump("movies.json").withText("0:03").empty()) << "the movie's length, read by FFmpeg";
    const std::vector<std::string> afterMovies = lines(file("media.txt"));
    EXPECT_FALSE(matching(afterMovies, {"libparents-media.so"}).empty());
    EXPECT_FALSE(matching(afterMovies, {"libavformat"}).empty());
}

TEST_F(ModulesScenario, AScreenWhoseModuleIsMissingSaysWhich) {
    ASSERT_TRUE(dir_.isValid());
    ASSERT_TRUE(testsupport::writePdf(document("notice.pdf"), {"第一页"}));
    // The folder exists but holds nothing, so the app started with PARENTS_MODULES set to it finds
    // no module there.
    const std::string empty = file("no-modules");
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(empty)));
    const e2e::AppRun run = runApp("idle\npush webViewController \"file://" + document("notice.pdf") + R"("
idle
dump missing.json
screenshot missing-module.png
)",
                                   {.environment = {{"PARENTS_MODULES", empty}}});
    // The script still runs to its end: a missing module must not stop the app.
    ASSERT_TRUE(run.succeeded()) << run.describe();
    const e2e::AppDump& dump = run.dump("missing.json");
    EXPECT_TRUE(dump.ofClass("PdfPageView").empty());
    // The message has to end with this test's own folder, which shows that the app looked where
    // PARENTS_MODULES pointed.
    const std::string said = "the pdf module is not installed: no libparents-pdf.so in " + empty;
    const auto texts = dump.texts();
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [&](const std::string& text) {
        return text.find(said) != std::string::npos;
    })) << "the screen says which part of the app is missing";
}

// An install puts the app in bin/, its modules in lib/parents/ and its resources in
// share/parents/: moved anywhere, it finds them from its own place.
TEST_F(ModulesScenario, AnInstalledAppFindsItsModulesAndResourcesBesideItself) {
    ASSERT_TRUE(dir_.isValid());
    const std::string prefix = file("installed");
    QProcess install;
    // Installs from the build folder, the parent of the one that holds the programs, into the
    // temporary prefix, so nothing outside the test's folder is written.
    install.start("cmake", {"--install", QString::fromStdString(e2e::E2ePaths::binDir() + "/.."), "--prefix",
                            QString::fromStdString(prefix)});
    // Waits up to 300000 ms, five minutes, as Qt's default of 30 seconds may be short for a whole
    // install. The exit code is read only once the process has finished.
    ASSERT_TRUE(install.waitForFinished(300000) && install.exitCode() == 0)
        << install.readAllStandardError().toStdString();
    ASSERT_TRUE(testsupport::writePdf(document("notice.pdf"), {"第一页"}, "期中考试安排"));
    const e2e::AppRun run = runApp("idle\npush webViewController \"file://" + document("notice.pdf") + R"("
idle
dump installed.json
screenshot installed.png
libraries )" + file("installed.txt") + "\n",
                                   // No resources named from outside: those beside the app.
                                   {.environment = {{"PARENTS_RESOURCES", ""}},
                                    .program = prefix + "/bin/parents"});
    ASSERT_TRUE(run.succeeded()) << run.describe();
    EXPECT_EQ(run.dump("installed.json").ofClass("PdfPageView").size(), 1u);
    EXPECT_EQ(run.dump("installed.json").navigationTitle(), "期中考试安排");
    const std::vector<std::string> loaded = lines(file("installed.txt"));
    // The full path is compared, not the file name that matching() would leave, because a module
    // of the same name loaded from the build folder must not count.
    EXPECT_NE(std::find(loaded.begin(), loaded.end(), prefix + "/lib/parents/libparents-pdf.so"),
              loaded.end());
    const auto images =
        run.dump("installed.json").find([](const core::Value& v) { return v["image"].str() == "nav_back"; });
    EXPECT_FALSE(images.empty()) << "the back arrow's picture came from share/parents";
}

}  // namespace
