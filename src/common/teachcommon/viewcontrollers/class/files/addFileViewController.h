#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Value.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "src/common/controllers/BasicViewController.h"
#include "src/common/teachcommon/viewcontrollers/class/files/shopcarTableViewCellDelegate.h"

// Picks local files ("添加文件"): the pictures and documents of known kinds at the top of the
// caches folder, each with its picture or kind icon, size and creation time; ticked files are
// counted on the send button with their total size. Sending is not offered in this edition.
class addFileViewController : public BasicViewController,
                              public ui::TableViewDataSource,
                              public shopcarTableViewCellDelegate {
  public:
    static constexpr const char* kCellIdentifier = "myviewController";

    std::string className() const override { return "addFileViewController"; }

    void viewDidLoad() override;
    // Reads the folder into the records.
    void searchAllFile();
    // Recounts the ticked records.
    void update() override;
    void send() {}
    // "yyyy-MM-dd HH:mm" in the local time zone.
    static std::string getLocalDateFormateUTCDate(long long secondsSince1970);

    const core::Value& records() const { return _arrayData; }
    const ui::ImagePtr& imageAt(std::size_t index) const;
    const core::Value& allSelectFile() const { return arrayAllSelectFile_; }
    ui::Button& sendButton() const { return *btnSend_; }
    ui::Label& totalLabel() const { return *labelAllSize_; }
    ui::TableView& table() const { return *_viewTable; }

    long numberOfRowsInSection(ui::TableView&, long) override { return static_cast<long>(_arrayData.size()); }
    ui::TableViewCellPtr cellForRow(ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<double> heightForRow(ui::TableView&, const ui::IndexPath&) override { return 80; }
    void didSelectRow(ui::TableView& table, const ui::IndexPath& path) override;

  private:
    // The picture or kind icon of each record, in the records' order.
    std::vector<ui::ImagePtr> images_;
    core::Value arrayAllSelectFile_ = core::Value::array();
    std::shared_ptr<ui::Button> btnSend_;
    std::shared_ptr<ui::Label> labelAllSize_;
};
