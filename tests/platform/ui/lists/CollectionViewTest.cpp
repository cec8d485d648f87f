/*
 * Checks how a collection view lays out, reuses, selects and updates its items. Grid serves as
 * data source and delegate: a test sets its counts, hands it to the view, loads, and then reads
 * back frames, cells and selection. Selection is driven by taps sent through a window, so hit
 * testing is covered along with it. A test that inserts or deletes items changes the counts first
 * and tells the view afterwards, because the view compares the two.
 */
#include <gtest/gtest.h>

#include "platform/ui/controls/Label.h"
#include "platform/ui/lists/collection/CollectionView.h"
#include "platform/ui/lists/collection/CollectionViewCellRegistry.h"
#include "platform/ui/view/Window.h"
#include "tests/platform/ui/UiPrinters.h"

using namespace ui;

namespace {

// A cell class of the app's kind, known by its name.
class TileCell : public CollectionViewCell {
  public:
    std::string className() const override { return "TileCell"; }
    std::shared_ptr<Label> title = View::create<Label>();
};

// Answers from plain fields that a test may change between calls. The selection callbacks append
// and never clear, so the two lists hold the history of a test, not the current selection.
struct Grid : CollectionViewDataSource, CollectionViewDelegate {
    std::vector<long> counts{7};
    // While this is empty, sizeForItem names no size and the layout's own item size applies.
    std::optional<Size> size;
    std::vector<IndexPath> selected, deselected;
    // The same view is handed out for whichever section asks, so it suits a grid of one section.
    ViewPtr header;
    long numberOfSections(CollectionView&) override { return static_cast<long>(counts.size()); }
    long numberOfItemsInSection(CollectionView&, long s) override { return counts[s]; }
    CollectionViewCellPtr cellForItem(CollectionView& cv, const IndexPath& path) override {
        return cv.dequeueReusableCell("TileCell", path);
    }
    ViewPtr viewForSupplementaryElement(CollectionView&, const std::string& kind, const IndexPath&) override {
        return kind == CollectionView::kElementKindSectionHeader ? header : nullptr;
    }
    std::optional<Size> sizeForItem(CollectionView&, const IndexPath&) override { return size; }
    void didSelectItem(CollectionView&, const IndexPath& p) override { selected.push_back(p); }
    void didDeselectItem(CollectionView&, const IndexPath& p) override { deselected.push_back(p); }
};

// The range is half open: from 6 to 7 gives one left edge, that of item 6.
std::vector<double> xs(CollectionView& cv, long section, long from, long to) {
    std::vector<double> out;
    for (long i = from; i < to; ++i) out.push_back(cv.frameForItem({section, i}).x());
    return out;
}

}  // namespace

