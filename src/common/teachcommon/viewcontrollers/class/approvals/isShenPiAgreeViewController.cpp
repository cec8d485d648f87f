/*
 * Collects an approver's decision and sends it in one request. With isAgree set, two rows let the
 * approver end the flow or forward it, and picking the forward row opens the chooser, whose answer
 * lands in dicSelect_; a refusal has no rows. nActiveIndex_ and dicSelect_ hold the choice until
 * rightBtnClicked() turns them into the form. After success decided() raises the reload flag and
 * then leaves.
 */
#include "src/common/teachcommon/viewcontrollers/class/approvals/isShenPiAgreeViewController.h"

#include "platform/ui/base/Screen.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/overlays/ProgressHUD.h"
#include "src/common/controllers/UIViewControllerHUD.h"
#include "src/common/help/CreationUIItemHelper.h"
#include "src/common/help/UIColorCommon.h"
#include "src/common/help/UIItemHelpers.h"
#include "src/common/help/ViewFactories.h"
#include "src/common/net/netApi.h"
#include "src/common/teachcommon/viewcontrollers/class/approvals/ApprovalChoiceCell.h"
#include "src/common/teachcommon/viewcontrollers/class/approvals/selctPeopleViewController.h"
#include "src/common/teachcommon/viewcontrollers/class/approvals/shenqingDetailViewController.h"

namespace {

constexpr const char* kFailure = "提交审批失败";
constexpr double kCheckSeconds = 2;
// The forward choice's place in the array built by viewDidLoad(); reordering those two entries
// without changing this would swap ending and forwarding.
constexpr long kForwardRow = 1;

}  // namespace

void isShenPiAgreeViewController::viewDidLoad() {
    BasicViewController::viewDidLoad();
    setTitle(isAgree ? "审批意见-同意" : "审批意见-不同意");
    showRightBtnWithTitle("确定");
    const double screenWidth = ui::Screen::bounds().width();
    _viewTable = createTableView(view().get(), ui::TableViewStyle::Plain, this, this,
                                 ui::Rect(0, 0, view()->bounds().width(), tabContentHeight()));
    _viewTable->setBackgroundColor(UIColorCommon::colorWithHexString("#eeeeee"));

    auto header = createImageView(nullptr, "", ui::Rect(0, 0, screenWidth, 50));
    headerLabel_ = createLabel(header.get(), "", ui::Color::black(), ui::Font::systemFont(15),
                               ui::TextAlignment::Left, ui::Rect(15, 0, screenWidth - 15, 50));
    // A refusal leaves _arrayData empty, so the table shows just the header and the comment box.
    if (isAgree) {
        headerLabel_->setText("当前是自由流程，请选择:");
        _arrayData = core::Value::array({core::Value::dictionary({{"imageTitle", "流程结束"}}),
                                         core::Value::dictionary({{"imageTitle", "转交至下一审批人"}})});
    } else {
        headerLabel_->setText("申请将退回给申请人");
    }
    _viewTable->setTableHeaderView(header);

    auto footer = createImageView(nullptr, "", ui::Rect(0, 0, screenWidth, 200));
    footer->setBackgroundColor(ui::Color::white());
    footer->setUserInteractionEnabled(true);
    const ui::Color strip = UIColorCommon::colorWithHexString(isAgree ? "#f8fafb" : "#ffffff");
    createColorView(footer.get(), strip, ui::Rect(0, 0, screenWidth, 10));
    createColorView(footer.get(), strip, ui::Rect(0, 190, screenWidth, 10));
    text_ = ui::View::create<ui::TextView>(ui::Rect(10, 10, screenWidth - 20, 180));
    text_->setBackgroundColor(ui::Color::white());
    text_->setFont(ui::Font::systemFont(15));
    text_->setPlaceholder("填写申请内容（非必填）");
    footer->addSubview(text_);
    _viewTable->setTableFooterView(footer);
}

std::string isShenPiAgreeViewController::headerText() const {
    return headerLabel_ ? headerLabel_->text() : std::string();
}

long isShenPiAgreeViewController::numberOfRowsInSection(ui::TableView&, long) {
    return static_cast<long>(_arrayData.size());
}

