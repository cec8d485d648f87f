/*
 * Lists an album's photos page by page and runs the operations on them. Replies add rows to
 * _arrayData, and heights_ caches one measured height per row, so the two must stay the same
 * length. The menu turns on edit mode, where a tap stores nSelectRow_ and opens an alert; its
 * answer starts the operation and leaves the mode. Uploads and deletions that succeed restart the
 * list through startReload. The description editor reports back through refrshTag, which is read
 * when this screen appears again.
 */
#include "src/common/teachcommon/viewcontrollers/class/albums/albumImageListViewController1.h"

#include "platform/ui/base/Screen.h"
#include "platform/ui/browsing/ImageLoader.h"
#include "platform/ui/lists/RefreshHeader.h"
#include "platform/ui/overlays/ProgressHUD.h"
#include "platform/ui/view/Window.h"
#include "src/common/controllers/UIWindowShowCoverView.h"
#include "src/common/controllers/registerLogInCommonUI.h"
#include "src/common/help/CreationUIItemHelper.h"
#include "src/common/help/UIItemHelpers.h"
#include "src/common/help/UIViewAdditions.h"
#include "src/common/help/ViewFactories.h"
#include "src/common/net/netApi.h"
#include "src/common/teachcommon/viewcontrollers/class/albums/AlbumPhotoRequests.h"
#include "src/common/teachcommon/viewcontrollers/class/albums/albumImageListTableViewCell.h"
#include "src/common/teachcommon/viewcontrollers/class/albums/inputImageDescribeViewController.h"
#include "src/common/teachcommon/viewcontrollers/class/home/classSelectView.h"
#include "src/common/views/XHImageViewer.h"

namespace {

using V = UIViewAdditions;

constexpr double kMenuRowHeight = 50;
constexpr double kResultSeconds = 1;
// The operations of a photo in edit mode, by the alert's button index.
constexpr long kDeleteIndex = 1;
constexpr long kEditIndex = 2;
// Shares index 1 with deletion: the alert of a time album offers deleting and editing, the other
// one only saving, so these indexes mean nothing without isTimeAlbumList.
constexpr long kSaveIndex = 1;

}  // namespace

void albumImageListViewController1::viewDidLoad() {
    BasicViewController::viewDidLoad();
    setTitle(viewTitle.value_or("相册"));
    const double w = ui::Screen::bounds().width();
    _viewTable = createTableView(view().get(), ui::TableViewStyle::Plain, this, this,
                                 ui::Rect(0, 0, w, navContentHeight()));
    _viewTable->setTableFooterView(ui::View::create(ui::Rect()));
    _viewTable->setBackgroundColor(C("#eeeeee"));
    _viewTable->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    auto button = showRightBtnWithTitle("");
    button->setImage(ui::Image::named("navagation_album_edit"), ui::ControlStateNormal);
    button->setImage(ui::Image::named("navagation_album_edit"), ui::ControlStateHighlighted);
    showRefrsh();
    nSelectRow_ = -1;
    getdata();
}

void albumImageListViewController1::viewWillAppear(bool animated) {
    BasicViewController::viewWillAppear(animated);
    // The description editor saved: page 1 again.
    if (refrshTag.str() == "1") {
        startReload();
        // Cleared once handled, or every later appearance would reload the list again.
        refrshTag.setString("0");
    }
}

void albumImageListViewController1::startReload() {
    // Without a refresh header this does nothing. The table must exist already, so call it after
    // viewDidLoad.
    if (auto& header = _viewTable->refreshHeader()) header->beginRefreshing();
}

