/*
 * Drives a list screen that loads in pages through pull-downs and pull-ups, with scripted server
 * replies behind it. A pull-down asks for page 1 and replaces the rows, while a pull-up asks for
 * the page number the screen holds and appends. The tests check that page number, the rows and the
 * footer's no-more-data mark together, since a full page, a short page and a failed reply each
 * move them differently. The failure tests first build up a known state from good pages and only
 * then let page 1 fail.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <optional>

#include "BaseScreenFixture.h"
#include "platform/ui/lists/RefreshFooter.h"
#include "platform/ui/lists/RefreshHeader.h"
#include "tests/support/EventLoop.h"

namespace {

using testsupport::Reply;
using Strings = std::vector<std::string>;

class PagingTest : public BaseScreenFixture {
  protected:
    bool marked() { return screen->table().refreshFooter()->hasNoMoreData(); }
};

// The name becomes the suffix of the generated test's name, so it must be unique and hold only
// letters, digits or underscores.
struct FailedReply {
    const char* name;
    Reply reply;
};

// Pages answered by their number; once failPageOne is called, page 1 gets the failure (a lost
// reply may be retried by the client, so the answers go by page rather than by order).
class FailedPullDownTest : public PagingTest, public ::testing::WithParamInterface<FailedReply> {
  protected:
    // A page missing from the map is answered with an empty list, not with an error.
    void answerPages(std::map<std::string, std::string> pages) {
        server.setHandler([this, pages = std::move(pages)](
                              const testsupport::RecordedRequest& request) -> std::optional<Reply> {
            const std::string number = request.field("startpage");
            // Checked before the lookup, so the failure wins over a page 1 in the map while the
            // other pages go on answering.
            if (number == "1" && failing) return GetParam().reply;
            const auto it = pages.find(number);
            return it == pages.end() ? Reply::json(page(0)) : Reply::json(it->second);
        });
    }
    void failPageOne() { failing = true; }
    // Atomic, so the handler can read it on another thread while the test body sets it.
    std::atomic<bool> failing{false};
};

TEST_F(PagingTest, FullPagesAdvanceAShortPageEndsTheListAndAPullDownStartsAfresh) {
    // The second argument is the first row's id: 20 rows from 0, 20 from 20 and 5 from 40 give ids
    // 0 to 44.
    server.answerSequence("pagedlist", {Reply::json(page(20, 0)), Reply::json(page(20, 20)),
                                        Reply::json(page(5, 40)), Reply::json(page(0))});
    pullDown();
    // The number held is the page to ask for next, so a full page 1 leaves 2.
    EXPECT_EQ(screen->page(), 2);
    EXPECT_FALSE(marked());
    EXPECT_EQ(screen->rows().size(), 20u);

    pullUp();
    EXPECT_EQ(screen->page(), 3);
    EXPECT_EQ(screen->rows().size(), 40u);
    EXPECT_EQ(screen->table().numberOfRowsInSection(0), 40);

    pullUp();
    EXPECT_EQ(screen->page(), 3) << "a short page leaves the page number";
    EXPECT_TRUE(marked());
    EXPECT_EQ(screen->rows().size(), 45u);
    EXPECT_EQ(screen->rows().at(44)["id"].str(), "44");

    pullUp();
    // The fourth reply is still unused here, which is why the pull-down below gets the empty page.
    EXPECT_EQ(requestedPages(), (Strings{"1", "2", "3"})) << "a marked footer sends nothing";
    EXPECT_FALSE(screen->table().refreshFooter()->isRefreshing());

    pullDown();
    EXPECT_EQ(requestedPages(), (Strings{"1", "2", "3", "1"}));
    EXPECT_TRUE(screen->rows().empty()) << "an empty first page empties the list";
    EXPECT_TRUE(marked());
    EXPECT_EQ(screen->page(), 1);
    EXPECT_FALSE(screen->table().refreshHeader()->isRefreshing());
}

TEST_F(PagingTest, ARowlessOrMalformedPageCountsAsEmpty) {
    // The code reports success, so this takes the path of a good reply whose result is simply no
    // list.
    server.answer("pagedlist", Reply::json(R"({"code":"200","result":{"not":"a list"}})"));
    pullDown();
    EXPECT_TRUE(marked());
    EXPECT_EQ(screen->page(), 1);
    EXPECT_TRUE(screen->rows().empty());
}

TEST_P(FailedPullDownTest, LeavesPageMarkAndRowsAsTheyWere) {
    // Two full pages shown, then a pull-down that fails: the next pull-up asks for page 3.
    answerPages({{"1", page(20, 0)}, {"2", page(20, 20)}, {"3", page(7, 40)}});
    pullDown();
    pullUp();
    // Kept to compare identity later: rows rebuilt with equal contents would not pass
    // isSameObject.
    const core::Value firstRow = screen->rows().at(0);

    failPageOne();
    pullDown();
    EXPECT_EQ(screen->page(), 3);
    EXPECT_FALSE(marked());
    ASSERT_EQ(screen->rows().size(), 40u);
    EXPECT_TRUE(screen->rows().at(0).isSameObject(firstRow));
    EXPECT_FALSE(screen->table().refreshHeader()->isRefreshing());

    pullUp();
    EXPECT_EQ(requestedPages().back(), "3");
    // 40 rows kept plus the 7 of page 3.
    EXPECT_EQ(screen->rows().size(), 47u) << "the next page is appended, not page 1 again";
}

TEST_P(FailedPullDownTest, KeepsTheNoMoreDataMark) {
    answerPages({{"1", page(3)}});
    pullDown();
    ASSERT_TRUE(marked());
    failPageOne();
    pullDown();
    EXPECT_TRUE(marked());
    EXPECT_EQ(screen->rows().size(), 3u);
    // Counted after the failed pull-down, because a lost reply may have been retried and the total
    // is not fixed.
    const auto sent = server.requestCount();
    pullUp();
    testsupport::spinEventLoop(50);
    EXPECT_EQ(server.requestCount(), sent) << "still the end of the list";
}

// Three kinds of failure: well-formed JSON with an error code, a body that is not JSON, and a
// connection closed without a reply.
INSTANTIATE_TEST_SUITE_P(Replies, FailedPullDownTest,
                         ::testing::Values(FailedReply{"refused",
                                                       Reply::json(R"({"code":"500","message":"忙"})")},
                                           FailedReply{"broken", Reply::raw("<html>502</html>", "text/html")},
                                           FailedReply{"lost", Reply::closed()}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
