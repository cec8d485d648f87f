/*
 * Shows two coloured cards, one for the parent's own applications and one for those to decide,
 * with an icon below for filing a new one. The section number ties it together: it picks the
 * card's look in cardAt, its label in countText and the list's type in didSelectRow.
 * viewWillAppear calls getdata, which stores the answer in dicData_ and reloads the table so that
 * the cards pick up the count.
 */
#include "src/common/teachcommon/viewcontrollers/class/approvals/shenPiMainViewController.h"

#include "platform/ui/base/Screen.h"
#include "platform/ui/overlays/ProgressHUD.h"
#include "src/common/controllers/ScreenRegistry.h"
#include "src/common/help/CreationUIItemHelper.h"
#include "src/common/help/UIColorCommon.h"
#include "src/common/help/UIItemHelpers.h"
#include "src/common/help/ViewFactories.h"
#include "src/common/net/netApi.h"
#include "src/common/teachcommon/viewcontrollers/class/approvals/myThingListViewController.h"
#include "src/common/teachcommon/viewcontrollers/class/approvals/newShenQingViewController.h"
#include "src/common/views/PictureCell.h"

namespace {

constexpr const char* kFailure = "获取审批失败";

// What sets one card apart: its title, picture and background colour, and the words put before the
// count.
struct Card {
    const char* title;
    const char* image;
    const char* colour;
    const char* countLabel;
};

// The order is binding: the index is the section, and didSelectRow opens list type 0 for the first
// card and 1 for the second.
constexpr Card kCards[] = {
    {"     我的申请", "shenqing_icon", "#f3ae35", "审批中"},
    {"     我的审批", "shenpi_icon", "#23c3f1", "未处理"},
};

const Card& cardAt(long section) {
    // Each section other than 1 gets the first card, which keeps the index inside the two entries.
    return kCards[section == 1 ? 1 : 0];
}

}  // namespace

void shenPiMainViewController::registerScreen() {
    // The factory ignores the value it is given and makes a new controller on each call.
    ScreenRegistry::registerScreen("shenPiMainViewController", [](const core::Value&) {
        return ui::ViewController::create<shenPiMainViewController>();
    });
}

void shenPiMainViewController::viewDidLoad() {
    BasicViewController::viewDidLoad();
    setTitle("审批");
    const double screenWidth = ui::Screen::bounds().width();
    // Inset by 10 points on both sides, hence the width less 20; the footer takes its width from
    // the table's frame.
    _viewTable = createTableView(view().get(), ui::TableViewStyle::Plain, this, this,
                                 ui::Rect(10, 0, view()->bounds().width() - 20, tabContentHeight()));
    _viewTable->setBackgroundColor(UIColorCommon::colorWithHexString("#eeeeee"));
    _viewTable->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);

    auto footer = createImageView(nullptr, "", ui::Rect(0, 0, _viewTable->frame().width(), 200));
    footer->setUserInteractionEnabled(true);
    // Centres the 70-point icon in a footer 20 points narrower than the screen: at 320 that is 150
    // - 35 = 115.
    const double iconLeft = (screenWidth - 20) * 0.5 - 35;
    addIcon_ = createImageView(footer.get(), "add_new_shenqing", ui::Rect(iconLeft, 30, 70, 70));
    createLabel(footer.get(), "新建申请", UIColorCommon::colorWithHexString("#f3ae35"),
                ui::Font::systemFont(21), ui::TextAlignment::Center,
                ui::Rect(0, addIcon_->frame().maxY() + 5, footer->frame().width(), 30));
    // The icon lives in this controller's own view tree, so its tap action holds the controller
    // weakly to avoid a cycle.
    std::weak_ptr<shenPiMainViewController> weak = weakSelf<shenPiMainViewController>();
    addOpeningTap(addIcon_.get(), [weak] {
        if (auto self = weak.lock()) self->newApplication();
    });
    _viewTable->setTableFooterView(footer);
}

void shenPiMainViewController::viewWillAppear(bool animated) {
    BasicViewController::viewWillAppear(animated);
    // Asked each time it shows: an application filed or decided meanwhile changes the counts.
    getdata();
}

void shenPiMainViewController::getdata() {
    ui::ProgressHUD::show();
    auto self = sharedSelf<shenPiMainViewController>();
    netApi::publicRequestWithValue(core::Value::dictionary(), "getapprovecount", 0, [self](auto response) {
        if (!ZPResponse::succeeded(response)) {
            // A failed request returns before dicData_ is touched, so the cards keep the count
            // they showed before.
            ui::ProgressHUD::dismissWithError(ZPResponse::messageOr(response, kFailure));
            return;
        }
        ui::ProgressHUD::dismiss();
        // Anything but a dictionary is replaced by an empty one, so countText can look up its key
        // without testing the type.
        self->dicData_ = response->result.isDictionary() ? response->result : core::Value::dictionary();
        self->_viewTable->reloadData();
    });
}

void shenPiMainViewController::newApplication() {
    pushViewController(ui::ViewController::create<newShenQingViewController>(), true);
}

std::string shenPiMainViewController::countText(long section) const {
    // The server answers one count, "processed", and both cards show it.
    const core::Value count = dicData_["processed"];
    // A count of 3 gives "审批中(3)" on the first card and "未处理(3)" on the second, each followed by a
    // tab; an empty count is shown as 0.
    return std::string(cardAt(section).countLabel) + "(" + (isEmptyString(count) ? "0" : count.str()) + ")\t";
}

ui::TableViewCellPtr shenPiMainViewController::cellForRow(ui::TableView& table, const ui::IndexPath& path) {
    auto cell = PictureCell::reused(table, kCellIdentifier);
    // Only the look shared by both cards is set on creation. Picture, title, colour and count are
    // set below on each pass, because a reused cell may come from the other card.
    if (!cell) {
        cell = ui::View::create<PictureCell>(ui::TableViewCellStyle::Value1, kCellIdentifier,
                                             ui::Rect(40, 30, 50, 50));
        cell->textLabel()->setTextColor(ui::Color::white());
        cell->textLabel()->setFont(ui::Font::systemFont(20));
        cell->detailTextLabel()->setTextColor(ui::Color::white());
        cell->detailTextLabel()->setFont(ui::Font::systemFont(15));
        cell->setBackgroundColor(ui::Color::clear());
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    }
    const Card& card = cardAt(path.section);
    cell->picture().setImage(ui::Image::named(card.image));
    cell->textLabel()->setText(card.title);
    cell->contentView()->setBackgroundColor(UIColorCommon::colorWithHexString(card.colour));
    cell->contentView()->setCornerRadius(10);
    cell->detailTextLabel()->setText(countText(path.section));
    return cell;
}

ui::ViewPtr shenPiMainViewController::viewForHeaderInSection(ui::TableView&, long) {
    // Clear, so the table's grey background shows through as the gap above each card.
    return createColorView(nullptr, ui::Color::clear(), ui::Rect(0, 0, _viewTable->frame().width(), 15));
}

void shenPiMainViewController::didSelectRow(ui::TableView& table, const ui::IndexPath& path) {
    table.deselectRow(path, true);
    auto list = ui::ViewController::create<myThingListViewController>();
    // Follows the same rule as cardAt, so the list opened matches the card tapped. It is set
    // before the push because the list relies on it once shown.
    list->type = path.section == 1 ? 1 : 0;
    pushViewController(list, true);
}