// A full line spreads its spare width over its gaps. A short last line keeps the columns of a full
// line instead of stretching to the right edge.
TEST(CollectionFlowLayout, LinesSpreadTheirItemsAndAShortLastLineStartsAtTheLeft) {
    struct Case {
        const char* name;
        double width;
        Size item;
        double interitem, line;
        EdgeInsets inset;
        long items;
        // The lengths of these two lists also tell the loop how many items to read from the start
        // and from the end.
        std::vector<double> firstLineX;
        std::vector<double> lastLineX;
        double contentHeight;
    };
    // (304 - 10) / 3 is 98, so three tiles fill 294 of the 304 points and the two gaps get 5
    // points each: left edges 0, 103 and 206.
    double w3 = static_cast<float>((304 - 10) / 3.0);
    for (const Case& c : {
             // Three tiles a row with no spacing: the 10 spare points go between them; the one
             // left over starts the last row at the left.
             Case{"roster",
                  304,
                  {w3, w3 + 30},
                  0,
                  10,
                  {},
                  7,
                  {0, w3 + 5, 2 * w3 + 10},
                  {0},
                  3 * (w3 + 30) + 2 * 10},
             // Two left on the last row stand under the first two columns.
             Case{"two left",
                  304,
                  {w3, w3 + 30},
                  0,
                  10,
                  {},
                  5,
                  {0, w3 + 5, 2 * w3 + 10},
                  {0, w3 + 5},
                  2 * (w3 + 30) + 10},
             // Two of an album's photos, four to a full row: at the left, in its columns.
             Case{"short only row", 320, {70, 70}, 5, 5, {5, 5, 5, 5}, 2, {5, 5 + 70 + 10}, {5, 85}, 80},
             // One item per row, centred between the insets.
             Case{
                 "categories", 210, {175, 100}, 8, 5, {5, 5, 5, 5}, 2, {17.5}, {17.5}, 5 + 100 + 5 + 100 + 5},
         }) {
        SCOPED_TRACE(c.name);
        auto layout = std::make_shared<CollectionViewFlowLayout>();
        layout->setItemSize(c.item);
        // The minimum decides how many items fit; the real gap may be wider. The album has 310
        // points between its insets: four photos with gaps of 5 need 295, and the 30 points the
        // photos leave make three gaps of 10, so the second photo starts at 5 + 70 + 10 = 85.
        layout->setMinimumInteritemSpacing(c.interitem);
        layout->setMinimumLineSpacing(c.line);
        // The categories have 200 points between the insets, too few for two items of 175, so the
        // one item is centred at 5 + (200 - 175) / 2 = 17.5.
        layout->setSectionInset(c.inset);
        auto cv = View::create<CollectionView>(Rect(0, 0, c.width, 400), layout);
        Grid grid;
        grid.counts = {c.items};
        cv->setDataSource(&grid);
        cv->setDelegate(&grid);
        cv->reloadData();
        long perLine = static_cast<long>(c.firstLineX.size());
        long last = static_cast<long>(c.lastLineX.size());
        // The tail counts back from the last item. Where there is a single line, both ranges cover
        // the same items.
        std::vector<double> first = xs(*cv, 0, 0, perLine), tail = xs(*cv, 0, c.items - last, c.items);
        for (std::size_t i = 0; i < first.size(); ++i) EXPECT_NEAR(first[i], c.firstLineX[i], 1e-6) << i;
        for (std::size_t i = 0; i < tail.size(); ++i) EXPECT_NEAR(tail[i], c.lastLineX[i], 1e-6) << i;
        EXPECT_NEAR(cv->contentSize().height, c.contentHeight, 1e-6);
    }
}

TEST(CollectionView, CellsComeFromAClassRegisteredByNameAndAreReused) {
    // The name must be in the registry before the view is asked to register it below; an unknown
    // name is refused with false.
    CollectionViewCellRegistry::registerClass<TileCell>("TileCell");
    auto cv = View::create<CollectionView>(Rect(0, 0, 320, 480));
    cv->collectionViewLayout().setItemSize({100, 100});
    Grid grid;
    grid.counts = {3000};
    cv->setDataSource(&grid);
    EXPECT_TRUE(cv->registerClass("TileCell", "TileCell"));
    EXPECT_FALSE(cv->registerClass("NoSuchCell", "x"));
    // Cells alive elsewhere are in this count too, so the peak is taken relative to it.
    long before = CollectionViewCell::liveCount();
    cv->reloadData();
    ASSERT_FALSE(cv->visibleCells().empty());
    EXPECT_EQ(cv->visibleCells().front()->className(), "TileCell");
    long peak = 0;
    // Steps of 250 points are shorter than the 480-point view, so neighbouring stops share rows.
    for (double y = 0; y < cv->maximumOffset().y; y += 250) {
        cv->setContentOffset({0, y});
        peak = std::max(peak, CollectionViewCell::liveCount() - before);
    }
    EXPECT_EQ(cv->contentSize().height, 1000 * 100 + 999 * 10);
    // Rows repeat every 110 points, so a 480-point view touches at most six of them, 18 cells. The
    // bound leaves room for 16 more, far below the 3000 items that would be alive without reuse.
    EXPECT_LE(peak, 18 + 16);
    EXPECT_NE(CollectionViewCellRegistry::make("UICollectionViewCell"), nullptr);
}

