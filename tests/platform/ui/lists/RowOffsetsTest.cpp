/*
 * Keeps a plain vector of heights beside a RowOffsets and expects both to give the same tops. The
 * random test makes the same change to the two, then expectSame compares size, total, heights,
 * tops and lookups, with topOf adding up the vector from its start. The other test has fixed
 * answers for an empty list, a row without height and indexes beyond the rows.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <random>
#include <vector>

#include "platform/ui/lists/RowOffsets.h"

using ui::RowOffsets;

namespace {

// The sums a plain vector gives, for comparison.
double topOf(const std::vector<double>& heights, long index) {
    // The 0.0 makes the sum a double; an int 0 would cut off fractions at each step.
    return std::accumulate(heights.begin(), heights.begin() + index, 0.0);
}

void expectSame(const RowOffsets& offsets, const std::vector<double>& heights) {
    ASSERT_EQ(offsets.size(), static_cast<long>(heights.size()));
    EXPECT_DOUBLE_EQ(offsets.total(), topOf(heights, static_cast<long>(heights.size())));
    for (long i = 0; i < static_cast<long>(heights.size()); ++i) {
        ASSERT_DOUBLE_EQ(offsets.height(i), heights[i]) << "row " << i;
        ASSERT_DOUBLE_EQ(offsets.top(i), topOf(heights, i)) << "row " << i;
        // A point inside a row with height finds that row.
        if (heights[i] > 0) {
            ASSERT_EQ(offsets.indexAt(topOf(heights, i) + heights[i] / 2), i);
        }
    }
}

}  // namespace

TEST(RowOffsets, InsertsDeletesAndResizesAnywhereKeepEveryTopRight) {
    std::mt19937 random(7);
    for (long start : {0L, 1L, 50L, 1000L}) {
        std::vector<double> model;
        for (long i = 0; i < start; ++i) model.push_back(static_cast<double>(random() % 90 + 10));
        RowOffsets offsets;
        offsets.assign(model);
        expectSame(offsets, model);
        for (int step = 0; step < 400; ++step) {
            long n = static_cast<long>(model.size());
            // Whole numbers below 120, so the sums are exact in a double. Zero comes up in about a
            // quarter of the steps, for rows without height.
            double h = static_cast<double>(random() % 4 == 0 ? 0 : random() % 120);
            switch (random() % 3) {
                case 0: {
                    // There are n + 1 places: at == n appends, and an empty list still has place
                    // 0.
                    long at = static_cast<long>(random() % (n + 1));
                    offsets.insert(at, h);
                    model.insert(model.begin() + at, h);
                    break;
                }
                case 1:
                    if (n == 0) break;
                    {
                        long at = static_cast<long>(random() % n);
                        offsets.erase(at);
                        model.erase(model.begin() + at);
                    }
                    break;
                default:
                    if (n == 0) break;
                    {
                        long at = static_cast<long>(random() % n);
                        offsets.set(at, h);
                        model[at] = h;
                    }
            }
        }
        SCOPED_TRACE(start);
        expectSame(offsets, model);
    }
}

TEST(RowOffsets, PositionsOutsideTheRowsAndRowsOutOfRangeAreHarmless) {
    RowOffsets offsets;
    EXPECT_EQ(offsets.indexAt(10), 0);
    offsets.assign({10, 0, 20});
    EXPECT_EQ(offsets.indexAt(-5), 0);
    EXPECT_EQ(offsets.indexAt(10), 2);  // the empty row takes no place
    // 30 is the bottom edge of the last row, which counts as past the rows and gives their number.
    EXPECT_EQ(offsets.indexAt(30), 3);
    EXPECT_DOUBLE_EQ(offsets.top(3), 30);
    offsets.erase(7);
    offsets.set(-1, 5);
    offsets.insert(99, -4);  // at the end, as nothing
    // Three rows plus the inserted one: erase(7) and set(-1, 5) changed nothing, and the height -4
    // became 0.
    EXPECT_EQ(offsets.size(), 4);
    EXPECT_DOUBLE_EQ(offsets.total(), 30);
}
