#pragma once

#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/RecycledMemory.h"
#include "platform/core/Value.h"

namespace core {

class ValueArena;

// A handle is one word: null, a Node, or a text of a parsed reply. A reply's texts have no
// node: the word holds a set low bit, the reply's number (see ReplyNumbers) in bits 1 to 31 and
// the place of the text in the reply's texts above bit 32. Every other value is a node.
//
// A node made on its own (Value(12), Value::dictionary()) lives on the heap with a count of
// its own; a node read from a reply lives in that reply's arena, which counts for all its nodes
// and texts and frees them together.
//
// Containers keep their elements as Value slots. A slot that names a node or text of the
// container's own arena holds no count (the arena outlives it anyway); any other slot holds
// one. The slots are therefore never copied or destroyed as Values: the helpers below keep the
// counts.
//
// A dictionary's keys are views: into its arena's texts, or into a copy of the key's text on
// the heap that the dictionary frees. An open-addressed table of the members' places by key
// hash (one byte a place under 256 members) finds a key without looking through the others.
// A reply's dictionaries with the same keys in the same order (the rows of a list) share one
// table, which is never written to: the first edit of a reply's dictionary's keys moves its
// members to the heap beside a table of their own.
//
// A small reply's containers are made empty, `unmade`, and get their elements the first time
// anything looks inside them (most of a reply is read once, a screen's worth at a time, or not
// at all); a large reply, parsed off the main thread, is made whole at once.
struct Value::Node {
    using Member = std::pair<std::string_view, Value>;
    static constexpr std::uint32_t npos = 0xFFFFFFFF;

    // 32 bytes: a reply's nodes are many.
    std::atomic<std::uint32_t> refs{1};  // heap nodes only
    Type type = Type::Null;
    bool integer : 1 = false;  // the number is `i`, else `d`
    bool boolean : 1 = false;
    bool ownsStorage : 1 = false;   // items or members in heap memory rather than in the arena
    bool countedSlots : 1 = false;  // some slot holds a count (a node of another arena or the heap)
    bool heapKeys : 1 = false;      // some key's text is on the heap
    // A reply's container whose elements are still on its tape (at `items.capacity`, with
    // data null and size 0 meanwhile): contents() makes them.
    std::atomic<bool> unmade{false};
    ValueArena* arena = nullptr;
    union {
        union {
            long long i;
            double d;
        } number;
        // Strings with a node are made on the heap; a reply's texts have none.
        std::string* string;
        struct {
            Value* data;
            std::uint32_t size;
            std::uint32_t capacity;
        } items;
        // The word before the members points to their table (laid out for `capacity`).
        struct {
            Member* data;
            std::uint32_t size;
            std::uint32_t capacity;
        } members;
    };

    explicit Node(Type t) : type(t), number{0} {}
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    static Node* make(Type type) { return new Node(type); }
    // The node with its elements made: what every look inside a container goes through.
    // Threads may ask at once; the first makes them, the others wait for it.
    Node* contents();
    // A dictionary of `capacity` members keeps a table of 1.5 to 3 places a member, each the
    // member's place plus one (0 for none), as narrow as the capacity allows.
    static std::size_t tableSize(std::uint32_t capacity) {
        return capacity ? std::bit_ceil(std::size_t(capacity) + capacity / 2 + 1) : 0;
    }
    static unsigned tableWidth(std::uint32_t capacity) {
        return capacity <= 0xFF ? 1 : capacity <= 0xFFFF ? 2 : 4;
    }
    // Bytes for the table alone; for `capacity` members, the word before them and their table.
    static std::size_t tableBytes(std::uint32_t capacity) {
        return tableSize(capacity) * tableWidth(capacity);
    }
    static std::size_t memberBytes(std::uint32_t capacity) {
        return capacity ? sizeof(void*) + sizeof(Member) * capacity + tableBytes(capacity) : 0;
    }

    // Frees what the node holds: its text, its slots' counts, its keys and heap storage.
    void destroyContents();
    // False when destroyContents would have nothing to do (most of a reply's nodes).
    bool holdsAnything() const;

