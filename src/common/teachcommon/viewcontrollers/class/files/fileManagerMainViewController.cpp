/*
 * Shows the shared files of one kind at a time, downloads them and opens the local copies.
 * Choosing a kind resets the page and starts the refresh header, and the list request appends the
 * rows it receives. A tap opens a local copy or asks to download, while a row's button downloads
 * without asking. Both ways meet in one download routine, which allows one download per file id; a
 * finished one is reported to the server before the row is marked. Callbacks of requests hold the
 * screen strongly, so it lives until they have run.
 */
#include "src/common/teachcommon/viewcontrollers/class/files/fileManagerMainViewController.h"

#include <QUrl>
#include <cmath>

#include "platform/net/HttpClient.h"
#include "platform/ui/base/Screen.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/lists/RefreshHeader.h"
#include "platform/ui/overlays/AlertView.h"
#include "platform/ui/overlays/ProgressHUD.h"
#include "src/common/controllers/ScreenProperties.h"
#include "src/common/controllers/ScreenRegistry.h"
#include "src/common/controllers/webViewController.h"
#include "src/common/help/CreationUIItemHelper.h"
#include "src/common/help/UIColorCommon.h"
#include "src/common/help/UIItemHelpers.h"
#include "src/common/help/UrlFunctions.h"
#include "src/common/help/ViewFactories.h"
#include "src/common/net/netApi.h"
#include "src/common/teachcommon/viewcontrollers/class/files/DownloadedFiles.h"
#include "src/common/teachcommon/viewcontrollers/class/files/FileRowCell.h"
#include "src/common/teachcommon/viewcontrollers/class/files/addFileViewController.h"
#include "src/common/teachcommon/viewcontrollers/class/files/eyeMusicVCViewController.h"
#include "src/common/teachcommon/viewcontrollers/class/files/whoDownloadFileViewController.h"
#include "src/common/views/ALplayViewController.h"
#include "src/common/views/XHImageViewer.h"