ui::TableViewCellPtr isShenPiAgreeViewController::cellForRow(ui::TableView& table,
                                                             const ui::IndexPath& path) {
    auto cell = std::dynamic_pointer_cast<ApprovalChoiceCell>(table.dequeueReusableCell(kCellIdentifier));
    if (!cell) cell = ui::View::create<ApprovalChoiceCell>(kCellIdentifier);
    std::string title =
        objectAtIndexSafe(_arrayData, static_cast<std::size_t>(path.row))["imageTitle"].toString();
    // The chosen approver's name follows the forward title and stays there when the tick moves
    // back to the first row.
    if (path.row == kForwardRow && !dicSelect_.empty()) title += "  " + dicSelect_["username"].toString();
    cell->fill(title, path.row == nActiveIndex_);
    return cell;
}

// The tick moves before the chooser answers. Leaving the chooser without a choice therefore keeps
// row 1 ticked with dicSelect_ as it was, and rightBtnClicked() refuses to send while that is
// empty.
void isShenPiAgreeViewController::didSelectRow(ui::TableView& table, const ui::IndexPath& path) {
    table.deselectRow(path, true);
    nActiveIndex_ = path.row;
    if (path.row == kForwardRow) {
        auto chooser = ui::ViewController::create<selctPeopleViewController>();
        std::weak_ptr<isShenPiAgreeViewController> weak = weakSelf<isShenPiAgreeViewController>();
        chooser->b = [weak](const core::Value& user) {
            auto self = weak.lock();
            if (!self) return;
            // Anything but a dictionary becomes an empty one, which the other methods read as no
            // approver chosen.
            self->dicSelect_ = user.isDictionary() ? user : core::Value::dictionary();
            self->_viewTable->reloadData();
        };
        pushViewController(chooser, true);
    }
    table.reloadData();
}

void isShenPiAgreeViewController::rightBtnClicked(ui::Button*) {
    if (sending_) return;
    const bool forward = isAgree && nActiveIndex_ == kForwardRow;
    if (forward && dicSelect_.empty()) {
        ui::ProgressHUD::showErrorWithStatus("请选择下一审批人", kCheckSeconds);
        return;
    }
    // Agreeing and ending sends agree "1" and finish "1"; forwarding sends agree "1", finish "0"
    // and a username; refusing sends agree "0" and finish "1".
    core::Value form = core::Value::dictionary();
    if (!ID.empty()) form.set("applyid", ID);
    form.set("agree", isAgree ? "1" : "0");
    form.set("finish", forward ? "0" : "1");
    // Only a forward names the next approver: one chosen before switching back to ending the
    // flow must not go out with it.
    form.set("nextto", forward ? dicSelect_["username"].toString() : std::string());
    form.set("reason", text_->text());
    sending_ = true;
    ui::ProgressHUD::show();
    auto self = sharedSelf<isShenPiAgreeViewController>();
    netApi::publicRequestWithValue(form, "submitapprove", 0, [self](auto response) {
        // Cleared on either outcome, so a failed decision can be sent again.
        self->sending_ = false;
        if (!ZPResponse::succeeded(response)) {
            ui::ProgressHUD::dismissWithError(ZPResponse::messageOr(response, kFailure));
            return;
        }
        self->decided();
    });
}

void isShenPiAgreeViewController::decided() {
    // A hint, not the progress overlay: the list's reload takes that over at once.
    ui::ProgressHUD::dismiss();
    UIViewControllerHUD::showHint("审批成功");
    // Set before the pop, since the list reads the flag in its viewWillAppear().
    refrshTag.setString("1");
    auto* nav = navigationController();
    if (!nav) return;
    // Back to the list: the detail below shows the state before the decision.
    const auto& stack = nav->viewControllers();
    const ui::ViewController* target = nullptr;
    // Searches from the top for this screen. In [home, list, detail, this] it is found at 3 with a
    // detail at 2, so the target is the list at 1; in [list, this] the target is 0. The test
    // compares before it counts down, so the body never runs with a wrapped unsigned index.
    for (std::size_t i = stack.size(); i-- > 0;) {
        if (stack[i].get() == this && i >= 1) {
            const bool belowIsDetail =
                dynamic_cast<shenqingDetailViewController*>(stack[i - 1].get()) != nullptr;
            target = belowIsDetail && i >= 2 ? stack[i - 2].get() : stack[i - 1].get();
            break;
        }
    }
    if (target) {
        nav->popToViewController(target, true);
    } else {
        // Reached when this screen is at the bottom of the stack or not in it, so there is no
        // screen below to name.
        nav->popViewController(true);
    }
}
