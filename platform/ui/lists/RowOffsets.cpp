/*
 * The rows live in a treap: in-order position is the row index, and a pseudo-random priority,
 * higher above lower, keeps the tree shallow. Each node carries the row count and height sum of
 * its subtree, so a walk from the root can skip whole subtrees when looking for an index or a
 * position. Inserting and erasing cut the tree with split and join it again with merge, while set
 * changes a node in place. Each change must call update from the bottom up, because the queries
 * trust these sums. Nodes refer to each other by index into nodes_, so the links survive when the
 * vector grows.
 */
#include "platform/ui/lists/RowOffsets.h"

#include <algorithm>

namespace ui {

std::uint32_t RowOffsets::nextPriority() {
    // xorshift: the same shapes on every run.
    seed_ ^= seed_ << 13;
    seed_ ^= seed_ >> 7;
    seed_ ^= seed_ << 17;
    // Takes the high half of the state. A nonzero seed never turns into zero under these shifts,
    // so the sequence cannot get stuck.
    return static_cast<std::uint32_t>(seed_ >> 32);
}

// Reads the totals of the direct children only, so both must be up to date before this call.
void RowOffsets::update(Id n) {
    Node& node = nodes_[n];
    node.count = 1 + count(node.left) + count(node.right);
    node.sum = node.height + sum(node.left) + sum(node.right);
}

RowOffsets::Id RowOffsets::make(double height) {
    Node node;
    node.priority = nextPriority();
    // Negative heights become 0; indexAt relies on row tops never decreasing.
    node.height = node.sum = std::max(0.0, height);
    if (!free_.empty()) {
        Id id = free_.back();
        free_.pop_back();
        // Overwrites the whole slot, so no link or total of the erased row remains.
        nodes_[id] = node;
        return id;
    }
    nodes_.push_back(node);
    return static_cast<Id>(nodes_.size() - 1);
}

void RowOffsets::clear() {
    nodes_.clear();
    free_.clear();
    root_ = kNone;
}

void RowOffsets::assign(const std::vector<double>& heights) {
    clear();
    nodes_.reserve(heights.size());
    // Rows come in order: each new node hangs off the right spine, below the last node of
    // higher priority, and takes what lay below it as its left subtree.
    std::vector<Id> spine;
    for (double h : heights) {
        Id n = make(h);
        Id last = kNone;
        // For priorities 5, 9, 7 the second row pops the first and takes it as its left child,
        // then the third becomes the right child of the second.
        while (!spine.empty() && nodes_[spine.back()].priority < nodes_[n].priority) {
            last = spine.back();
            spine.pop_back();
        }
        nodes_[n].left = last;
        if (!spine.empty()) nodes_[spine.back()].right = n;
        spine.push_back(n);
    }
    if (spine.empty()) return;
    // A node leaves the spine only for one of higher priority, so the front holds the highest and
    // is the root.
    root_ = spine.front();
    // Children before parents: sums from the bottom up, without recursion.
    std::vector<Id> order;
    order.reserve(nodes_.size());
    std::vector<Id> stack{root_};
    while (!stack.empty()) {
        Id n = stack.back();
        stack.pop_back();
        order.push_back(n);
        if (nodes_[n].left != kNone) stack.push_back(nodes_[n].left);
        if (nodes_[n].right != kNone) stack.push_back(nodes_[n].right);
    }
    // The walk listed each parent before its descendants; read backwards, children come first, as
    // update needs.
    for (auto it = order.rbegin(); it != order.rend(); ++it) update(*it);
}

void RowOffsets::split(Id n, long left, Id& a, Id& b) {
    if (n == kNone) {
        a = b = kNone;
        return;
    }
    // The node and its left subtree belong to the first part. With 3 rows on its left and 5
    // wanted, 4 are covered and 1 more comes from the right subtree.
    if (count(nodes_[n].left) < left) {
        Id rest;
        split(nodes_[n].right, left - count(nodes_[n].left) - 1, rest, b);
        nodes_[n].right = rest;
        a = n;
    } else {
        Id first;
        split(nodes_[n].left, left, a, first);
        nodes_[n].left = first;
        b = n;
    }
    update(n);
}

// Expects all rows of a to come before those of b. The root of higher priority stays on top, which
// preserves both the row order and the heap order.
RowOffsets::Id RowOffsets::merge(Id a, Id b) {
    if (a == kNone) return b;
    if (b == kNone) return a;
    if (nodes_[a].priority > nodes_[b].priority) {
        nodes_[a].right = merge(nodes_[a].right, b);
        update(a);
        return a;
    }
    nodes_[b].left = merge(a, nodes_[b].left);
    update(b);
    return b;
}

RowOffsets::Id RowOffsets::nodeAt(long index) const {
    Id n = root_;
    while (n != kNone) {
        long l = count(nodes_[n].left);
        if (index < l) {
            n = nodes_[n].left;
        } else if (index == l) {
            return n;
        } else {
            // Skips the left subtree and this node, so the index now counts within the right
            // subtree.
            index -= l + 1;
            n = nodes_[n].right;
        }
    }
    return kNone;
}

double RowOffsets::height(long index) const {
    Id n = index < 0 ? kNone : nodeAt(index);
    return n == kNone ? 0 : nodes_[n].height;
}

// For heights 10, 20, 30, top(2) is 30. An index of 0 or less gives 0, and one past the end gives
// the total.
double RowOffsets::top(long index) const {
    double y = 0;
    Id n = root_;
    while (n != kNone && index > 0) {
        long l = count(nodes_[n].left);
        if (index <= l) {
            n = nodes_[n].left;
        } else {
            y += sum(nodes_[n].left) + nodes_[n].height;
            index -= l + 1;
            n = nodes_[n].right;
        }
    }
    return y;
}

// For heights 10, 20, 30, y = 29 gives row 1 and y = 30 gives row 2. Rows of zero height are
// passed over, and a negative y gives 0.
long RowOffsets::indexAt(double y) const {
    long index = 0;
    Id n = root_;
    while (n != kNone) {
        double left = sum(nodes_[n].left);
        if (y < left) {
            n = nodes_[n].left;
        } else if (y < left + nodes_[n].height) {
            return index + count(nodes_[n].left);
        } else {
            y -= left + nodes_[n].height;
            index += count(nodes_[n].left) + 1;
            n = nodes_[n].right;
        }
    }
    return index;
}

void RowOffsets::set(long index, double height) {
    if (index < 0 || index >= size()) return;
    // Down to the row, then the sums on the way back up.
    std::vector<Id> path;
    Id n = root_;
    while (n != kNone) {
        path.push_back(n);
        long l = count(nodes_[n].left);
        if (index < l) {
            n = nodes_[n].left;
        } else if (index == l) {
            break;
        } else {
            index -= l + 1;
            n = nodes_[n].right;
        }
    }
    // The range check above guarantees that the walk stopped on the row itself, so it is the last
    // entry of the path.
    nodes_[path.back()].height = std::max(0.0, height);
    for (auto it = path.rbegin(); it != path.rend(); ++it) update(*it);
}

void RowOffsets::insert(long index, double height) {
    // An index below 0 inserts at the front, one past the end appends.
    index = std::clamp(index, 0L, size());
    Id a, b;
    split(root_, index, a, b);
    root_ = merge(merge(a, make(height)), b);
}

void RowOffsets::erase(long index) {
    if (index < 0 || index >= size()) return;
    Id a, mid, b;
    // Two cuts isolate the row: first the rows before it, then the row from those after it. Its
    // slot can be reused because neither remaining part links to it.
    split(root_, index, a, mid);
    Id row;
    split(mid, 1, row, b);
    free_.push_back(row);
    root_ = merge(a, b);
}

}  // namespace ui