void albumImageListViewController1::getdata() {
    if (isEmptyString(core::Value(ID))) {
        // The load may have been started by pulling the list, so the refresh display is ended here
        // too, as no reply will come to do it.
        endRefrsh();
        return;
    }
    // A reload after an upload or a deletion leaves their success showing.
    const bool quiet = ui::ProgressHUD::kind() == ui::ProgressHUD::Kind::Success;
    // The decision is made once and captured for the reply: a quiet load neither shows the busy
    // overlay nor dismisses the success message. A failure is shown in both cases.
    if (!quiet) ui::ProgressHUD::show();
    const core::Value form = core::Value::dictionary({{"albumid", ID}, {"startpage", startPageText()}});
    // Keeps the screen alive until the reply, so the table and the rows can be used there without
    // a check.
    auto self = sharedSelf<albumImageListViewController1>();
    netApi::publicRequestWithValue(
        form, "getalbumcontlist", 0, [self, quiet](std::shared_ptr<ZPResponse> response) {
            if (ZPResponse::succeeded(response)) {
                if (!quiet) ui::ProgressHUD::dismiss();
                const core::Value page = response->result["images"];
                // Taken before checkRefrah, which may drop the old rows; the comparison below
                // detects that.
                const std::size_t before = self->_arrayData.size();
                self->checkRefrah(page);
                // Fewer rows mean the list started over, so the cached heights belong to photos no
                // longer there. With 20 old rows dropped, the cache is emptied and 10 new rows get
                // 10 unmeasured entries; if the 20 stay, their heights are kept and 10 unmeasured
                // ones are added.
                if (self->_arrayData.size() < before) self->heights_.clear();
                // Deep copies give the list rows of its own, apart from the response.
                for (const auto& row : page.items()) self->_arrayData.append(mutableDeepCopy(row));
                // New entries hold no value, which heightForRow takes as "not measured yet". This
                // must come before the reload, which asks for heights.
                self->heights_.resize(self->_arrayData.size());
                self->_viewTable->reloadData();
                // Judged by the whole list, not by this page, so an empty page after the first
                // does not bring up the prompt.
                if (self->_arrayData.empty()) {
                    self->showEmptyPrompt();
                } else if (self->viewEmpty_) {
                    self->viewEmpty_->removeFromSuperview();
                    // Let go as well as removed, so the member tells whether a prompt is showing.
                    self->viewEmpty_.reset();
                }
            } else {
                ui::ProgressHUD::dismissWithError(ZPResponse::messageOr(response, "获取照片失败"));
            }
            // After success and failure alike, so the refresh display cannot be left running.
            self->endRefrsh();
        });
}

void albumImageListViewController1::showEmptyPrompt() {
    // Repeated empty replies would otherwise stack one prompt on another.
    if (viewEmpty_) viewEmpty_->removeFromSuperview();
    const double w = ui::Screen::bounds().width();
    viewEmpty_ = createColorView(view().get(), C("#eeeeee"), ui::Rect(0, 0, w, V::height(*_viewTable)));
    viewEmpty_->setUserInteractionEnabled(true);
    auto image = createImageView(viewEmpty_.get(), "albumDefault", ui::Rect(0, 0, w, 250));
    // Placed downwards from the picture: that ends at 250, the text runs from 280 to 310 and the
    // button starts at 340.
    auto text = createLabel(viewEmpty_.get(), "相册还没有照片，动手上传吧", C("#a1a1a1"), systemFont(19),
                            ui::TextAlignment::Center, ui::Rect(0, V::bottom(*image) + 30, w, 30));
    auto button = registerLogInCommonUI::createBtnWithText(viewEmpty_.get(), "上传图片");
    button->setFrame(ui::Rect(100, V::bottom(*text) + 30, w - 200, 50));
    // The screen owns the prompt and with it the button, so a strong reference in the button's
    // action would form a cycle and neither would be freed.
    auto weak = weakSelf<albumImageListViewController1>();
    button->addTarget(ui::ControlEventTouchUpInside, [weak] {
        if (auto self = weak.lock()) self->add();
    });
}

// The menu

void albumImageListViewController1::rightBtnClicked(ui::Button*) {
    ui::Window* window = ui::Window::keyWindow();
    if (!window) return;
    std::vector<std::string> items = {"编辑照片"};
    // Uploading goes to the front, and selectdAtIndex depends on that: in a time album index 0
    // uploads and index 1 edits, elsewhere index 0 edits.
    if (isTimeAlbumList) items.insert(items.begin(), "上传照片");
    auto menu = ui::View::create<classSelectView>(ui::Rect());
    menu->setCellHeight(kMenuRowHeight);
    menu->setDelegate(this);
    menu->setData(items);
    const double w = ui::Screen::bounds().width();
    // The height follows the number of items: 50 for one, 100 for two.
    menu->setFrame(ui::Rect(w - 125, 64, 125, kMenuRowHeight * static_cast<double>(items.size())));
    UIWindowShowCoverView::showViewInWindow(*window, menu, ui::Color::clear());
    menu->reLoadData();
}

void albumImageListViewController1::selectdAtIndex(long index) {
    if (isTimeAlbumList && index == 0) {
        add();
        return;
    }
    // Any choice other than uploading lands here. The reload is what makes the rows on screen show
    // their dark layer, since cellForRow reads bEdit_.
    bEdit_ = true;
    nSelectRow_ = -1;
    _viewTable->reloadData();
}

