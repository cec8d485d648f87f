/*
 * Builds the new-application form as a two-section table and sends what was entered. The content
 * field sits in the second section's header and the submit button in the table footer, both made
 * once in viewDidLoad. didSelectRow opens a chooser whose callback stores the picked record in
 * dicSlectInfo_ or dicPerson_ and reloads the table, and cellForRow shows the stored names. save
 * requires both records and the text before it sends them. sending_ spans the request and is read
 * by save and hasUnsentInput.
 */
#include "src/common/teachcommon/viewcontrollers/class/approvals/newShenQingViewController.h"

#include "platform/ui/base/Screen.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/overlays/ProgressHUD.h"
#include "platform/ui/view/Window.h"
#include "src/common/help/CreationUIItemHelper.h"
#include "src/common/help/UIColorCommon.h"
#include "src/common/help/UIItemHelpers.h"
#include "src/common/help/ViewFactories.h"
#include "src/common/net/netApi.h"
#include "src/common/teachcommon/viewcontrollers/class/approvals/selctPeopleViewController.h"
#include "src/common/teachcommon/viewcontrollers/class/approvals/selectShenQingTypeViewController.h"

namespace {

constexpr double kCheckSeconds = 2;
constexpr double kContentHeaderHeight = 200;

// Tells rows apart by section and row together, since row 0 occurs in both sections.
bool is(const ui::IndexPath& path, long section, long row) {
    return path.section == section && path.row == row;
}

}  // namespace

void newShenQingViewController::viewDidLoad() {
    BasicViewController::viewDidLoad();
    setTitle("新建申请");
    const double screenWidth = ui::Screen::bounds().width();
    const ui::Color pale = UIColorCommon::colorWithHexString("#f8fafb");
    _viewTable = createTableView(view().get(), ui::TableViewStyle::Plain, this, this,
                                 ui::Rect(0, 0, view()->bounds().width(), navContentHeight()));
    _viewTable->setBackgroundColor(pale);
    // One inner array for each section, read by section and then by row in cellForRow. Their
    // sizes, 2 and 1, have to agree with numberOfRowsInSection.
    _arrayData = core::Value::array(
        {core::Value::array({"申请流程", "申请类型"}), core::Value::array({"选择审批人（必选）"})});

    auto footer = ui::View::create(ui::Rect(0, 0, screenWidth, 100));
    footer->setUserInteractionEnabled(true);
    // The button belongs to this controller, so a strong reference inside its action would form a
    // cycle and keep both alive.
    std::weak_ptr<newShenQingViewController> weak = weakSelf<newShenQingViewController>();
    submit_ = createButton(
        footer.get(), "", "",
        [weak](ui::Button&) {
            if (auto self = weak.lock()) self->save();
        },
        "提交", ui::Rect(18, 30, screenWidth - 36, 40));
    submit_->setBackgroundColor(UIColorCommon::colorWithHexString("#3cca9a"));
    submit_->setTitleColor(ui::Color::white(), ui::ControlStateNormal);
    submit_->titleLabel().setFont(ui::Font::systemFont(15));
    submit_->setCornerRadius(3);
    _viewTable->setTableFooterView(footer);

    auto header = createImageView(nullptr, "", ui::Rect(0, 0, screenWidth, kContentHeaderHeight));
    header->setBackgroundColor(ui::Color::white());
    header->setUserInteractionEnabled(true);
    // Two pale strips frame the field: it starts at 10 and is 180 high, so it ends at 190 where
    // the lower strip begins, and that strip ends at 200, the header's full height. Changing one
    // of these numbers means changing the others.
    createColorView(header.get(), pale, ui::Rect(0, 0, screenWidth, 10));
    createColorView(header.get(), pale, ui::Rect(0, 190, screenWidth, 10));
    text_ = ui::View::create<ui::TextView>(ui::Rect(10, 10, screenWidth - 20, 180));
    text_->setBackgroundColor(ui::Color::white());
    text_->setFont(ui::Font::systemFont(15));
    text_->setReturnKeyType(ui::ReturnKeyType::Done);
    text_->setPlaceholder("填写申请内容（必填）");
    text_->setDelegate(this);
    // Filed anew, the application starts with its old text.
    if (!data.isNull()) text_->setText(data["content"].toString());
    header->addSubview(text_);
    // Kept so that viewForHeaderInSection hands out the same view after each reload; a header
    // built anew there would lose the text typed so far.
    contentHeader_ = header;
}

bool newShenQingViewController::textViewShouldChangeText(ui::TextView& view, ui::TextRange,
                                                         const std::string& replacement) {
    // The return key arrives as a lone line break and closes the keyboard instead of being
    // inserted. A longer replacement that merely contains a break is not equal to it and goes in
    // unchanged.
    if (replacement != "\n") return true;
    view.resignFirstResponder();
    return false;
}

std::optional<double> newShenQingViewController::heightForHeaderInSection(ui::TableView&, long section) {
    return section == 1 ? kContentHeaderHeight : 0;
}

ui::ViewPtr newShenQingViewController::viewForHeaderInSection(ui::TableView&, long section) {
    return section == 1 ? contentHeader_ : nullptr;
}

