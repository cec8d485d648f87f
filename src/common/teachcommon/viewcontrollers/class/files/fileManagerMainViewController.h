#pragma once

#include <memory>
#include <set>
#include <string>

#include "platform/core/Value.h"
#include "platform/ui/controls/Button.h"
#include "src/common/controllers/BasicViewController.h"
#include "src/common/views/PRO_segmentViewDelegate.h"
#include "src/common/views/segmentView.h"

// The class's shared files ("文件管理"), by kind through the strip "全部", "文档", "图片",
// "视频", "声音", page by page. A row shows the file's picture, name, size and date and a
// button telling whether the user has downloaded it. A download goes to the documents folder
// (DownloadedFiles), resuming an interrupted one, and is then reported with "viewfile"; a
// downloaded file opens by its ending: pictures in the image viewer, movies in the player,
// sounds in the audio screen, anything else in the document screen.
class fileManagerMainViewController : public BasicViewController,
                                      public ui::TableViewDataSource,
                                      public PRO_segmentViewDelegate {
  public:
    static constexpr const char* kCellIdentifier = "myviewController";
    static constexpr const char* kQuestion = "下载后才能够查看，现在要下载么?";
    static constexpr const char* kDownloadFailed = "下载失败，请稍后再试";

    std::string className() const override { return "fileManagerMainViewController"; }
    static void registerScreen();

    void viewDidLoad() override;
    // The strip's report: the kind chosen.
    void touchedIndex(long index) override;
    // Asks "getfilelist" for the page _nStartPage of the kind shown.
    void getdata() override;
    // A row's button: downloads the row of that index when it is not downloaded yet.
    void download(long index);
    // Downloads the row (unless it is already on its way).
    void downLoadWithData(const core::Value& row);
    // The download question's answer: "确定" (0) downloads the row asked about.
    void clickedButtonAtIndex(ui::AlertView& alert, long index) override;
    // The local file picker. The screen puts no right button on its bar in this edition.
    void rightBtnClicked(ui::Button* sender) override;
    // Who of the group (the screen's ID, the chat's group) has downloaded the row's file; no
    // control of this edition leads there.
    void goToWhoDownloadFile(const core::Value& row);

    long activeKind() const { return nActineIndex_; }
    const core::Value& rows() const { return _arrayData; }
    ui::TableView& table() const { return *_viewTable; }
    segmentView& strip() const { return *seg_; }
    bool isDownloading(const std::string& fileId) const { return downloading_.count(fileId) > 0; }

    long numberOfRowsInSection(ui::TableView&, long) override { return static_cast<long>(_arrayData.size()); }
    ui::TableViewCellPtr cellForRow(ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<double> heightForRow(ui::TableView&, const ui::IndexPath&) override { return 80; }
    void didSelectRow(ui::TableView& table, const ui::IndexPath& path) override;

  private:
    void askToDownload(const core::Value& row);
    void downloaded(const core::Value& row);
    void openFile(long index, const std::string& path);
    // The downloaded picture full screen, flying from the row's picture.
    void showPicture(long index, const std::string& path);
    core::Value rowAt(long index) const;

    std::shared_ptr<segmentView> seg_;
    // The kind shown (-1 until the strip's first report).
    long nActineIndex_ = -1;
    // The row the download question is about.
    core::Value dicTag_;
    // Each load's number: a page of a kind no longer shown is dropped.
    unsigned listGeneration_ = 0;
    // The file ids being downloaded.
    std::set<std::string> downloading_;
};