    // Containers.
    bool countsSlot(std::uintptr_t child) const;
    // Stores a handle in a slot, giving back the count it held when the slot must not hold one.
    Value adopt(Value&& v);
    // Lets go of a slot's node (its count, when it held one) and empties the slot.
    void releaseSlot(Value& slot);
    void reserveItems(std::uint32_t wanted);
    void reserveMembers(std::uint32_t wanted);
    // The member's place, or npos.
    std::uint32_t find(std::string_view key) const;
    // Lays out the table of a reply's dictionary whose members are in place, in `table`
    // (tableBytes of the capacity). A repeated key keeps its first place and its last value.
    void indexMembers(unsigned char* table);
    void setMember(std::string_view key, Value&& value);
    void removeMember(std::uint32_t at);
    void clearMembers();
    void rebuildIndex();

  private:
    // Tells the arena that this node now holds heap memory to free.
    void holdsHeap();
    void freeKey(std::string_view key);
    // Appends a member whose key is not there yet to members in heap memory.
    void appendMember(std::string_view key, std::uintptr_t value);

  public:
    const unsigned char* table() const {
        const unsigned char* t = nullptr;
        if (members.data) std::memcpy(&t, reinterpret_cast<const char*>(members.data) - sizeof t, sizeof t);
        return t;
    }
    void setTable(const unsigned char* t) {
        std::memcpy(reinterpret_cast<char*>(members.data) - sizeof t, &t, sizeof t);
    }
    // Where the members' own table goes, after them.
    unsigned char* ownTable() const {
        return reinterpret_cast<unsigned char*>(members.data + members.capacity);
    }
};

static_assert(sizeof(Value::Node) == 32);

// The words of handles.
struct ValueCount {
    static bool isText(std::uintptr_t w) { return w & 1; }
    static Value::Node* asNode(std::uintptr_t w) { return reinterpret_cast<Value::Node*>(w); }
    static std::uintptr_t textWord(std::uint32_t reply, std::uint32_t place) {
        return std::uintptr_t(1) | std::uintptr_t(reply) << 1 | std::uintptr_t(place) << 32;
    }
    static std::uint32_t replyOf(std::uintptr_t w) { return static_cast<std::uint32_t>(w >> 1) & 0x7FFFFFFF; }
    static std::uint32_t placeOf(std::uintptr_t w) { return static_cast<std::uint32_t>(w >> 32); }
    // The arena of a reply's node or text; null for a heap node.
    static ValueArena* arenaOf(std::uintptr_t w);
    // The text of a reply's text handle.
    static std::string_view replyText(std::uintptr_t w);

    // Retains and releases a handle, whoever owns it.
    static void retain(std::uintptr_t w);
    static void release(std::uintptr_t w);
    static std::uintptr_t word(const Value& v) { return v.word_; }
    static Value::Node* node(const Value& v) { return v.node(); }  // for a handle that is no text
    static Value wrap(std::uintptr_t w) {                          // takes over a count
        Value v;
        v.word_ = w;
        return v;
    }
    static std::uintptr_t take(Value& v) { return std::exchange(v.word_, 0); }
    static void put(Value& slot, std::uintptr_t w) { slot.word_ = w; }  // no count changes
};

// Numbers for the replies whose values are alive, so that a text's handle, which is a word
// rather than a node, finds its reply and the reply's texts. A reply takes one when it is made
// and gives it back when it goes; the numbers given back are taken again first, so that the
// first few thousand, in place without a pointer to follow, serve most programs whole.
class ReplyNumbers {
  public:
    struct Reply {
        std::atomic<ValueArena*> arena;  // null until taken (atomics start at zero)
        std::atomic<const char*> texts;
    };
    static constexpr unsigned kChunkBits = 12;
    static constexpr std::uint32_t kChunks = 4096;  // 16 M replies alive at once

    static const Reply& at(std::uint32_t number) {
        if (number < (1u << kChunkBits)) [[likely]]
            return first_[number];
        return chunks_[number >> kChunkBits].load(
            std::memory_order_relaxed)[number & ((1u << kChunkBits) - 1)];
    }
    static ValueArena* arena(std::uint32_t number) {
        return at(number).arena.load(std::memory_order_relaxed);
    }
    // Throws std::bad_alloc when every number is taken.
    static std::uint32_t take(ValueArena* arena, const char* texts);
    static void giveBack(std::uint32_t number);

