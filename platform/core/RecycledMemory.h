#pragma once

#include <cstddef>

namespace core {

// Large blocks of memory kept for the next owner after theirs has gone, so that the buffers of
// the next reply come without fresh pages from the system (a page fault each). Small blocks
// are plain allocations; at most a few tens of MB wait here. Any thread.
class RecycledMemory {
  public:
    // Blocks of this size and more are kept; below it the allocator does well by itself (std::malloc).
    static constexpr std::size_t kSmallestKept = 64 * 1024;

    // A block of at least `bytes`, aligned for any fundamental type; empty (no block) for zero
    // bytes. Gives itself back when it goes.
    class Block {
      public:
        Block() = default;
        explicit Block(std::size_t bytes);
        ~Block();
        Block(Block&& other) noexcept;
        Block& operator=(Block&& other) noexcept;
        Block(const Block&) = delete;
        Block& operator=(const Block&) = delete;

        unsigned char* data() const { return data_; }
        std::size_t capacity() const { return capacity_; }

      private:
        unsigned char* data_ = nullptr;
        std::size_t capacity_ = 0;
    };

    // Blocks waiting to be reused, in bytes (tests).
    static std::size_t kept();
};

}  // namespace core
