#include "src/common/teachcommon/viewcontrollers/class/approvals/shenqingDetailViewController.h"

#include "platform/ui/base/Screen.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/overlays/ProgressHUD.h"
#include "src/common/controllers/UIViewControllerHUD.h"
#include "src/common/help/CreationUIItemHelper.h"
#include "src/common/help/UIColorCommon.h"
#include "src/common/help/UIItemHelpers.h"
#include "src/common/help/ViewFactories.h"
#include "src/common/net/netApi.h"
#include "src/common/teachcommon/viewcontrollers/class/approvals/isShenPiAgreeViewController.h"
#include "src/common/teachcommon/viewcontrollers/class/approvals/myThingTableViewCell.h"
#include "src/common/teachcommon/viewcontrollers/class/approvals/newShenQingViewController.h"
#include "src/common/teachcommon/viewcontrollers/class/approvals/selctPeopleViewController.h"
#include "src/common/teachcommon/viewcontrollers/class/approvals/shenPiResultTableViewCell.h"

namespace {

constexpr const char* kFailure = "获取申请详情失败";
constexpr const char* kApplicationCell = "myviewController0";
constexpr const char* kApproverCell = "myviewController1";
constexpr double kApproverRowHeight = 55;
constexpr double kResultHeaderHeight = 40;
constexpr double kResultSeconds = 2;

}  // namespace

void shenqingDetailViewController::viewDidLoad() {
    BasicViewController::viewDidLoad();
    setTitle(type == 1 ? "审批详情" : "申请详情");
    const double screenWidth = ui::Screen::bounds().width();
    const ui::Color grey = UIColorCommon::colorWithHexString("#eeeeee");
    _viewTable = createTableView(view().get(), ui::TableViewStyle::Plain, this, this,
                                 ui::Rect(0, 0, view()->bounds().width(), navContentHeight()));
    _viewTable->setBackgroundColor(grey);
    _viewTable->setTableFooterView(ui::View::create(ui::Rect()));
    _viewTable->setTableHeaderView(createColorView(nullptr, grey, ui::Rect(0, 0, screenWidth, 10)));
    _viewTable->setHidden(true);
    getdata();
}

core::Value shenqingDetailViewController::applyForm() const {
    core::Value form = core::Value::dictionary();
    if (!data["id"].isNull()) form.set("applyid", data["id"].toString());
    return form;
}

void shenqingDetailViewController::getdata() {
    ui::ProgressHUD::show();
    auto self = sharedSelf<shenqingDetailViewController>();
    netApi::publicRequestWithValue(applyForm(), "getapproveinfo", 0, [self](auto response) {
        if (!ZPResponse::succeeded(response)) {
            ui::ProgressHUD::dismissWithError(ZPResponse::messageOr(response, kFailure));
            return;
        }
        ui::ProgressHUD::dismiss();
        const core::Value record = response->result["approve"];
        self->_arrayData = core::Value::array(record["userlist"].items());
        self->dicData_ = record.isDictionary() ? record : core::Value::dictionary();
        self->_viewTable->reloadData();
        self->_viewTable->setHidden(false);
        self->showBottomView();
    });
}

void shenqingDetailViewController::showBottomView() {
    const double screenWidth = ui::Screen::bounds().width();
    const double top = navContentHeight() - kBarHeight;
    auto bar = createImageView(view().get(), "", ui::Rect(0, top, screenWidth, kBarHeight));
    bar->setBackgroundColor(ui::Color::white());
    bar->setUserInteractionEnabled(true);
    ui::Rect frame = _viewTable->frame();
    frame.size.height = top;
    _viewTable->setFrame(frame);

    std::weak_ptr<shenqingDetailViewController> weak = weakSelf<shenqingDetailViewController>();
    auto add = [&](const std::string& title, long tag, ui::Rect rect,
                   void (shenqingDetailViewController::*action)()) {
        auto button = createButton(
            bar.get(), "", "",
            [weak, action](ui::Button& sender) {
                auto self = weak.lock();
                if (!self) return;
                if (action) {
                    ((*self).*action)();
                } else {
                    self->shenpi(sender);
                }
            },
            title, rect);
        button->setTag(tag);
        button->setTitleColor(ui::Color::black(), ui::ControlStateNormal);
        buttons_.push_back(button);
    };
    if (type == 1) {
        add("同意", 0, ui::Rect(0, 0, screenWidth / 2, kBarHeight), nullptr);
        add("不同意", 1, ui::Rect(screenWidth / 2, 0, screenWidth / 2, kBarHeight), nullptr);
    } else if (data["status"].toString() == "1") {
        add("撤回", 0, ui::Rect(0, 0, screenWidth, kBarHeight), &shenqingDetailViewController::cheHui);
    } else {
        add("修改", 0, ui::Rect(0, 0, screenWidth, kBarHeight), &shenqingDetailViewController::xiuGai);
    }
}