namespace {

constexpr double kStripHeight = 44;

bool endsWith(const std::string& text, const std::string& end) {
    // The length is compared first because the subtraction is unsigned: for "a" and "png", 1 - 3
    // would wrap to a huge position and compare would throw.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::string fileNameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

void fileManagerMainViewController::registerScreen() {
    // The factory runs at each request for the name, so every caller gets a new screen with its
    // own properties applied.
    ScreenRegistry::registerScreen("fileManagerMainViewController", [](const core::Value& properties) {
        auto screen = ui::ViewController::create<fileManagerMainViewController>();
        ScreenProperties::applyBasic(*screen, properties);
        return screen;
    });
}

void fileManagerMainViewController::viewDidLoad() {
    BasicViewController::viewDidLoad();
    setTitle("文件管理");
    const double width = view()->bounds().width();
    seg_ = ui::View::create<segmentView>(ui::Rect(0, 0, width, kStripHeight));
    // Set before the strip gets its data, so that the first selection has someone to report to.
    seg_->setDelegate(this);
    seg_->setFontSize(15);
    seg_->setBackgroundColor(ui::Color::white());
    view()->addSubview(seg_);
    // The strip takes the top 44 points and the table the rest of the content height.
    _viewTable = createTableView(view().get(), ui::TableViewStyle::Plain, this, this,
                                 ui::Rect(0, kStripHeight, width, navContentHeight() - kStripHeight));
    _viewTable->setBackgroundColor(UIColorCommon::colorWithHexString("#eeeeee"));
    _viewTable->setTableFooterView(ui::View::create(ui::Rect()));
    // Comes before the strip's data because the first report starts the header's refresh.
    showRefrsh();
    // Selecting "全部" reports kind 0 once the underline arrives: that starts the first load.
    seg_->setData(core::Value::array({"全部", "文档", "图片", "视频", "声音"}));
    createLineView(seg_.get(), ui::Rect(0, 43, seg_->frame().width(), 0.5));
}

void fileManagerMainViewController::touchedIndex(long index) {
    // The same kind reported again keeps its list and page. The first report of 0 still passes, as
    // the kind starts at -1.
    if (index == nActineIndex_) return;
    _nStartPage = 1;
    nActineIndex_ = index;
    if (auto header = _viewTable->refreshHeader()) header->beginRefreshing();
}

void fileManagerMainViewController::getdata() {
    // Before the strip's first report there is no kind to ask for, so a refresh just ends.
    if (nActineIndex_ < 0) return endRefrsh();
    ui::ProgressHUD::show();
    const core::Value form = core::Value::dictionary({{"startpage", startPageText()},
                                                      {"pagecount", "20"},
                                                      {"contentid", "1"},
                                                      {"type", std::to_string(nActineIndex_)}});
    // If kind 1 is asked for as number 4 and kind 2 then as number 5, the answer to 4 no longer
    // matches and is dropped. It leaves the progress display and the refresh alone, since those
    // now belong to request 5.
    const unsigned generation = ++listGeneration_;
    auto self = sharedSelf<fileManagerMainViewController>();
    netApi::publicRequestWithValue(form, "getfilelist", 0, [self, generation](auto response) {
        // A page asked for before the kind changed belongs to no list on screen.
        if (generation != self->listGeneration_) return;
        if (ZPResponse::succeeded(response)) {
            ui::ProgressHUD::dismiss();
            const core::Value page = response->result["filelist"];
            self->checkRefrah(page);
            // The rows are copied in a form that can be changed, because a finished download sets
            // "status" on its row.
            for (const auto& row : page.items()) self->_arrayData.append(mutableDeepCopy(row));
            self->_viewTable->reloadData();
        } else {
            ui::ProgressHUD::dismissWithError(ZPResponse::messageOr(response, "获取文件失败"));
        }
        // Runs after success and failure alike, or the refresh would go on spinning after an
        // error.
        self->endRefrsh();
    });
}

core::Value fileManagerMainViewController::rowAt(long index) const {
    // A negative index is caught before the cast, which would turn -1 into a huge number. Callers
    // get null for such a row and test for it.
    return index >= 0 ? objectAtIndexSafe(_arrayData, static_cast<std::size_t>(index)) : core::Value();
}

ui::TableViewCellPtr fileManagerMainViewController::cellForRow(ui::TableView& table,
                                                               const ui::IndexPath& path) {
    auto cell = std::dynamic_pointer_cast<FileRowCell>(table.dequeueReusableCell(kCellIdentifier));
    if (!cell) {
        // The table owns the cells and the screen owns the table, so a strong pointer in the
        // cell's action would close a circle and none would be freed.
        std::weak_ptr<fileManagerMainViewController> weak = weakSelf<fileManagerMainViewController>();
        cell = ui::View::create<FileRowCell>(kCellIdentifier, [weak](long row) {
            if (auto self = weak.lock()) self->download(row);
        });
    }
    cell->fill(path.row, rowAt(path.row));
    return cell;
}

// Status "0" leads to the question at once. Any other status counts as downloaded, but the file
// must also be found on this device before it is opened.
void fileManagerMainViewController::didSelectRow(ui::TableView& table, const ui::IndexPath& path) {
    table.deselectRow(path, true);
    const core::Value row = rowAt(path.row);
    if (row.isNull()) return;
    if (row["status"].toString() == "0") return askToDownload(row);
    // Downloaded, but perhaps on another device or before a reinstall: then it is fetched again.
    const auto local = DownloadedFiles::localFile(row["id"].toString(), row["name"].toString());
    if (!local) return askToDownload(row);
    openFile(path.row, *local);
}

void fileManagerMainViewController::askToDownload(const core::Value& row) {
    // The row itself is kept, not its index, so a list reloaded while the question is open cannot
    // change which file is meant.
    dicTag_ = row;
    ui::AlertView::make("提示", kQuestion, this, "确定", {"取消"})->show();
}

void fileManagerMainViewController::clickedButtonAtIndex(ui::AlertView&, long index) {
    // Taken and cleared before anything else, so "取消" leaves no row behind and a second report
    // finds null and does nothing.
    const core::Value row = dicTag_;
    dicTag_ = core::Value();
    if (index == 0 && !row.isNull()) downLoadWithData(row);
}

void fileManagerMainViewController::download(long index) {
    const core::Value row = rowAt(index);
    // Acts on status "0" only. A row marked as downloaded whose file is missing here is fetched by
    // tapping the row instead.
    if (!row.isNull() && row["status"].toString() == "0") downLoadWithData(row);
}

// The id enters the set only once the address is known to be usable, and both endings take it out
// again. An id left behind would block that file for as long as the screen lives.
void fileManagerMainViewController::downLoadWithData(const core::Value& row) {
    const std::string fileId = row["id"].toString();
    if (downloading_.count(fileId)) return;
    const auto source = urlFromString(row["filepath"]);
    if (!source) {
        ui::ProgressHUD::showErrorWithStatus(kDownloadFailed);
        return;
    }
    // This call also records the name for the file id, so it waits until the address has been
    // checked.
    const std::string destination = DownloadedFiles::destinationFor(fileId, row["name"].toString());
    downloading_.insert(fileId);
    ui::ProgressHUD::showWithStatus("正在下载");
    auto self = sharedSelf<fileManagerMainViewController>();
    net::HttpClient::DownloadHandlers handlers;
    handlers.progress = [](long long received, long long total) {
        // Without a known total there is no percentage. The display is updated only while it is
        // still busy, so late progress does not replace a message or bring back a closed display.
        if (total <= 0 || ui::ProgressHUD::kind() != ui::ProgressHUD::Kind::Busy) return;
        // Rounded to the nearest whole: 2 of 3 bytes is 66.67 and shows as 67%.
        const long long percent =
            std::llround(100.0 * static_cast<double>(received) / static_cast<double>(total));
        ui::ProgressHUD::showWithStatus("正在下载 " + std::to_string(percent) + "%");
    };
    handlers.finished = [self, row, fileId] {
        // Removed first, so the file already counts as finished when the report to the server goes
        // out.
        self->downloading_.erase(fileId);
        ui::ProgressHUD::dismiss();
        self->downloaded(row);
    };
    // What came so far stays in the temporary file for the next try to resume.
    handlers.failed = [self, fileId](const net::Failure&) {
        self->downloading_.erase(fileId);
        ui::ProgressHUD::dismissWithError(kDownloadFailed);
    };
    net::HttpClient::shared().download(*source, destination, DownloadedFiles::temporaryFor(fileId),
                                       std::move(handlers));
}

void fileManagerMainViewController::downloaded(const core::Value& row) {
    const core::Value form = core::Value::dictionary({{"fileid", row["id"].toString()}});
    auto self = sharedSelf<fileManagerMainViewController>();
    netApi::publicRequestWithValue(form, "viewfile", 0, [self, row](auto response) {
        // Without a "200" the row is not marked. A row still at "0" then asks for the download
        // again when tapped, although the file has arrived.
        if (!response || response->code != "200") return;
        core::Value marked = row;
        marked.set("status", "1");
        self->_viewTable->reloadData();
    });
}

void fileManagerMainViewController::openFile(long index, const std::string& path) {
    // The ending is taken from the local path, not from the row's name, so a numbered copy such as
    // "clip (2).mp4" still opens as a movie.
    const std::string name = fileNameOf(path);
    // Endings are compared with case and without the dot: "photo.JPG" and "photo.jpeg" both go on
    // to the document screen at the bottom.
    if (endsWith(name, "png") || endsWith(name, "jpg")) return showPicture(index, path);
    if (endsWith(name, "mp4")) {
        auto player = ui::ViewController::create<ALplayViewController>();
        player->url = path;
        // The movie is presented over the navigation controller, while sounds and documents are
        // pushed on its stack. Without a controller no movie is shown.
        if (auto* nav = navigationController()) nav->presentViewController(player, true);
        return;
    }
    if (endsWith(name, "mp3")) {
        auto player = ui::ViewController::create<eyeMusicVCViewController>();
        player->url = path;
        pushViewController(player, true);
        return;
    }
    // The document screen takes an address, not a path, so the path becomes a file URL first; the
    // players above are given the plain path.
    const std::string address = QUrl::fromLocalFile(QString::fromStdString(path)).toString().toStdString();
    pushViewController(ui::ViewController::create<webViewController>(address), true);
}

void fileManagerMainViewController::showPicture(long index, const std::string& path) {
    auto cell = _viewTable->cellForRow(ui::IndexPath::forRow(index, 0));
    auto* row = dynamic_cast<FileRowCell*>(cell.get());
    // The viewer starts from the row's picture, so without a cell for that row nothing is opened.
    if (!row) return;
    const std::shared_ptr<ui::ImageView> picture = row->pictureView();
    // The downloaded photo itself, whole; the list's small picture when it cannot be read.
    if (auto photo = ui::Image::fromFile(path)) picture->setImage(photo);
    auto viewer = ui::View::create<XHImageViewer>();
    viewer->showWithImageViews({picture}, picture.get());
}

void fileManagerMainViewController::rightBtnClicked(ui::Button*) {
    pushViewController(ui::ViewController::create<addFileViewController>(), true);
}

void fileManagerMainViewController::goToWhoDownloadFile(const core::Value& row) {
    auto roster = ui::ViewController::create<whoDownloadFileViewController>();
    // Both ids are filled in before the push, so the roster has them by the time it is shown.
    roster->groupid = ID;
    roster->fileid = row["id"].toString();
    pushViewController(roster, true);
}
