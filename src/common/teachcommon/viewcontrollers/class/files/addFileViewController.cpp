/*
 * Lists the files at the top of the caches folder that can be picked and totals the ticked ones. A
 * scan fills two parallel lists, the records and their images, from which the table's cells are
 * filled. A tick is a record's "select" being "1"; the recount gathers those records and rewrites
 * the button's title and the total label. The views are therefore built before the first scan and
 * recount.
 */
#include "src/common/teachcommon/viewcontrollers/class/files/addFileViewController.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "platform/core/AppHome.h"
#include "platform/ui/base/Screen.h"
#include "src/common/help/CreationUIItemHelper.h"
#include "src/common/help/UIColorCommon.h"
#include "src/common/help/UIItemHelpers.h"
#include "src/common/help/ViewFactories.h"
#include "src/common/teachcommon/viewcontrollers/class/files/shopcarTableViewCell.h"
#include "src/common/views/XHImageViewer.h"

namespace {

constexpr double kBarHeight = 50;

// Name ending → kind icon.
const std::map<std::string, std::string>& kindIcons() {
    // Keys are matched as written, so "PDF" finds no icon and such a file is left out of the list.
    static const std::map<std::string, std::string> icons{
        {"mp3", "file_type_mp3"},   {"pdf", "file_type_pdf"},   {"ppt", "file_type_ppt"},
        {"txt", "file_type_txt"},   {"mp4", "file_type_vadio"}, {"doc", "file_type_word"},
        {"docx", "file_type_word"},
    };
    return icons;
}

// Only formats, with one decimal and an "M"; the caller does any division. 1.5 gives "1.5M".
std::string megabytes(double value) {
    char text[48];
    std::snprintf(text, sizeof text, "%.1fM", value);
    return text;
}

}  // namespace

std::string addFileViewController::getLocalDateFormateUTCDate(long long secondsSince1970) {
    return QDateTime::fromSecsSinceEpoch(secondsSince1970)
        .toLocalTime()
        .toString("yyyy-MM-dd HH:mm")
        .toStdString();
}

void addFileViewController::viewDidLoad() {
    BasicViewController::viewDidLoad();
    setTitle("添加文件");
    const double width = ui::Screen::bounds().width();
    const ui::Color grey = UIColorCommon::colorWithHexString("#eeeeee");
    // The table leaves the bottom 50 points to the bar, which starts where the table ends.
    _viewTable = createTableView(view().get(), ui::TableViewStyle::Plain, this, this,
                                 ui::Rect(0, 0, view()->bounds().width(), navContentHeight() - kBarHeight));
    _viewTable->setBackgroundColor(grey);
    auto bar =
        createColorView(view().get(), grey, ui::Rect(0, _viewTable->frame().maxY(), width, kBarHeight));
    auto weak = weakSelf<addFileViewController>();
    btnSend_ = createButton(
        bar.get(), "", "",
        [weak](ui::Button&) {
            if (auto self = weak.lock()) self->send();
        },
        "发送", ui::Rect(width - 115, (kBarHeight - 30) / 2, 90, 30));
    btnSend_->setCornerRadius(5);
    btnSend_->setBackgroundColor(UIColorCommon::colorWithHexString("#f22929"));
    // On a screen 375 wide the button starts at 260, so the label is 220 wide and ends at 240, 20
    // before the button.
    labelAllSize_ =
        createLabel(bar.get(), "", UIColorCommon::colorWithHexString("#333333"), ui::Font::systemFont(15),
                    ui::TextAlignment::Left, ui::Rect(20, 10, btnSend_->frame().x() - 40, 30));
    searchAllFile();
    // Nothing is ticked after a fresh scan, so this first call shows "发送(0)" and a total of 0.00M.
    update();
}

