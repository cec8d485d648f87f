/*
 * Shows a paged list of applications that can be narrowed by state or by type. viewDidLoad() asks
 * for the types first, and their arrival starts the first getdata(), which appends the returned
 * rows to _arrayData. A tap on a filter button goes through seg() to the pop-up, the pick comes
 * back in seletType(), and that restarts the list with a pull-down. strTypeID_ and strStatus_
 * carry the filter between those calls, and refrshTag lets a later screen ask for a reload.
 */
#include "src/common/teachcommon/viewcontrollers/class/approvals/myThingListViewController.h"

#include "platform/ui/base/Screen.h"
#include "platform/ui/lists/RefreshHeader.h"
#include "platform/ui/overlays/ProgressHUD.h"
#include "src/common/help/CreationUIItemHelper.h"
#include "src/common/help/UIColorCommon.h"
#include "src/common/help/UIItemHelpers.h"
#include "src/common/help/ViewFactories.h"
#include "src/common/net/netApi.h"
#include "src/common/teachcommon/viewcontrollers/class/approvals/ApprovalStates.h"
#include "src/common/teachcommon/viewcontrollers/class/approvals/myThingTableViewCell.h"
#include "src/common/teachcommon/viewcontrollers/class/approvals/shenqingDetailViewController.h"

namespace {

constexpr const char* kFailure = "获取审批失败";
constexpr const char* kTypesFailure = "获取申请类型失败";
// These values serve as button tags, as the kind given to the pop-up and as the kind seletType()
// tests, so the three uses must agree.
constexpr long kStateKind = 0;
constexpr long kTypeKind = 1;

}  // namespace

void myThingListViewController::viewDidLoad() {
    BasicViewController::viewDidLoad();
    setTitle(type == 1 ? "我的审批" : "我的申请");
    const double width = view()->bounds().width();
    // The table starts below the filter strip and is shorter by the same height, so it ends where
    // the content area does.
    _viewTable = createTableView(view().get(), ui::TableViewStyle::Plain, this, this,
                                 ui::Rect(0, kFilterHeight, width, navContentHeight() - kFilterHeight));
    _viewTable->setBackgroundColor(UIColorCommon::colorWithHexString("#eeeeee"));
    _viewTable->setTableFooterView(ui::View::create(ui::Rect()));

    viewList_ = ui::View::create<listView>();
    viewList_->setDelegate(this);
    viewList_->setSuperView(_viewTable);

    const double screenWidth = ui::Screen::bounds().width();
    auto strip = createImageView(view().get(), "", ui::Rect(0, 0, screenWidth, kFilterHeight));
    strip->setBackgroundColor(ui::Color::white());
    strip->setUserInteractionEnabled(true);
    // The buttons' handlers hold the screen weakly, as the screen keeps both buttons in its fields
    // and would otherwise never be freed.
    std::weak_ptr<myThingListViewController> weak = weakSelf<myThingListViewController>();
    auto makeButton = [&](const std::string& title, long tag, double x) {
        auto button = createButton(
            strip.get(), "arraw_gray", "",
            [weak](ui::Button& sender) {
                if (auto self = weak.lock()) self->seg(sender);
            },
            "", ui::Rect(x, 0, screenWidth / 2, kFilterHeight));
        button->setTag(tag);
        button->titleLabel().setFont(ui::Font::systemFont(17));
        button->setTitleColor(UIColorCommon::colorWithHexString("#333333"), ui::ControlStateNormal);
        setTitleAndResetImageToLeft(title, *button);
        return button;
    };
    stateButton_ = makeButton("状态  ", kStateKind, 0);
    typeButton_ = makeButton("类型  ", kTypeKind, screenWidth / 2);

    showRefrsh();
    getapprovetypelist();
}

// Puts the image right of the text by shifting each by the other's width. With an image 10 wide
// and a title 50 wide, the title moves left by 10 and the image right by 50. Each pair of insets
// is equal and opposite, so neither part is squeezed; a button without an image counts as width 0.
void myThingListViewController::setTitleAndResetImageToLeft(const std::string& title, ui::Button& button) {
    button.setTitle(title, ui::ControlStateNormal);
    const ui::ImagePtr image = button.image();
    const double imageWidth = image ? image->size().width : 0;
    // Measured after the title and font are set; an earlier measure would give the wrong shift.
    const double titleWidth = button.titleLabel().sizeThatFits({}).width;
    button.setTitleEdgeInsets({0, -imageWidth, 0, imageWidth});
    button.setImageEdgeInsets({0, titleWidth, 0, -titleWidth});
}

void myThingListViewController::viewWillAppear(bool animated) {
    BasicViewController::viewWillAppear(animated);
    // The flag is lowered once the refresh starts, so one change causes one reload and not another
    // at every later appearance.
    if (refrshTag.str() == "1") {
        beginPullDown();
        refrshTag.setString("0");
    }
}

void myThingListViewController::beginPullDown() {
    if (auto header = _viewTable->refreshHeader()) header->beginRefreshing();
}

