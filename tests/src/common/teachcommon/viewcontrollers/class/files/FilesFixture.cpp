/*
 * Builds the world the file tests run in and turns rows and kinds into real taps. SetUp signs a
 * parent in, replaces the URL opener and the sound output, wipes earlier downloads and shows a
 * chat at the root of the stack; open() then pushes the file manager and waits for its first page.
 * The tap helpers work on that manager, so open() has to come before them. TearDown lets go of the
 * screens before the shared fixture ends and puts back the opener and output last.
 */
#include "FilesFixture.h"

#include <filesystem>

#include "platform/core/AppHome.h"
#include "platform/core/FileUtils.h"
#include "platform/core/Json.h"
#include "platform/media/AudioOutput.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/controls/Button.h"
#include "src/common/controllers/BasicViewController.h"
#include "src/common/controllers/userInfoManager.h"
#include "src/common/help/UrlFunctions.h"
#include "src/common/teachcommon/viewcontrollers/class/files/FileRowCell.h"
#include "src/common/teachcommon/viewcontrollers/class/files/eyeMusicVCViewController.h"
#include "tests/src/common/views/ViewTestSupport.h"
#include "tests/support/EventLoop.h"

namespace {

// Stands in for the parents'-meeting chat, which opens the file manager.
struct MeetingChat : BasicViewController {
    // Code that goes by class names sees the root screen as the chat, although its type is this
    // one.
    std::string className() const override { return "ChatViewController"; }
};

}  // namespace

void FilesFixture::SetUp() {
    ScreenFixture::SetUp();
    userInfoManager::shared().logIn(
        core::Value::dictionary({{"userid", "1001"}, {"name", "王小明家长"}, {"usertype", "1"}}));
    // The opener holds this fixture by pointer, so TearDown must replace it before the fixture is
    // gone. Answering true tells the app that the URL was opened.
    setURLOpener([this](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    eyeMusicVCViewController::setOutputFactory([] { return std::make_unique<media::SilentOutput>(); });
    // Each test starts with no downloads: the app home lives as long as the test binary.
    core::files::clearFolder(core::AppHome::documents());
    // The files, their record and the partial downloads are cleared together. A name left over
    // from another test could make the next file " (2)", and a leftover piece could turn a fresh
    // download into a resumed one.
    core::files::removeFile(core::AppHome::library() + "/DownloadedFiles.json");
    std::filesystem::remove_all(core::AppHome::caches() + "/downloads");
    nav = showInNavigation(ui::ViewController::create<MeetingChat>());
}

void FilesFixture::TearDown() {
    closeOverlays();
    // Both pointers are dropped while the window and server still exist, so the screens do not
    // outlive what they use.
    manager.reset();
    nav.reset();
    ScreenFixture::TearDown();
    setURLOpener({});
    eyeMusicVCViewController::setOutputFactory({});
}

core::Value FilesFixture::fileRow(const std::string& id, const std::string& name, const std::string& served,
                                  const std::string& status) const {
    return core::Value::dictionary({{"id", id},
                                    {"name", name},
                                    {"size", "12.5K"},
                                    {"datetime", "2024-05-15 16:20"},
                                    {"imagepath", ""},
                                    {"filepath", server.baseUrl() + "/files/" + served},
                                    {"status", status}});
}

testsupport::Reply FilesFixture::page(const core::Value& rows) {
    return ok(core::Value::dictionary({{"filelist", rows}}));
}

core::Value FilesFixture::rows(int count, int first) const {
    core::Value list = core::Value::array();
    for (int i = 0; i < count; ++i) {
        // Ids count up from `first`: rows(19, 21) gives 21 to 39. Separate ranges let a test tell
        // which page a row came from.
        const std::string id = std::to_string(first + i);
        list.append(fileRow(id, "文件" + id + ".txt", "f" + id + ".txt"));
    }
    return list;
}

void FilesFixture::open(const core::Value& firstPage) {
    // The screen asks for its list by itself once it is shown, so the answer has to be ready
    // before the push.
    server.answer("getfilelist", page(firstPage));
    manager = ui::ViewController::create<fileManagerMainViewController>();
    // The chat's group, which the roster of downloads later sends as "groupid".
    manager->ID = "g101";
    nav->pushViewController(manager, true);
    // The push, then the strip's underline: its report starts the first load.
    finishAnimations();
    finishAnimations();
    ASSERT_TRUE(settle());
    window->layoutIfNeeded();
}

void FilesFixture::tapRow(long row) {
    window->layoutIfNeeded();
    // A row outside the visible part may have no cell in place. Scrolling first and laying out
    // again gives it its final position before that is measured.
    manager->table().scrollToRow(ui::IndexPath::forRow(row, 0), ui::TableViewScrollPosition::None, false);
    window->layoutIfNeeded();
    // Converting to nullptr gives window coordinates, which sendTap() takes; 120 points in from
    // the left lies on the title, away from the button.
    const ui::Rect r = cell(row).convertRect(cell(row).bounds(), nullptr);
    window->sendTap({r.x() + 120, r.midY()});
    finishAnimations();
}

void FilesFixture::tapButton(long row) {
    window->layoutIfNeeded();
    manager->table().scrollToRow(ui::IndexPath::forRow(row, 0), ui::TableViewScrollPosition::None, false);
    window->layoutIfNeeded();
    auto* file = dynamic_cast<FileRowCell*>(&cell(row));
    ASSERT_NE(file, nullptr);
    tap(file->button());
}

void FilesFixture::tapKind(long kind) {
    std::vector<ui::Button*> buttons;
    // The strip also holds views that are not buttons, such as its underline, so they are sorted
    // out first. The buttons stand in the order of the kinds, 0 to 4, and the check for five keeps
    // the index below in range for those.
    for (const auto& view : manager->strip().subviews()) {
        if (auto* button = dynamic_cast<ui::Button*>(view.get())) buttons.push_back(button);
    }
    ASSERT_EQ(buttons.size(), 5u);
    tap(*buttons[static_cast<std::size_t>(kind)]);
    finishAnimations();
}

bool FilesFixture::showsDownloaded(long row) {
    auto* file = dynamic_cast<FileRowCell*>(&cell(row));
    // A cell of another type answers false, the same as a row not yet downloaded.
    return file && file->button().image() == ui::Image::named("file_had_down");
}