ui::TableViewCellPtr newShenQingViewController::cellForRow(ui::TableView& table, const ui::IndexPath& path) {
    auto cell = table.dequeueReusableCell(kCellIdentifier);
    if (!cell) {
        cell = ui::View::create<ui::TableViewCell>(ui::TableViewCellStyle::Value1, kCellIdentifier);
        cell->textLabel()->setTextColor(UIColorCommon::colorWithHexString("#686868"));
        cell->textLabel()->setFont(ui::Font::systemFont(15));
    }
    const core::Value titles = objectAtIndexSafe(_arrayData, static_cast<std::size_t>(path.section));
    cell->textLabel()->setText(objectAtIndexSafe(titles, static_cast<std::size_t>(path.row)).toString());
    std::string detail;
    bool disclosure = true;
    // The flow row is fixed, so it gets no arrow, and didSelectRow has no branch for it. The last
    // branch serves the approver row, the one row left.
    if (is(path, 0, 0)) {
        detail = "自由流程";
        disclosure = false;
    } else if (is(path, 0, 1)) {
        detail = dicSlectInfo_["name"].toString();
    } else {
        detail = dicPerson_["username"].toString();
    }
    cell->detailTextLabel()->setText(detail);
    cell->setAccessoryType(disclosure ? ui::TableViewCellAccessoryType::DisclosureIndicator
                                      : ui::TableViewCellAccessoryType::None);
    return cell;
}

void newShenQingViewController::didSelectRow(ui::TableView& table, const ui::IndexPath& path) {
    table.deselectRow(path, true);
    std::weak_ptr<newShenQingViewController> weak = weakSelf<newShenQingViewController>();
    // Makes the callback for either chooser; the member pointer says which record it replaces. A
    // pick that is not a dictionary becomes an empty one, which save treats as nothing chosen. If
    // the form is gone by then, the pick is dropped.
    auto replace = [weak](core::Value newShenQingViewController::*member) {
        return [weak, member](const core::Value& row) {
            auto self = weak.lock();
            if (!self) return;
            (*self).*member = row.isDictionary() ? row : core::Value::dictionary();
            self->_viewTable->reloadData();
        };
    };
    if (is(path, 0, 1)) {
        auto chooser = ui::ViewController::create<selectShenQingTypeViewController>();
        chooser->b = replace(&newShenQingViewController::dicSlectInfo_);
        pushViewController(chooser, true);
    } else if (is(path, 1, 0)) {
        auto chooser = ui::ViewController::create<selctPeopleViewController>();
        chooser->b = replace(&newShenQingViewController::dicPerson_);
        pushViewController(chooser, true);
    }
}

bool newShenQingViewController::hasUnsentInput() const {
    // Once filed, leaving loses nothing.
    if (sending_) return false;
    const std::string started = data.isNull() ? std::string() : data["content"].toString();
    // A form reopened with the content "abc" reports nothing unsent until a record is picked or
    // the text differs from "abc". Typing something and restoring "abc" counts as unchanged. The
    // test of text_ covers a call made before viewDidLoad has created the field.
    return !dicSlectInfo_.empty() || !dicPerson_.empty() || (text_ && text_->text() != started);
}

void newShenQingViewController::save() {
    if (sending_) return;
    const char* refusal = nullptr;
    // The checks follow the form's order of type, approver and content, and the first that fails
    // supplies the one message shown.
    if (dicSlectInfo_.empty()) {
        refusal = "请选择申请类型";
    } else if (dicPerson_.empty()) {
        refusal = "请选择审批人";
    } else if (isEmptyString(core::Value(text_->text()))) {
        refusal = "请填写申请内容";
    }
    if (refusal) {
        ui::ProgressHUD::showErrorWithStatus(refusal, kCheckSeconds);
        return;
    }
    core::Value form = core::Value::dictionary({{"tag", "0"}});
    // The checks above only ask that a record was picked, not that it has an "id"; without one its
    // key is left out of the form.
    if (!dicSlectInfo_["id"].isNull()) form.set("typeid", dicSlectInfo_["id"].toString());
    form.set("content", text_->text());
    if (!dicPerson_["id"].isNull()) form.set("approveid", dicPerson_["id"].toString());
    // Set before the request goes out, so a second tap returns at the top of save. The callback
    // clears it before looking at the outcome, which lets the user submit again after a failure
    // with the entered data still in place.
    sending_ = true;
    ui::ProgressHUD::show();
    auto self = sharedSelf<newShenQingViewController>();
    netApi::publicRequestWithValue(form, "addapprove", 0, [self](auto response) {
        self->sending_ = false;
        if (!ZPResponse::succeeded(response)) {
            ui::ProgressHUD::dismissWithError(ZPResponse::messageOr(response, "申请失败"));
            return;
        }
        ui::ProgressHUD::dismissWithSuccess("申请成功", kCheckSeconds);
        // The controller may have left its navigation stack before the answer came, and then there
        // is nothing to pop.
        if (auto* nav = self->navigationController()) nav->popViewController(true);
    });
}