void shenqingDetailViewController::shenpi(ui::Button& button) {
    if (button.tag() == 2) {
        chaoSong();
        return;
    }
    auto decision = ui::ViewController::create<isShenPiAgreeViewController>();
    decision->isAgree = button.tag() == 0;
    decision->ID = dicData_["id"].toString();
    // A decision that goes through makes the list reload.
    decision->refrshTag = refrshTag;
    pushViewController(decision, true);
}

void shenqingDetailViewController::cheHui() {
    if (sending_) return;
    sending_ = true;
    ui::ProgressHUD::show();
    auto self = sharedSelf<shenqingDetailViewController>();
    netApi::publicRequestWithValue(applyForm(), "removeapprove", 0, [self](auto response) {
        self->sending_ = false;
        if (!ZPResponse::succeeded(response)) {
            ui::ProgressHUD::dismissWithError(ZPResponse::messageOr(response, "撤回申请失败"));
            return;
        }
        // A hint, not the progress overlay: the list's reload takes that over at once.
        ui::ProgressHUD::dismiss();
        UIViewControllerHUD::showHint("申请已成功撤回");
        self->refrshTag.setString("1");
        if (auto* nav = self->navigationController()) nav->popViewController(true);
    });
}

void shenqingDetailViewController::xiuGai() {
    auto form = ui::ViewController::create<newShenQingViewController>();
    form->data = dicData_;
    form->refrshTag = refrshTag;
    pushViewController(form, true);
}

void shenqingDetailViewController::chaoSong() {
    auto chooser = ui::ViewController::create<selctPeopleViewController>();
    chooser->allowMutable = true;
    std::weak_ptr<shenqingDetailViewController> weak = weakSelf<shenqingDetailViewController>();
    chooser->bm = [weak](const core::Value& users) {
        if (auto self = weak.lock()) self->copyTo(users);
    };
    pushViewController(chooser, true);
}

void shenqingDetailViewController::copyTo(const core::Value& users) {
    if (sending_) return;
    std::string ids;
    for (const auto& user : users.items()) ids += user["id"].toString() + ",";
    if (!ids.empty()) ids.pop_back();
    core::Value form = applyForm();
    form.set("tousers", ids);
    sending_ = true;
    ui::ProgressHUD::show();
    auto self = sharedSelf<shenqingDetailViewController>();
    netApi::publicRequestWithValue(form, "copyapprove", 0, [self](auto response) {
        self->sending_ = false;
        if (!ZPResponse::succeeded(response)) {
            ui::ProgressHUD::dismissWithError(ZPResponse::messageOr(response, "抄送失败"));
            return;
        }
        ui::ProgressHUD::dismissWithSuccess("抄送成功", kResultSeconds);
        if (auto* nav = self->navigationController()) {
            // The chooser has popped itself already; this leaves the detail.
            if (nav->topViewController() == self.get()) nav->popViewController(true);
        }
    });
}

long shenqingDetailViewController::numberOfRowsInSection(ui::TableView&, long section) {
    return section == 0 ? 1 : static_cast<long>(_arrayData.size());
}

ui::TableViewCellPtr shenqingDetailViewController::cellForRow(ui::TableView& table,
                                                              const ui::IndexPath& path) {
    if (path.section == 0) {
        auto cell =
            std::dynamic_pointer_cast<myThingTableViewCell>(table.dequeueReusableCell(kApplicationCell));
        if (!cell)
            cell = ui::View::create<myThingTableViewCell>(ui::TableViewCellStyle::Subtitle, kApplicationCell);
        cell->setData(data);
        return cell;
    }
    auto cell =
        std::dynamic_pointer_cast<shenPiResultTableViewCell>(table.dequeueReusableCell(kApproverCell));
    if (!cell)
        cell = ui::View::create<shenPiResultTableViewCell>(ui::TableViewCellStyle::Value1, kApproverCell);
    cell->setData(objectAtIndexSafe(_arrayData, static_cast<std::size_t>(path.row)));
    return cell;
}

std::optional<double> shenqingDetailViewController::heightForRow(ui::TableView&, const ui::IndexPath& path) {
    return path.section == 0 ? myThingTableViewCell::getHeight(data) : kApproverRowHeight;
}

std::optional<double> shenqingDetailViewController::heightForHeaderInSection(ui::TableView&, long section) {
    return section == 1 && !_arrayData.empty() ? kResultHeaderHeight : 0;
}

ui::ViewPtr shenqingDetailViewController::viewForHeaderInSection(ui::TableView&, long section) {
    if (section != 1 || _arrayData.empty()) return nullptr;
    const double screenWidth = ui::Screen::bounds().width();
    auto header = createImageView(nullptr, "", ui::Rect(0, 0, screenWidth, kResultHeaderHeight));
    auto label = createLabel(header.get(), "    审批结果", ui::Color::black(), ui::Font::systemFont(13),
                             ui::TextAlignment::Left, ui::Rect(0, 10, screenWidth, 30));
    label->setBackgroundColor(ui::Color::white());
    return header;
}

void shenqingDetailViewController::didSelectRow(ui::TableView& table, const ui::IndexPath& path) {
    table.deselectRow(path, true);
}