// Starts both lists afresh, so earlier ticks are lost with the old records. Each accepted file
// adds one record and one image, while a skipped file adds neither; that keeps an index valid for
// both.
void addFileViewController::searchAllFile() {
    _arrayData = core::Value::array();
    images_.clear();
    const QDir folder(QString::fromStdString(core::AppHome::caches()));
    for (const QFileInfo& file :
         folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDir::Name)) {
        const std::string name = file.fileName().toStdString();
        // Hidden files are scanned too: ".pdf" has its first dot at 0 and so counts as a pdf,
        // while a name without a dot is passed over.
        const std::size_t dot = name.find('.');
        if (dot == std::string::npos) continue;
        // Everything after the first dot: "a.b.pdf" has the ending "b.pdf", of no kind.
        const std::string ending = name.substr(dot + 1);
        ui::ImagePtr image;
        if (ending == "png" || ending == "jpg") {
            image = ui::Image::fromFile(
                file.filePath().toStdString(),
                ui::ShownSize{{65, 65}, ui::Screen::scale(), ui::ContentMode::AspectFill});
        } else if (const auto icon = kindIcons().find(ending); icon != kindIcons().end()) {
            image = ui::Image::named(icon->second);
        } else {
            continue;
        }
        // Not every file system records a creation time; the last change stands in for it.
        const QDateTime created = file.birthTime().isValid() ? file.birthTime() : file.lastModified();
        const auto bytes = static_cast<double>(file.size());
        // "size" is for reading, "realsize" for adding up. A file of 1572864 bytes gets "1.5M" and
        // "1572864.0M": the second is the plain byte count despite its "M", and the recount relies
        // on that.
        _arrayData.append(core::Value::dictionary({
            {"name", name},
            {"CreationDate", getLocalDateFormateUTCDate(created.toSecsSinceEpoch())},
            {"realsize", megabytes(bytes)},
            {"size", megabytes(bytes / (1 << 20))},
        }));
        // Added even when the picture could not be read and the pointer is null, or later images
        // would move to the wrong records.
        images_.push_back(image);
    }
    if (_viewTable) _viewTable->reloadData();
}

const ui::ImagePtr& addFileViewController::imageAt(std::size_t index) const {
    // The result is a reference, so an index out of range needs a lasting null pointer to refer
    // to.
    static const ui::ImagePtr none;
    return index < images_.size() ? images_[index] : none;
}

// Counts from nothing each time instead of adjusting the old total, so repeated calls cannot
// drift.
void addFileViewController::update() {
    arrayAllSelectFile_ = core::Value::array();
    double bytes = 0;
    for (const auto& record : _arrayData.items()) {
        if (record["select"].toString() != "1") continue;
        arrayAllSelectFile_.append(record);
        // The leading number of "<bytes>M".
        bytes += std::strtod(record["realsize"].toString().c_str(), nullptr);
    }
    btnSend_->setTitle("发送(" + std::to_string(arrayAllSelectFile_.size()) + ")", ui::ControlStateNormal);
    char total[64];
    // The sum is in bytes and is turned into megabytes only here: ticked files of 1572864 and
    // 524288 bytes give 2.00M, with no rounding of the single sizes added in.
    std::snprintf(total, sizeof total, "%s %.2fM", "已选：", bytes / 1024 / 1024);
    labelAllSize_->setText(total);
}

ui::TableViewCellPtr addFileViewController::cellForRow(ui::TableView& table, const ui::IndexPath& path) {
    auto cell = std::dynamic_pointer_cast<shopcarTableViewCell>(table.dequeueReusableCell(kCellIdentifier));
    if (!cell) {
        cell = ui::View::create<shopcarTableViewCell>(ui::TableViewCellStyle::Subtitle, kCellIdentifier);
        cell->setDelegate(this);
    }
    const auto index = static_cast<std::size_t>(path.row);
    cell->setData(objectAtIndexSafe(_arrayData, index), imageAt(index));
    return cell;
}

void addFileViewController::didSelectRow(ui::TableView& table, const ui::IndexPath& path) {
    table.deselectRow(path, true);
    // A record whose picture could not be read has nothing to enlarge.
    if (!imageAt(static_cast<std::size_t>(path.row))) return;
    auto cell = std::dynamic_pointer_cast<shopcarTableViewCell>(table.cellForRow(path));
    if (!cell) return;
    auto picture = cell->view().sharedSelf<ui::ImageView>();
    auto viewer = ui::View::create<XHImageViewer>();
    viewer->showWithImageViews({picture}, picture.get());
}
