#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/controls/Switch.h"
#include "src/account/SettingsRowCell.h"
#include "src/common/controllers/BasicViewController.h"

// "系统设置", pushed from the me tab: the message-reminder switch (kept in the user default
// "notion" and sent to the chat service as its no-disturb setting), the about and help pages,
// the customer-service call, the cache folder's size with its clearing, the feedback screen and
// the version.
class systemSettingViewController : public BasicViewController, public ui::TableViewDataSource {
  public:
    static constexpr const char* kCellIdentifier = "myviewController";

    std::string className() const override { return "systemSettingViewController"; }

    // Makes the screen available to ScreenRegistry under its class name.
    static void registerScreen();

    void viewDidLoad() override;
    // Measures the Caches folder off the main thread; the table shows the size when it comes.
    void reloadCacheSize();

    long numberOfSections(ui::TableView&) override { return static_cast<long>(_arrayData.size()); }
    long numberOfRowsInSection(ui::TableView&, long section) override;
    ui::TableViewCellPtr cellForRow(ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<double> heightForHeaderInSection(ui::TableView&, long) override { return 18; }
    std::optional<double> heightForRow(ui::TableView&, const ui::IndexPath&) override { return 46; }
    // The switch, the size label or the disclosure indicator, as the row wants.
    void setWhatShow(const ui::IndexPath& path, SettingsRowCell& cell);
    // The reminder switch's value-changed action.
    void change(ui::Switch& sender);
    void didSelectRow(ui::TableView& table, const ui::IndexPath& path) override;
    using BasicViewController::clickedButtonAtIndex;
    // Index 0 ("确定") dials the customer service or clears the cache.
    void clickedButtonAtIndex(ui::AlertView& alert, long index) override;

    // For tests and the automation driver.
    const core::Value& rows() const { return _arrayData; }
    ui::TableView& table() const { return *_viewTable; }
    const std::string& cacheSizeText() const { return _strSize; }

  private:
    core::Value rowAt(const ui::IndexPath& path) const;

    // The cache size text, empty until measured.
    std::string _strSize;
    // Whether the alert on screen asks about the call (else about the clearing).
    bool _isDialHotLine = false;
};
