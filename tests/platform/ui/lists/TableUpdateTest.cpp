// Batches of inserted, deleted and reloaded rows and sections: the table ends as a fresh load
// of the same data would, asks only for the heights of rows that came, and keeps the cells of
// rows that stayed.
#include <gtest/gtest.h>

#include <set>

#include "tests/platform/ui/UiPrinters.h"
#include "tests/platform/ui/lists/ListTestSupport.h"

using namespace ui;
using liststest::ManualClockTest;
using liststest::numbered;
using liststest::RowsSource;

namespace {

// Heights that differ by row, from the text, so a row in the wrong place shows.
double heightOf(const std::string& text) {
    return 30.0 + static_cast<double>(text.size() % 7) * 5;
}

class TableUpdateTest : public ManualClockTest {
  protected:
    std::shared_ptr<TableView> table = View::create<TableView>(Rect(0, 0, 320, 2000));
    RowsSource source;
    std::set<std::string> heightsAsked;
    void SetUp() override {
        ManualClockTest::SetUp();
        source.rowHeight = [this](IndexPath p) {
            const std::string& text = source.sections[p.section][p.row];
            heightsAsked.insert(text);
            return heightOf(text);
        };
        table->setDataSource(&source);
        table->setDelegate(&source);
    }
    // Every row's and section's place, as a table that loads the data afresh lays it out.
    void expectLikeAFreshLoad() {
        auto fresh = View::create<TableView>(table->frame());
        RowsSource same = source;
        same.rowHeight = [&same](IndexPath p) { return heightOf(same.sections[p.section][p.row]); };
        fresh->setDataSource(&same);
        fresh->setDelegate(&same);
        fresh->reloadData();
        ASSERT_EQ(table->numberOfSections(), fresh->numberOfSections());
        for (long s = 0; s < fresh->numberOfSections(); ++s) {
            ASSERT_EQ(table->numberOfRowsInSection(s), fresh->numberOfRowsInSection(s)) << "section " << s;
            EXPECT_EQ(table->rectForSection(s), fresh->rectForSection(s)) << "section " << s;
            for (long r = 0; r < fresh->numberOfRowsInSection(s); ++r)
                ASSERT_EQ(table->rectForRow({s, r}), fresh->rectForRow({s, r})) << s << "," << r;
        }
        EXPECT_EQ(table->contentSize(), fresh->contentSize());
        for (const auto& path : table->indexPathsForVisibleRows())
            EXPECT_EQ(table->cellForRow(path)->textLabel()->text(), source.sections[path.section][path.row]);
    }
};

}  // namespace

TEST_F(TableUpdateTest, RowsAndSectionsChangedInOneBatchEndAsAFreshLoad) {
    source.sections = {numbered("a", 6), numbered("bb", 5), numbered("ccc", 8), numbered("d", 3)};
    source.headerHeights = {20, 25, 30, 35};
    table->reloadData();
    auto staying = table->cellForRow({2, 5});  // "ccc5"
    ASSERT_NE(staying, nullptr);
    table->selectRow(IndexPath{2, 6}, false, TableViewScrollPosition::None);  // "ccc6"
    heightsAsked.clear();

    // Section 1 goes, a new section comes first, rows go and come in the others, one reloads.
    auto& s = source.sections;
    s[0].erase(s[0].begin() + 4);
    s[0].erase(s[0].begin() + 1);
    s[0].insert(s[0].begin() + 2, "new a");
    s[2].erase(s[2].begin() + 0);
    s[2].push_back("new c end");
    s[2].insert(s[2].begin(), "new c top");
    s[3][1] = "d1 longer now";
    s.erase(s.begin() + 1);
    s.insert(s.begin(), std::vector<std::string>{"fresh 0", "fresh 1"});
    source.headerHeights = {40, 20, 30, 35};
    table->beginUpdates();
    table->deleteRows({{0, 4}, {0, 1}, {2, 0}}, TableViewRowAnimation::None);
    table->deleteSections({1}, TableViewRowAnimation::None);
    table->insertSections({0}, TableViewRowAnimation::None);
    table->insertRows({{1, 2}, {2, 0}, {2, 8}}, TableViewRowAnimation::None);
    table->reloadRows({{3, 1}}, TableViewRowAnimation::None);
    table->endUpdates();

    expectLikeAFreshLoad();
    EXPECT_EQ(heightsAsked, (std::set<std::string>{"fresh 0", "fresh 1", "new a", "new c top", "new c end",
                                                   "d1 longer now"}));
    EXPECT_EQ(table->cellForRow({2, 5}), staying);
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{2, 6}));
}

TEST_F(TableUpdateTest, AppendingToALongListAsksOnlyForTheNewRow) {
    source.sections = {numbered("row ", 10000)};
    table->reloadData();
    heightsAsked.clear();
    source.sections[0].push_back("the last");
    table->insertRows({{0, 10000}}, TableViewRowAnimation::None);
    source.sections[0].erase(source.sections[0].begin() + 5000);
    table->deleteRows({{0, 5000}}, TableViewRowAnimation::None);
    EXPECT_EQ(heightsAsked, std::set<std::string>{"the last"});
    expectLikeAFreshLoad();
}