void albumImageListViewController1::leaveEditMode() {
    bEdit_ = false;
    nSelectRow_ = -1;
    _viewTable->reloadData();
}

// Uploading

void albumImageListViewController1::add() {
    if (auto* window = ui::Window::keyWindow()) window->endEditing(true);
    auto sheet = ui::ActionSheet::make("添加照片", this, "取消", "", {"拍照", "从相册中选择"});
    // clickedButtonAtIndex checks this tag and ignores sheets that do not carry it.
    sheet->setTag(kUploadSheetTag);
    sheet->showInView(view().get());
}

void albumImageListViewController1::clickedButtonAtIndex(ui::ActionSheet& sheet, long index) {
    // Cancel is compared by the sheet's own index, and what remains follows the order of the
    // titles in add: 0 is the camera, 1 the library.
    if (sheet.tag() != kUploadSheetTag || index == sheet.cancelButtonIndex()) return;
    if (index == 0) {
        takePhoto();
    } else if (index == 1) {
        showPicker();
    }
}

void albumImageListViewController1::showPicker() {
    AlbumPhotoRequests::presentPicker(*this, this);
}

void albumImageListViewController1::didFinishPickingMedia(media::ImagePickerController& picker,
                                                          const media::PickedMedia& picked) {
    picker.dismissViewController(true);
    udateImage(AlbumPhotoRequests::jpegsOfCameraPhoto(picked));
}

void albumImageListViewController1::didFinishPickingItems(media::PhotoPickerController& picker,
                                                          const std::vector<media::PickedMedia>& picked) {
    picker.dismissViewController(true);
    udateImage(AlbumPhotoRequests::jpegsOf(picked));
}

void albumImageListViewController1::udateImage(const std::vector<std::string>& jpegs) {
    auto self = sharedSelf<albumImageListViewController1>();
    // Both the camera and the picker end here. An empty list sends nothing and the list is not
    // reloaded; otherwise the reload waits for a successful upload.
    AlbumPhotoRequests::send(ID, jpegs, [self] { self->startReload(); });
}

// Rows

long albumImageListViewController1::numberOfRowsInSection(ui::TableView&, long) {
    return static_cast<long>(_arrayData.size());
}

// Made on first use and kept for measuring alone, so filling it never disturbs a row on screen.
albumImageListTableViewCell& albumImageListViewController1::sizingCell() {
    if (!sizingCell_) sizingCell_ = ui::View::create<albumImageListTableViewCell>();
    return *sizingCell_;
}

std::optional<double> albumImageListViewController1::heightForRow(ui::TableView&, const ui::IndexPath& path) {
    const auto row = static_cast<std::size_t>(path.row);
    // A cache of another length cannot be matched to the rows, so it is thrown away and the rows
    // are measured again on demand.
    if (heights_.size() != _arrayData.size()) heights_.assign(_arrayData.size(), std::nullopt);
    if (row >= heights_.size()) return albumImageListTableViewCell::kMinHeight;
    // Measured once per row and then served from the cache, which matters because text layout is
    // repeated for each measurement.
    if (!heights_[row]) heights_[row] = sizingCell().getHeightWithData(_arrayData.at(row));
    return heights_[row];
}

ui::TableViewCellPtr albumImageListViewController1::cellForRow(ui::TableView& table,
                                                               const ui::IndexPath& path) {
    auto cell = std::dynamic_pointer_cast<albumImageListTableViewCell>(
        table.dequeueReusableCell(albumImageListTableViewCell::kIdentifier));
    // Nothing to reuse, or a cell of another type: a new one is made.
    if (!cell) cell = ui::View::create<albumImageListTableViewCell>();
    cell->setData(_arrayData.at(static_cast<std::size_t>(path.row)));
    // Needed for reused cells too, because setData leaves the dark layer as it was.
    cell->setEdit(bEdit_);
    return cell;
}

