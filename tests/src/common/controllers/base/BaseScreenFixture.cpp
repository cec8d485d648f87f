/*
 * Drives a paged list screen against a test server. A page request ends, whether it succeeded or
 * not, by raising the screen's reply counter, and the helpers wait on that counter instead of on
 * time. The gestures read the counter before they start and wait for one reply more, so earlier
 * requests should have been answered first, or their replies end the wait too soon.
 */
#include "BaseScreenFixture.h"

#include "platform/ui/lists/RefreshFooter.h"
#include "platform/ui/lists/RefreshHeader.h"
#include "src/common/controllers/userInfoManager.h"
#include "src/common/help/CreationUIItemHelper.h"
#include "src/common/net/netApi.h"
#include "tests/support/EventLoop.h"

void PagedListScreen::viewDidLoad() {
    BasicViewController::viewDidLoad();
    _viewTable = ui::View::create<ui::TableView>(view()->bounds());
    _viewTable->setDataSource(this);
    _viewTable->setDelegate(this);
    view()->addSubview(_viewTable);
    showRefrsh();
}

void PagedListScreen::getdata() {
    auto self = sharedSelf<PagedListScreen>();
    auto form = core::Value::dictionary({{"startpage", startPageText()}});
    // The callback holds the screen by shared pointer, so the screen is still there when the reply
    // comes in.
    netApi::publicRequestWithValue(form, "pagedlist", 0, [self](std::shared_ptr<ZPResponse> response) {
        if (ZPResponse::succeeded(response)) {
            const core::Value rows = response->result["result"];
            // Runs before the append, so whatever it does to _arrayData is done before this page's
            // rows go in.
            self->checkRefrah(rows);
            for (const auto& row : rows.items()) self->_arrayData.append(mutableDeepCopy(row));
            self->_viewTable->reloadData();
        }
        self->endRefrsh();
        // Raised last and on failure too, so a waiter finds the rows appended and the refresh
        // already ended.
        ++self->replies;
    });
}

ui::TableViewCellPtr PagedListScreen::cellForRow(ui::TableView& table, const ui::IndexPath& path) {
    return table.dequeueReusableCell("row", path);
}

void BaseScreenFixture::SetUp() {
    ScreenFixture::SetUp();
    screen = ui::ViewController::create<PagedListScreen>();
    nav = showInNavigation(screen);
}

void BaseScreenFixture::logIn() {
    userInfoManager::shared().logIn(core::Value::dictionary({{"userid", "7"}, {"name", "王芳"}}));
}

void BaseScreenFixture::waitForReplies(int count) {
    // A failed ASSERT leaves this helper only; the calling test goes on.
    ASSERT_TRUE(testsupport::waitUntil([&] { return screen->replies >= count; })) << "no reply";
}

void BaseScreenFixture::pullDown() {
    const int before = screen->replies;
    screen->table().refreshHeader()->beginRefreshing();
    waitForReplies(before + 1);
}

void BaseScreenFixture::pullUp() {
    const auto& footer = screen->table().refreshFooter();
    // Read before the refresh starts, since the reply may change the mark. A footer already marked
    // as finished is expected to send nothing, and waiting would then time out.
    const bool marked = footer->hasNoMoreData();
    const int before = screen->replies;
    footer->beginRefreshing();
    if (!marked) waitForReplies(before + 1);
}

std::string BaseScreenFixture::page(int n, int first) {
    std::string rows;
    for (int i = 0; i < n; ++i) {
        if (i) rows += ",";
        // page(2, 5) yields the ids "5" and "6"; page(0) yields an empty list.
        rows += "{\"id\":\"" + std::to_string(first + i) + "\"}";
    }
    return "{\"code\":\"200\",\"message\":\"\",\"result\":[" + rows + "]}";
}

std::vector<std::string> BaseScreenFixture::requestedPages() const {
    std::vector<std::string> pages;
    for (const auto& request : server.requests()) {
        if (request.acttype() == "pagedlist") pages.push_back(request.field("startpage"));
    }
    return pages;
}
