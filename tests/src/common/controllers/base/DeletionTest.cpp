/*
 * Checks how the base screen deletes a list item: the row goes only after the server has agreed,
 * and it is looked up again at that moment. Each reply test prepares the server's answer, starts
 * the deletion of "b" from the rows a, b, c, and then waits for the reply. Whatever happens to the
 * rows between those last two steps stands for a list that changed while the request was under
 * way. Row data and table must agree afterwards, since a table whose count differs from its data
 * source breaks on the next update.
 */
#include <gtest/gtest.h>

#include "BaseScreenFixture.h"
#include "platform/ui/overlays/ProgressHUD.h"

namespace {

using testsupport::Reply;

class DeletionTest : public BaseScreenFixture {
  protected:
    void SetUp() override {
        BaseScreenFixture::SetUp();
        // Rows are put in directly, without a page request, so the table has to be reloaded by
        // hand to know of them.
        for (const char* id : {"a", "b", "c"}) screen->rows().append(core::Value::dictionary({{"id", id}}));
        screen->table().reloadData();
    }
    // Deletes row 1 ("b") the way a list screen does: busy overlay, then the operation.
    void deleteRowB() {
        ui::ProgressHUD::show();
        screen->deleteItemByIndexPath(ui::IndexPath::forRow(1, 0), "delitem",
                                      core::Value::dictionary({{"id", "b"}}));
    }
    std::vector<std::string> ids() {
        std::vector<std::string> out;
        for (const auto& row : screen->rows().items()) out.push_back(row["id"].str());
        return out;
    }
    void expectTableMatchesRows() {
        // The removal may be animated, so the table is counted only once it has settled.
        finishAnimations();
        EXPECT_EQ(screen->table().numberOfRowsInSection(0), static_cast<long>(screen->rows().size()));
    }
};

TEST_F(DeletionTest, ASuccessfulDeletionRemovesTheRow) {
    server.answer("delitem", Reply::json(R"({"code":"200","message":"删除成功"})"));
    deleteRowB();
    ASSERT_TRUE(waitForReply());
    // The overlay was put up by the caller, yet the deletion has to take it down.
    EXPECT_FALSE(ui::ProgressHUD::isVisible());
    EXPECT_EQ(ids(), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(server.lastRequest().field("id"), "b");
    expectTableMatchesRows();
}

TEST_F(DeletionTest, TheDeletedRowIsFoundAgainWhenTheListMovedMeanwhile) {
    server.answer("delitem", Reply::json(R"({"code":"200"})"));
    deleteRowB();
    // The list becomes new, a, b, c, so "b" has moved from index 1 to 2. Removing by the index
    // given at the start would take "a" instead.
    screen->rows().insert(0, core::Value::dictionary({{"id", "new"}}));
    screen->table().reloadData();
    ASSERT_TRUE(waitForReply());
    EXPECT_EQ(ids(), (std::vector<std::string>{"new", "a", "c"}));
    expectTableMatchesRows();
}

TEST_F(DeletionTest, NothingElseGoesWhenTheRowIsNoLongerListed) {
    server.answer("delitem", Reply::json(R"({"code":"200"})"));
    deleteRowB();
    // None of the old rows is left, but index 1 still exists and holds "y"; a successful reply
    // must not remove it.
    screen->rows().clear();
    for (const char* id : {"x", "y"}) screen->rows().append(core::Value::dictionary({{"id", id}}));
    screen->table().reloadData();
    ASSERT_TRUE(waitForReply());
    EXPECT_EQ(ids(), (std::vector<std::string>{"x", "y"}));
    expectTableMatchesRows();
}

// A reply that must not delete, with the text the user should then see.
struct FailedDeletion {
    const char* name;
    Reply reply;
    const char* shown;
};

class FailedDeletionTest : public DeletionTest, public ::testing::WithParamInterface<FailedDeletion> {};

TEST_P(FailedDeletionTest, KeepsTheRowAndShowsWhy) {
    server.answer("delitem", GetParam().reply);
    deleteRowB();
    ASSERT_TRUE(waitForReply());
    // The busy overlay turns into an error here instead of vanishing as it does on success.
    EXPECT_EQ(ui::ProgressHUD::kind(), ui::ProgressHUD::Kind::Error);
    EXPECT_EQ(ui::ProgressHUD::status(), GetParam().shown);
    EXPECT_EQ(ids(), (std::vector<std::string>{"a", "b", "c"}));
}

// The server's own message is shown when there is one. A refusal without a message, a dropped
// connection and a body that is not JSON all fall back to the same general text.
INSTANTIATE_TEST_SUITE_P(
    Replies, FailedDeletionTest,
    ::testing::Values(FailedDeletion{"refused", Reply::json(R"({"code":"300","message":"无权删除"})"),
                                     "无权删除"},
                      FailedDeletion{"refusedSilently", Reply::json(R"({"code":"300"})"), "删除失败"},
                      FailedDeletion{"lost", Reply::closed(), "删除失败"},
                      FailedDeletion{"broken", Reply::raw("oops", "text/plain"), "删除失败"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DeletionTest, TheBaseOffersNoSwipeDeletionAndSendsNothingWithoutAnOperation) {
    EXPECT_EQ(screen->editingStyleForRow(screen->table(), ui::IndexPath::forRow(0, 0)),
              ui::TableViewCellEditingStyle::None);
    // The qualified name calls the base version itself, even if the list screen were to override
    // it.
    screen->BasicViewController::commitEditingStyle(screen->table(), ui::TableViewCellEditingStyle::Delete,
                                                    ui::IndexPath::forRow(0, 0));
    expectNothingSent();
    EXPECT_EQ(screen->rows().size(), 3u);
}

}  // namespace