TEST(CollectionView, ATapSelectsThroughTheWindowAndHeadersShowAboveTheirSection) {
    auto window = View::create<Window>(Rect(0, 0, 320, 480));
    auto layout = std::make_shared<CollectionViewFlowLayout>();
    layout->setItemSize({100, 100});
    layout->setHeaderReferenceSize({320, 50});
    auto cv = View::create<CollectionView>(Rect(0, 0, 320, 480), layout);
    window->addSubview(cv);
    Grid grid;
    grid.header = View::create<View>();
    cv->setDataSource(&grid);
    cv->setDelegate(&grid);
    cv->reloadData();
    EXPECT_EQ(cv->supplementaryView(CollectionView::kElementKindSectionHeader, 0)->frame(),
              Rect(0, 0, 320, 50));
    EXPECT_EQ(cv->frameForItem({0, 0}).y(), 50);
    // The header takes 50 points and the first row with its spacing 110, so the second row spans
    // 160 to 260. The middle column spans 110 to 210, which makes this item 3 + 1 = 4.
    window->sendTap({160, 50 + 110 + 50});  // second row, middle item
    EXPECT_EQ(grid.selected, (std::vector<IndexPath>{{0, 4}}));
    window->sendTap({50, 100});
    EXPECT_EQ(cv->indexPathsForSelectedItems(), (std::vector<IndexPath>{{0, 0}}));
    // Selecting another item drops the earlier one and reports it to the delegate.
    EXPECT_EQ(grid.deselected, (std::vector<IndexPath>{{0, 4}}));
    EXPECT_TRUE(cv->cellForItem({0, 0})->isSelected());
    window->sendTap({160, 10});  // the header is no item
    EXPECT_EQ(grid.selected.size(), 2u);
}

TEST(CollectionView, InsertedAndDeletedItemsKeepTheOtherCellsAndAskOnlyForTheNewSizes) {
    auto cv = View::create<CollectionView>(Rect(0, 0, 320, 480));
    cv->collectionViewLayout().setItemSize({100, 100});
    struct CountingGrid : Grid {
        long sizesAsked = 0;
        std::optional<Size> sizeForItem(CollectionView& view, const IndexPath& path) override {
            ++sizesAsked;
            return Grid::sizeForItem(view, path);
        }
    } grid;
    grid.counts = {9};
    cv->setDataSource(&grid);
    cv->setDelegate(&grid);
    cv->reloadData();
    auto fifth = cv->cellForItem({0, 4});
    ASSERT_NE(fifth, nullptr);
    cv->selectItem({0, 4}, false);
    // The first load asked for sizes too; from here only the updates count.
    grid.sizesAsked = 0;

    // The new count has to equal the old one plus the inserted items, 9 + 1, before the view is
    // told.
    grid.counts = {10};
    cv->insertItems({{0, 0}});
    EXPECT_EQ(grid.sizesAsked, 1);
    // The same cell object moves from item 4 to item 5, and the selection moves with it.
    EXPECT_EQ(cv->cellForItem({0, 5}), fifth);
    EXPECT_EQ(fifth->frame(), cv->frameForItem({0, 5}));
    EXPECT_EQ(cv->indexPathsForSelectedItems(), (std::vector<IndexPath>{{0, 5}}));

    grid.counts = {8};
    // Both paths use the numbering before the deletion, where item 9 is the last of ten. Removing
    // item 0 shifts the kept cell back to 4; removing item 9 shifts nothing.
    cv->deleteItems({{0, 0}, {0, 9}});
    EXPECT_EQ(grid.sizesAsked, 1);
    EXPECT_EQ(cv->cellForItem({0, 4}), fifth);
    EXPECT_EQ(fifth->frame(), cv->frameForItem({0, 4}));
    EXPECT_EQ(cv->visibleCells().size(), 8u);
    EXPECT_EQ(cv->contentSize().height, 3 * 100 + 2 * 10);

    grid.counts = {2};  // counts that do not add up reload everything
    // One deletion from eight items would leave seven, not two, so the cells are loaded afresh and
    // the selection is lost.
    cv->deleteItems({{0, 0}});
    EXPECT_EQ(cv->visibleCells().size(), 2u);
    EXPECT_TRUE(cv->indexPathsForSelectedItems().empty());
}
