/*
 * Fills a table with the current class's members and opens a chat on a tap. didCreate builds the
 * table, loads once and then observes the class id, so that a later change runs reloadDataSource
 * again. This empties dataSource_, asks ClassAddressBook and keeps the items that Buddy accepts;
 * cells and taps look up their member there by row number. Pulling down is a separate path that
 * fetches the chat service's buddy list and ends the refresh when it answers.
 */
#include "src/chat/contacts/contactListView.h"

#include <algorithm>
#include <cctype>

#include "platform/chat/ChatService.h"
#include "platform/core/Pinyin.h"
#include "platform/ui/base/Image.h"
#include "platform/ui/lists/table/IndexedCollation.h"
#include "platform/ui/overlays/ProgressHUD.h"
#include "src/chat/ChatListRefresh.h"
#include "src/chat/ChatScreenRequest.h"
#include "src/chat/contacts/BaseTableViewCell.h"
#include "src/chat/contacts/ClassAddressBook.h"
#include "src/common/controllers/baseAppDelegate.h"
#include "src/common/help/UIImageViewRemote.h"
#include "src/common/help/UIItemHelpers.h"
#include "src/common/help/ViewFactories.h"

contactListView::contactListView(ui::Rect frame) : ui::View(frame) {}

void contactListView::didCreate() {
    ui::View::didCreate();
    tableView_ = createTableView(this, ui::TableViewStyle::Plain, this, this, bounds());
    tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    tableView_->setBackgroundColor(C("#eeeeee"));
    tableView_->setTableFooterView(ui::View::create<ui::View>());

    slimeView_ = addChatListRefresh(*tableView_, this);

    reloadDataSource();
    // The observation is a member of this view, so its callback must not hold the view strongly:
    // the two would keep each other alive.
    auto weak = weakSelf<contactListView>();
    classObservation_ =
        baseAppDelegate::shared().observeClassID([weak](const std::string&, const std::string&) {
            if (auto self = weak.lock()) self->reloadDataSource();
        });
}

void contactListView::setNavigationController(ui::NavigationController* navigation) {
    // Held weakly, so the page does not prolong the controller's life; null clears it.
    navigationController_ = navigation ? navigation->weakSelf<ui::NavigationController>()
                                       : std::weak_ptr<ui::NavigationController>();
}

std::vector<std::vector<Buddy>> contactListView::sortDataArray(const std::vector<Buddy>& members) {
    const ui::IndexedCollation& collation = ui::IndexedCollation::currentCollation();
    sectionTitles_ = collation.sectionTitles();
    // One section for each collation title, in the same order, so an index into sectionTitles_ is
    // also the index of its section. A name whose pinyin is "zhang" is filed under "Z"; a name
    // without pinyin is looked up as an empty text.
    std::vector<std::vector<Buddy>> sections(sectionTitles_.size());
    const auto initial = [](const Buddy& buddy) {
        const std::string latin = core::pinyin::latin(buddy.username);
        return latin.empty()
                   ? std::string()
                   : std::string(1,
                                 static_cast<char>(std::toupper(static_cast<unsigned char>(latin.front()))));
    };
    for (const Buddy& buddy : members)
        sections[static_cast<std::size_t>(collation.sectionForText(initial(buddy)))].push_back(buddy);
    // Only the initials are compared, so members with the same letter keep the order they had in
    // `members`.
    for (auto& section : sections)
        std::stable_sort(section.begin(), section.end(),
                         [&](const Buddy& a, const Buddy& b) { return initial(a) < initial(b); });
    return sections;
}

void contactListView::viewWillShow() {
    // An empty class is asked for again each time the page is shown.
    if (dataSource_.empty()) reloadDataSource();
    tableView_->reloadData();
}

void contactListView::reloadDataSource() {
    // The old rows go before the request, because no callback comes for an empty class id or after
    // a failure, and members of the previous class would stay on screen.
    dataSource_.clear();
    tableView_->reloadData();
    const std::string classId = baseAppDelegate::shared().classID();
    auto self = sharedSelf<contactListView>();
    // An answer for a class that is no longer the current one is not the page's.
    auto wanted = [classId] { return baseAppDelegate::shared().classID() == classId; };
    ClassAddressBook::load(classId, wanted, [self](const core::Value& members) {
        // Cleared once more because two loads for the same class can overlap, such as those from
        // didCreate and viewWillShow; the second reply would otherwise be appended to the first.
        self->dataSource_.clear();
        for (const auto& item : members.items()) {
            // Items without a user id are left out, so a row number counts within dataSource_, not
            // within the server's list.
            if (auto buddy = Buddy::fromAddressItem(item)) self->dataSource_.push_back(*buddy);
        }
        self->tableView_->reloadData();
    });
}

long contactListView::numberOfRowsInSection(ui::TableView&, long) {
    return static_cast<long>(dataSource_.size());
}

ui::TableViewCellPtr contactListView::cellForRow(ui::TableView& table, const ui::IndexPath& path) {
    auto cell = table.dequeueReusableCell(kCellIdentifier);
    if (!cell) cell = ui::View::create<BaseTableViewCell>(ui::TableViewCellStyle::Value1, kCellIdentifier);
    if (path.row < 0 || path.row >= static_cast<long>(dataSource_.size())) return cell;
    const Buddy& buddy = dataSource_[static_cast<std::size_t>(path.row)];
    const auto placeholder = ui::Image::named("default_imageHeader");
    // A reused cell still holds another member's picture; the placeholder replaces it at once.
    cell->imageView()->setImage(placeholder);
    UIImageViewRemote::setImageWithString(*cell->imageView(), core::Value(buddy.headphoto), placeholder);
    cell->textLabel()->setText(buddy.username);
    return cell;
}

void contactListView::didSelectRow(ui::TableView& table, const ui::IndexPath& path) {
    table.deselectRow(path, true);
    if (path.row < 0 || path.row >= static_cast<long>(dataSource_.size())) return;
    const Buddy& buddy = dataSource_[static_cast<std::size_t>(path.row)];
    ChatScreenRequest request;
    request.chatter = buddy.userid;
    request.title = buddy.username;
    request.sendPersonInfo = Buddy::personInfo(buddy.headphoto, buddy.userid, buddy.username);
    // The pointer returned by lock() lives until the statement ends, so the controller stays alive
    // during the call. If it has already gone, open is given null.
    request.open(navigationController_.lock().get());
}

void contactListView::scrollViewDidScroll(ui::ScrollView&) {
    // The table has this view as its delegate before slimeView_ is assigned, so the pointer is
    // tested first.
    if (slimeView_) slimeView_->scrollViewDidScroll();
}

void contactListView::scrollViewDidEndDragging(ui::ScrollView&, bool) {
    if (slimeView_) slimeView_->scrollViewDidEndDragging();
}

void contactListView::elasticRefreshStartRefresh(ui::ElasticRefreshView&) {
    auto weak = weakSelf<contactListView>();
    chat::ChatService::shared().asyncFetchBuddyList([weak](const auto&, const auto&) {
        if (auto self = weak.lock()) self->slimeView_->endRefresh();
    });
}
