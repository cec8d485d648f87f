#pragma once

#include <cstddef>

namespace core {

// Large blocks of memory kept for the next owner after theirs has gone, so that the buffers of
// the next reply come without fresh pages from the system (a page fault each). Small blocks
// are plain allocations; at most a few tens of MB wait here. Any thread.
class RecycledMemory {
  public:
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
        // Lets the system have the end of a small block past `bytes`, or the whole of any block
        // for zero bytes (a large one in use goes back to the shelf whole later, so it keeps
        // its size). The data may move.
        void shrink(std::size_t bytes);
        // Whether the block is a large one, which goes back to the shelf and keeps its size.
        bool recycled() const;

      private:
        unsigned char* data_ = nullptr;
        std::size_t capacity_ = 0;
    };

    // Blocks waiting to be reused, in bytes (tests).
    static std::size_t kept();
};

}  // namespace core