void albumImageListViewController1::didSelectRow(ui::TableView& table, const ui::IndexPath& path) {
    table.deselectRow(path, true);
    const core::Value photo = _arrayData.at(static_cast<std::size_t>(path.row));
    if (!bEdit_) {
        showFullScreen(path.row);
        return;
    }
    nSelectRow_ = path.row;
    _viewTable->reloadData();
    // The order must match the index constants, with cancel as 0: deleting is 1 and editing 2, or
    // saving is 1.
    std::vector<std::string> operations = isTimeAlbumList ? std::vector<std::string>{"删除", "编辑"}
                                                          : std::vector<std::string>{"保存到时光相册"};
    auto alert = ui::AlertView::make("请选择您的操作", "", this, "取消", operations);
    alert->setBackgroundColor(ui::Color::clear());
    alert->show();
}

void albumImageListViewController1::showFullScreen(long row) {
    const core::Value photo = _arrayData.at(static_cast<std::size_t>(row));
    auto cell = std::dynamic_pointer_cast<albumImageListTableViewCell>(
        _viewTable->cellForRow(ui::IndexPath::forRow(row, 0)));
    // The thumbnail comes from the row's cell, so without one there is nothing to open from.
    if (!cell) return;
    // A page of its own, showing the thumbnail until the whole picture has come.
    auto page = createImageView(nullptr, "", cell->thumbnail().frame());
    page->setImage(cell->thumbnail().image());
    // The download does not keep the page alive: when the viewer has let it go, the late picture
    // is dropped.
    std::weak_ptr<ui::ImageView> weakPage = page;
    if (!isEmptyString(photo["imagepath"])) {
        ui::ImageLoader::shared().load(photo["imagepath"].str(),
                                       [weakPage](const ui::ImagePtr& image, const std::string&) {
                                           auto shown = weakPage.lock();
                                           // A failed load brings no image, and the thumbnail
                                           // stays in place.
                                           if (shown && image) shown->setImage(image);
                                       });
    }
    auto viewer = ui::View::create<XHImageViewer>();
    viewer->showWithImageViews({page}, &cell->thumbnail());
}

// The operations of a photo

void albumImageListViewController1::clickedButtonAtIndex(ui::AlertView&, long index) {
    // Copied out before leaveEditMode resets nSelectRow_. With no row chosen it is a null value,
    // which the dictionary test below turns away.
    const core::Value photo = nSelectRow_ >= 0
                                  ? objectAtIndexSafe(_arrayData, static_cast<std::size_t>(nSelectRow_))
                                  : core::Value();
    // Index 0 is cancel, so it starts no operation and merely leaves edit mode.
    if (photo.isDictionary() && index > 0) {
        if (isTimeAlbumList && index == kEditIndex) {
            auto editor = ui::ViewController::create<inputImageDescribeViewController>();
            editor->ID = photo["id"].toString();
            editor->imageUrl = photo["imagepath"].toString();
            // Set just when the row has a text; otherwise the editor keeps its own initial
            // content.
            if (photo["content"].isString()) editor->content = photo["content"].str();
            // Handed over so the editor can signal a save; viewWillAppear looks for "1" in it on
            // the way back.
            editor->refrshTag = refrshTag;
            pushViewController(editor, true);
        } else if (isTimeAlbumList && index == kDeleteIndex) {
            deletePhoto(photo);
        } else if (!isTimeAlbumList && index == kSaveIndex) {
            saveToTimeAlbum(photo);
        }
    }
    // Reached from every branch, so the selection never outlives its alert.
    leaveEditMode();
}

void albumImageListViewController1::deletePhoto(const core::Value& photo) {
    // The success message is already up when startReload runs, which is the case getdata treats as
    // quiet.
    AlbumPhotoRequests::deletePhoto(
        photo, [self = sharedSelf<albumImageListViewController1>()] { self->startReload(); });
}

void albumImageListViewController1::saveToTimeAlbum(const core::Value& photo) {
    // The picture is named by its path alone, so a row without one has nothing to save and no
    // request is made.
    if (isEmptyString(photo["imagepath"])) return;
    ui::ProgressHUD::show();
    netApi::publicRequestWithValue(
        core::Value::dictionary({{"albumid", ID}, {"imagepath", photo["imagepath"]}}), "savemyalbum", 0,
        [self = sharedSelf<albumImageListViewController1>()](std::shared_ptr<ZPResponse> response) {
            if (!ZPResponse::succeeded(response)) {
                ui::ProgressHUD::dismissWithError(ZPResponse::messageOr(response, "保存失败"));
                return;
            }
            // No reload follows, unlike after a deletion: the rows shown here are left as they
            // are.
            ui::ProgressHUD::showSuccessWithStatus("保存成功", kResultSeconds);
        });
}
