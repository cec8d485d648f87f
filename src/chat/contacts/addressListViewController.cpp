/*
 * Shows the members of one class in a table and opens a chat on a tap. Each appearance asks
 * ClassAddressBook for the list again, and the reply replaces _arrayData, from which the row
 * count, the cells and the tap read. The table and the no-data label lie over the same area; the
 * reply decides which of them is visible.
 */
#include "src/chat/contacts/addressListViewController.h"

#include "platform/ui/base/Font.h"
#include "platform/ui/base/Screen.h"
#include "platform/ui/controls/ImageView.h"
#include "src/chat/ChatScreenRequest.h"
#include "src/chat/contacts/Buddy.h"
#include "src/chat/contacts/ClassAddressBook.h"
#include "src/common/controllers/ScreenProperties.h"
#include "src/common/controllers/ScreenRegistry.h"
#include "src/common/help/UIImageViewRemote.h"
#include "src/common/help/UIItemHelpers.h"
#include "src/common/help/ViewFactories.h"
#include "src/common/views/MemberCell.h"

void addressListViewController::registerScreen() {
    ScreenRegistry::registerScreen("addressListViewController", [](const core::Value& properties) {
        auto screen = ui::ViewController::create<addressListViewController>();
        ScreenProperties::applyBasic(*screen, properties);
        return screen;
    });
}

void addressListViewController::viewDidLoad() {
    BasicViewController::viewDidLoad();
    setTitle("通讯录");
    const double w = ui::Screen::bounds().width();
    _viewTable = createTableView(view().get(), ui::TableViewStyle::Plain, this, this,
                                 ui::Rect(0, 0, w, navContentHeight()));
    _viewTable->setTableFooterView(ui::View::create<ui::View>());
    _viewTable->setBackgroundColor(C("#eeeeee"));
    hideTbaleViewLine(*_viewTable);
    labelNoData_ =
        createLabel(view().get(), kEmptyText, ui::Color::gray(), ui::Font::systemFont(18),
                    ui::TextAlignment::Center, ui::Rect(20, 0, w - 40, _viewTable->frame().height()));
    labelNoData_->setNumberOfLines(2);
    labelNoData_->setBackgroundColor(C("#eeeeee"));
    labelNoData_->setTag(kNoDataTag);
    // Stays hidden until a reply has come, so an unfinished load does not look like an empty
    // class.
    labelNoData_->setHidden(true);
}

void addressListViewController::viewWillAppear(bool animated) {
    BasicViewController::viewWillAppear(animated);
    getdata();
}

void addressListViewController::getdata() {
    auto self = sharedSelf<addressListViewController>();
    // The empty `wanted` lets each answer through. The callback holds the screen strongly, so the
    // members it touches still exist when the reply comes; after a failure it is not called and
    // the earlier rows stay.
    ClassAddressBook::load(ID, {}, [self](const core::Value& members) {
        self->_arrayData = members;
        self->_viewTable->reloadData();
        self->labelNoData_->setHidden(!members.empty());
        self->_viewTable->setHidden(members.empty());
    });
}

long addressListViewController::numberOfRowsInSection(ui::TableView&, long) {
    return static_cast<long>(_arrayData.size());
}

ui::TableViewCellPtr addressListViewController::cellForRow(ui::TableView& table, const ui::IndexPath& path) {
    auto cell = std::dynamic_pointer_cast<MemberCell>(table.dequeueReusableCell(kCellIdentifier));
    if (!cell) cell = ui::View::create<MemberCell>(kCellIdentifier);
    cell->fill(_arrayData.at(static_cast<std::size_t>(path.row)));
    return cell;
}

void addressListViewController::didSelectRow(ui::TableView& table, const ui::IndexPath& path) {
    table.deselectRow(path, true);
    const core::Value member = _arrayData.at(static_cast<std::size_t>(path.row));
    // The rows are not filtered, so a member without a user id is listed too; a tap on that row
    // ends here.
    auto buddy = Buddy::fromAddressItem(member);
    if (!buddy) return;
    ChatScreenRequest request;
    // The request carries the id in two forms: for "zel42" the chatter is "zel42", while substr(3)
    // below puts "42" into the person info.
    request.chatter = buddy->userid;
    request.title = buddy->username;
    // The bare user id, as this book has always handed it on.
    request.sendPersonInfo = Buddy::personInfo(buddy->headphoto, buddy->userid.substr(3), buddy->username);
    request.open(navigationController());
}