  private:
    static Reply& place(std::uint32_t number) { return const_cast<Reply&>(at(number)); }

    static inline Reply first_[1u << kChunkBits];
    static inline std::atomic<Reply*> chunks_[kChunks];  // the first stands for first_
};

// The memory of a reply's nodes and slots: blocks that hold slots from their start (upwards,
// the order a list's members are read in) and nodes from their end. A reply measured
// beforehand fills one block; a large one is made without measuring, taking another block
// when one runs short.
class ArenaMemory {
  public:
    ArenaMemory() = default;
    ArenaMemory(const ArenaMemory&) = delete;
    ArenaMemory& operator=(const ArenaMemory&) = delete;

    bool fits(std::size_t bytes) const { return static_cast<std::size_t>(back_ - front_) >= bytes; }
    // Goes on in a new block of at least `bytes`.
    void addBlock(std::size_t bytes);
    // Starts in memory that somebody else owns and frees.
    void startIn(unsigned char* start, std::size_t bytes);
    // Bytes taken in every block so far.
    std::size_t taken() const { return takenBefore_ + (front_ - start_) + (end_ - back_); }
    // Room for a node or for `bytes` of slots (a multiple of the nodes' alignment), when fits().
    void* takeNode() {
        back_ -= sizeof(Value::Node);
        return back_;
    }
    unsigned char* takeSlots(std::size_t bytes) {
        unsigned char* at = front_;
        front_ += bytes;
        return at;
    }

    template <typename Visit>
    void forEachNode(Visit&& visit) {
        current().nodes = back_;
        forEachNodeIn(first_, visit);
        for (Piece& piece : more_) forEachNodeIn(piece, visit);
    }

  private:
    struct Piece {
        RecycledMemory::Block block;     // none for memory started in
        unsigned char* nodes = nullptr;  // the last node made in it
        unsigned char* end = nullptr;
    };
    Piece& current() { return more_.empty() ? first_ : more_.back(); }
    void start(Piece& piece, unsigned char* memory, std::size_t bytes);
    template <typename Visit>
    static void forEachNodeIn(Piece& piece, Visit& visit) {
        for (unsigned char* at = piece.nodes; at < piece.end; at += sizeof(Value::Node))
            visit(*reinterpret_cast<Value::Node*>(at));
    }

    Piece first_;  // most replies need no other
    std::vector<Piece> more_;
    unsigned char* start_ = nullptr;
    unsigned char* front_ = nullptr;
    unsigned char* back_ = nullptr;
    unsigned char* end_ = nullptr;
    std::size_t takenBefore_ = 0;
};

// The values of one parsed reply, made from the parser's tape (simdjson's DOM tape: a 64-bit
// word per scalar or bracket, the type in the top byte; 64-bit numbers in the word after; texts
// in a buffer of 32-bit length, bytes and NUL) into its ArenaMemory: the nodes of containers,
// numbers and booleans, their slots and member lists. The buffer the parser wrote the texts
// into becomes the reply's: keys are views into it and strings are handles of their places
// there, without a node. A large reply is made whole before anybody else sees it; a small one
// keeps a copy of its tape and makes each container's elements when they are first looked at,
// under the arena's lock, after which they are read without one. Everything goes at once when
// the last handle into the reply goes.
class ValueArena {
  public:
    // Room for `bytes` of a reply's texts as the parser writes them. A small reply's room is
    // the start of one block that becomes all of the reply's memory: the arena before the
    // texts, its tape and nodes after them.
    class TextRoom {
      public:
        explicit TextRoom(std::size_t bytes);
        ~TextRoom() { std::free(small_); }
        TextRoom(TextRoom&& other) noexcept
            : large_(std::move(other.large_)), small_(std::exchange(other.small_, nullptr)) {}
        TextRoom(const TextRoom&) = delete;
        TextRoom& operator=(const TextRoom&) = delete;
        TextRoom& operator=(TextRoom&&) = delete;

