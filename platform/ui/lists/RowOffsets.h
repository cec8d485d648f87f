#pragma once

#include <cstdint>
#include <vector>

namespace ui {

// The heights of a list's rows in order, and where each row starts. Inserting, deleting or
// changing one row and finding a row's top or the row at a position each take logarithmic
// time, so a change near the top of a long list costs what it costs in a short one.
// (A balanced tree keyed by position, each node holding the sum of its subtree.)
class RowOffsets {
  public:
    // Replaces every height; linear time.
    void assign(const std::vector<double>& heights);
    void clear();

    long size() const { return count(root_); }
    double total() const { return sum(root_); }
    double height(long index) const;
    // The sum of the heights before the row; size() gives the total.
    double top(long index) const;
    // The first row whose bottom lies below y (size() when y is at or past the end).
    long indexAt(double y) const;

    void set(long index, double height);
    void insert(long index, double height);
    void erase(long index);

  private:
    using Id = std::int32_t;
    static constexpr Id kNone = -1;
    struct Node {
        Id left = kNone, right = kNone;
        std::uint32_t priority = 0;
        long count = 1;
        double height = 0, sum = 0;
    };

    long count(Id n) const { return n == kNone ? 0 : nodes_[n].count; }
    double sum(Id n) const { return n == kNone ? 0 : nodes_[n].sum; }
    void update(Id n);
    Id make(double height);
    // The first `left` rows of `n` and the rest.
    void split(Id n, long left, Id& a, Id& b);
    Id merge(Id a, Id b);
    Id nodeAt(long index) const;
    std::uint32_t nextPriority();

    std::vector<Node> nodes_;
    std::vector<Id> free_;
    Id root_ = kNone;
    std::uint64_t seed_ = 0x9e3779b97f4a7c15ULL;
};

}  // namespace ui