void myThingListViewController::getapprovetypelist() {
    ui::ProgressHUD::show();
    auto self = sharedSelf<myThingListViewController>();
    netApi::publicRequestWithValue(core::Value::dictionary(), "getapprovetypelist", 0, [self](auto response) {
        self->endRefrsh();
        if (!ZPResponse::succeeded(response)) {
            // The list waits for a pull-down, which asks with the current filters.
            ui::ProgressHUD::dismissWithError(ZPResponse::messageOr(response, kTypesFailure));
            return;
        }
        ui::ProgressHUD::dismiss();
        const core::Value types = response->result["typelist"];
        // The pop-up's rows and seletType() both use this array, so a picked index leads to the
        // type that was shown.
        self->arrayApprovetypelist_ = core::Value::array(types.items());
        self->getdata();
    });
}

void myThingListViewController::getdata() {
    ui::ProgressHUD::show();
    const core::Value form = core::Value::dictionary({{"type", std::to_string(type)},
                                                      {"typeid", strTypeID_},
                                                      {"status", strStatus_},
                                                      {"startpage", startPageText()},
                                                      {"pagecount", "20"}});
    auto self = sharedSelf<myThingListViewController>();
    netApi::publicRequestWithValue(form, "getapprovelist", 0, [self](auto response) {
        if (ZPResponse::succeeded(response)) {
            ui::ProgressHUD::dismiss();
            const core::Value page = response->result["approvelist"];
            self->checkRefrah(page);
            for (const auto& row : page.items()) self->_arrayData.append(row);
            self->_viewTable->reloadData();
        } else {
            ui::ProgressHUD::dismissWithError(ZPResponse::messageOr(response, kFailure));
        }
        // Runs after success and failure alike, so a failed request does not leave the refresh
        // running.
        self->endRefrsh();
    });
}

void myThingListViewController::seg(ui::Button& button) {
    // Both facts are read before touched() and reset() below, which change what they depend on.
    const bool open = viewList_->superview() != nullptr;
    const bool sameButton = bLastOne_.lock().get() == &button;
    viewList_->touched();
    bLastOne_.reset();
    // A second tap on the button whose pop-up is open only closes it.
    if (open && sameButton) return;
    // The pop-up covers the table's visible part: a list still settling after a refresh would
    // carry it away, so the list comes to rest first.
    _viewTable->setContentOffset(
        _viewTable->clampedOffset(_viewTable->contentOffset(), _viewTable->contentInset()));
    const core::Value rows =
        button.tag() == kStateKind ? ApprovalStates::filterRows() : arrayApprovetypelist_;
    viewList_->setDelegate(this);
    viewList_->showType(button.tag(), rows);
    // Remembered once the pop-up is shown, for the next tap to compare with. It is a weak
    // reference, and seletType() clears it after a pick.
    bLastOne_ = button.tag() == kStateKind ? stateButton_ : typeButton_;
}

// The two filters exclude each other: a pick in one resets the other to "0". Picking state row 2
// gives status "2" and type id "0"; picking a type gives its id and status "0". An index with no
// type behind it keeps the former id.
void myThingListViewController::seletType(long kind, long index) {
    bLastOne_.reset();
    if (kind == kTypeKind) {
        const core::Value chosen = objectAtIndexSafe(arrayApprovetypelist_, static_cast<std::size_t>(index));
        if (!chosen.isNull()) strTypeID_ = chosen["id"].toString();
        strStatus_ = "0";
    } else {
        strStatus_ = std::to_string(index);
        strTypeID_ = "0";
    }
    beginPullDown();
}

// One section per entry, so path.section and not path.row finds the data, and the section header
// can serve as the 10-point gap.
long myThingListViewController::numberOfSections(ui::TableView&) {
    return static_cast<long>(_arrayData.size());
}

ui::TableViewCellPtr myThingListViewController::cellForRow(ui::TableView& table, const ui::IndexPath& path) {
    auto cell = std::dynamic_pointer_cast<myThingTableViewCell>(table.dequeueReusableCell(kCellIdentifier));
    if (!cell)
        cell = ui::View::create<myThingTableViewCell>(ui::TableViewCellStyle::Subtitle, kCellIdentifier);
    cell->setData(objectAtIndexSafe(_arrayData, static_cast<std::size_t>(path.section)));
    return cell;
}

std::optional<double> myThingListViewController::heightForRow(ui::TableView&, const ui::IndexPath& path) {
    return myThingTableViewCell::getHeight(
        objectAtIndexSafe(_arrayData, static_cast<std::size_t>(path.section)));
}

ui::ViewPtr myThingListViewController::viewForHeaderInSection(ui::TableView& table, long) {
    return createColorView(nullptr, UIColorCommon::colorWithHexString("#eeeeee"),
                           ui::Rect(0, 0, table.frame().width(), 10));
}

void myThingListViewController::didSelectRow(ui::TableView& table, const ui::IndexPath& path) {
    table.deselectRow(path, true);
    const core::Value row = objectAtIndexSafe(_arrayData, static_cast<std::size_t>(path.section));
    if (row.isNull()) return;
    auto detail = ui::ViewController::create<shenqingDetailViewController>();
    detail->data = row;
    detail->type = type;
    // Sharing the flag lets a decision made further on reach viewWillAppear() here.
    detail->refrshTag = refrshTag;
    pushViewController(detail, true);
}
