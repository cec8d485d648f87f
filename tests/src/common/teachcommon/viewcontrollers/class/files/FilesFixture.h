#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Value.h"
#include "platform/ui/controllers/NavigationController.h"
#include "src/common/teachcommon/viewcontrollers/class/files/fileManagerMainViewController.h"
#include "tests/src/common/controllers/ScreenFixture.h"

// The shared screen fixture with a parent signed in, a stand-in of the parents'-meeting chat at
// the root of a navigation stack, the file manager pushed on it, and the files themselves served
// by the loopback server under /files/. Sounds play silently on the manual clock; the URLs the
// app hands the desktop are recorded.
class FilesFixture : public ScreenFixture {
  protected:
    void SetUp() override;
    void TearDown() override;

    // A row of "filelist" whose file is served at /files/<served>.
    core::Value fileRow(const std::string& id, const std::string& name, const std::string& served,
                        const std::string& status = "0") const;
    static testsupport::Reply page(const core::Value& rows);
    // `count` rows with ids from `first`.
    core::Value rows(int count, int first = 1) const;

    // Pushes the file manager and waits for its first page (answered with `firstPage`).
    void open(const core::Value& firstPage);
    // Taps the middle of a row's title.
    void tapRow(long row);
    // Taps a row's download button.
    void tapButton(long row);
    // Taps the strip's title of that kind and waits for what it asks.
    void tapKind(long kind);
    ui::TableViewCell& cell(long row) { return tableCell(manager->table(), 0, row); }
    // The picture the row's button shows ("file_to_down" or "file_had_down").
    bool showsDownloaded(long row);
    // The screen on top of the stack.
    template <typename T>
    std::shared_ptr<T> top() const {
        return nav->viewControllers().empty() ? nullptr
                                              : std::dynamic_pointer_cast<T>(nav->viewControllers().back());
    }

    std::shared_ptr<ui::NavigationController> nav;
    std::shared_ptr<fileManagerMainViewController> manager;
    // What openURLString was asked to open.
    std::vector<std::string> opened;
};
