/*
 * Keeps large memory blocks for reuse instead of freeing them. A Block's destructor puts its
 * memory on a shared shelf and a later constructor looks there before calling malloc; a mutex lets
 * any thread do either.
 */
#include "platform/core/RecycledMemory.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

namespace core {

namespace {

// 32 MiB, the limit for all shelved blocks together.
constexpr std::size_t kMostKept = 32u << 20;

struct Shelf {
    std::mutex mutex;
    std::vector<std::pair<unsigned char*, std::size_t>> blocks;
    // The sum of the sizes in blocks; both change under the same lock.
    std::size_t bytes = 0;
};

Shelf& shelf() {
    // Never destroyed: blocks may come back while the program exits.
    static auto* s = new Shelf;
    return *s;
}

}  // namespace

RecycledMemory::Block::Block(std::size_t bytes) {
    if (bytes == 0) return;
    if (bytes >= kSmallestKept) {
        Shelf& s = shelf();
        std::lock_guard lock(s.mutex);
        // The smallest kept block that fits without wasting more than half of it.
        auto best = s.blocks.end();
        for (auto it = s.blocks.begin(); it != s.blocks.end(); ++it) {
            // A request for 10 MiB accepts blocks of 10 to 20 MiB. The capacity stays that of the
            // block, and its old contents are not cleared.
            if (it->second >= bytes && it->second <= bytes * 2 &&
                (best == s.blocks.end() || it->second < best->second))
                best = it;
        }
        if (best != s.blocks.end()) {
            data_ = best->first;
            capacity_ = best->second;
            s.bytes -= capacity_;
            s.blocks.erase(best);
            return;
        }
    }
    data_ = static_cast<unsigned char*>(std::malloc(bytes));
    if (!data_) throw std::bad_alloc();
    capacity_ = bytes;
}

RecycledMemory::Block::~Block() {
    if (!data_) return;
    if (capacity_ >= kSmallestKept) {
        Shelf& s = shelf();
        std::lock_guard lock(s.mutex);
        // A block that would push the shelf past its limit is freed instead.
        if (s.bytes + capacity_ <= kMostKept) {
            s.blocks.emplace_back(data_, capacity_);
            s.bytes += capacity_;
            return;
        }
    }
    std::free(data_);
}

RecycledMemory::Block::Block(Block&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), capacity_(std::exchange(other.capacity_, 0)) {}

RecycledMemory::Block& RecycledMemory::Block::operator=(Block&& other) noexcept {
    if (this != &other) {
        // Takes the old memory and gives it up at the end of this scope, by the destructor's usual
        // rules.
        Block gone(std::move(*this));
        data_ = std::exchange(other.data_, nullptr);
        capacity_ = std::exchange(other.capacity_, 0);
    }
    return *this;
}

std::size_t RecycledMemory::kept() {
    Shelf& s = shelf();
    std::lock_guard lock(s.mutex);
    return s.bytes;
}

}  // namespace core