        // Null when there was no memory.
        unsigned char* texts() const;

      private:
        friend class ValueArena;
        RecycledMemory::Block large_;
        unsigned char* small_ = nullptr;  // from std::malloc
    };

    // The values of the document on the tape, with one count taken (null when the tape holds
    // a bare null). The arena keeps the texts.
    static Value build(const std::uint64_t* tape, TextRoom texts);
    // Frees an arena whose last count went.
    static void destroy(ValueArena* arena);
    ~ValueArena();
    ValueArena(const ValueArena&) = delete;
    ValueArena& operator=(const ValueArena&) = delete;

    // Set in a text's length once setText replaced it: texts are shorter than 2 GB, replies
    // being below 1 GB.
    static constexpr std::uint32_t kReplaced = 0x80000000;

    // A text by its place in the texts (its length's): the bytes as parsed, or what
    // setText put there.
    std::string_view text(std::uint32_t place) const { return text(texts_, place); }
    std::string_view text(const char* texts, std::uint32_t place) const {
        std::uint32_t length;
        std::memcpy(&length, texts + place, sizeof length);
        if (length & kReplaced) [[unlikely]]
            return replacedText(place);
        return {texts + place + sizeof length, length};
    }
    // The text as a std::string, made the first time it is asked for; threads may ask at once.
    const std::string& ownedText(std::uint32_t place);
    // Replaces the text for every holder (an edit: no other thread reads meanwhile).
    void setText(std::uint32_t place, std::string text);
    // Whether the text lies in this reply's own copy of the texts.
    bool holdsText(const char* p) const { return p >= texts_ && p < texts_ + textBytes_; }
    std::uint32_t number() const { return number_; }
    // Some node now holds heap memory: the arena looks at each node when it goes.
    void holdsHeap() { holdsHeap_.store(true, std::memory_order_relaxed); }
    // Makes the elements of one of its unmade containers (Node::contents()).
    void makeContents(Value::Node& container);

    void retain() { refs_.fetch_add(1, std::memory_order_relaxed); }
    // True when that was the last count.
    bool release() { return refs_.fetch_sub(1, std::memory_order_acq_rel) == 1; }

  private:
    struct Unmade;
    // Bytes before a small reply's texts in its block.
    static std::size_t smallHeader();

    ValueArena();
    // The text's bytes as parsed.
    std::string_view bytes(std::uint32_t place) const;
    std::string_view replacedText(std::uint32_t place) const;

    std::atomic<std::uint32_t> refs_{0};
    std::atomic<bool> holdsHeap_{false};
    ArenaMemory memory_;
    RecycledMemory::Block textMemory_;
    char* texts_ = nullptr;
    std::size_t textBytes_ = 0;
    std::uint32_t number_ = 0;
    bool hasNumber_ = false;
    // The texts made into std::strings, by place; the making of unmade containers.
    mutable std::mutex mutex_;
    std::unordered_map<std::uint32_t, std::string> owned_;
    // A small reply's tape while some container is unmade, in the reply's one block.
    Unmade* unmade_ = nullptr;
    // The arena is at the start of the block that holds the reply's texts, tape and nodes.
    bool startsItsBlock_ = false;
};

inline ValueArena* ValueCount::arenaOf(std::uintptr_t w) {
    return isText(w) ? ReplyNumbers::arena(replyOf(w)) : asNode(w)->arena;
}

inline std::string_view ValueCount::replyText(std::uintptr_t w) {
    const ReplyNumbers::Reply& reply = ReplyNumbers::at(replyOf(w));
    const char* texts = reply.texts.load(std::memory_order_relaxed);
    const std::uint32_t place = placeOf(w);
    std::uint32_t length;
    std::memcpy(&length, texts + place, sizeof length);
    if (length & ValueArena::kReplaced) [[unlikely]]
        return reply.arena.load(std::memory_order_relaxed)->text(place);
    return {texts + place + sizeof length, length};
}

inline Value::Node* Value::Node::contents() {
    if (unmade.load(std::memory_order_acquire)) [[unlikely]]
        arena->makeContents(*this);
    return this;
}

}  // namespace core
