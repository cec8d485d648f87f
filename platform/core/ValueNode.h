#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>

#include "platform/core/RecycledMemory.h"
#include "platform/core/Value.h"

namespace core {

class ValueArena;

// One value. A node made on its own (Value(12), Value::dictionary()) lives on the heap with a
// count of its own; a node read from a reply lives in that reply's arena, which counts for all
// its nodes and frees them together.
//
// Containers keep their elements as Value slots. A slot that names a node of the container's
// own arena holds no count (the arena outlives it anyway); any other slot holds one. The slots
// are therefore never copied or destroyed as Values: the helpers below keep the counts.
//
// A dictionary's keys are views: into its arena's texts, or into a copy of the key's text on
// the heap that the dictionary frees. An open-addressed table of the members' places by key
// hash (one byte a place under 256 members) finds a key without looking through the others.
// A reply's dictionaries with the same keys in the same order (the rows of a list) share one
// table, which is never written to: the first edit of a reply's dictionary's keys moves its
// members to the heap beside a table of their own.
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
    ValueArena* arena = nullptr;
    union {
        union {
            long long i;
            double d;
        } number;
        // The text is `owned` once there is one (always for heap nodes; for arena nodes once
        // str() or an edit asked for a std::string), else the arena's bytes.
        struct {
            std::string* owned;
            std::uint32_t offset;
            std::uint32_t size;
        } string;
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
    // Bytes for `capacity` members, the word before them and their table; for the table alone.
    static std::size_t memberBytes(std::uint32_t capacity);
    static std::size_t tableBytes(std::uint32_t capacity);

    // Frees what the node holds: its text, its slots' counts, its keys and heap storage.
    void destroyContents();
    // False when destroyContents would have nothing to do (most of a reply's nodes).
    bool holdsAnything() const;

    std::string_view text() const;
    const std::string& ownedText();

    // Containers.
    bool countsSlot(const Node* child) const { return child && !(arena && child->arena == arena); }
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
    void appendMember(std::string_view key, Node* value);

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

// Retains and releases a node, whichever owns it.
struct ValueCount {
    static void retain(Value::Node* n);
    static void release(Value::Node* n);
    static Value::Node* node(const Value& v) { return v.node_; }
    static Value wrap(Value::Node* n) { return Value(n); }  // takes over a count
    static Value::Node* take(Value& v) {
        Value::Node* n = v.node_;
        v.node_ = nullptr;
        return n;
    }
    static void put(Value& slot, Value::Node* n) { slot.node_ = n; }  // no count changes
};

// The values of one parsed reply, made all at once from the parser's tape (simdjson's DOM
// tape: a 64-bit word per scalar or bracket, the type in the top byte; 64-bit numbers in the
// word after; texts in a buffer of 32-bit length, bytes and NUL) into one block of memory:
// the nodes, their slots and member lists. The buffer the parser wrote the texts into becomes
// the reply's, and keys and strings point into it. Made whole before anybody else sees it, the
// reply needs no lock to be read from several threads. Everything goes at once when the last
// handle into the reply goes.
class ValueArena {
  public:
    // The values of the document on the tape, with one count taken (null when the tape holds
    // a bare null). The arena keeps the texts.
    static Value::Node* build(const std::uint64_t* tape, RecycledMemory::Block texts);
    ~ValueArena();
    ValueArena(const ValueArena&) = delete;
    ValueArena& operator=(const ValueArena&) = delete;

    std::string_view text(std::uint32_t offset, std::uint32_t size) const { return {texts_ + offset, size}; }
    // Whether the text lies in this reply's own copy of the texts.
    bool holdsText(const char* p) const { return p >= texts_ && p < texts_ + textBytes_; }
    // Some node now holds heap memory: the arena looks at each node when it goes.
    void holdsHeap() { holdsHeap_.store(true, std::memory_order_relaxed); }

    void retain() { refs_.fetch_add(1, std::memory_order_relaxed); }
    // True when that was the last count.
    bool release() { return refs_.fetch_sub(1, std::memory_order_acq_rel) == 1; }

  private:
    ValueArena() = default;

    std::atomic<std::uint32_t> refs_{0};
    std::atomic<bool> holdsHeap_{false};
    RecycledMemory::Block memory_;
    RecycledMemory::Block textMemory_;
    Value::Node* nodes_ = nullptr;
    std::size_t nodeCount_ = 0;
    const char* texts_ = nullptr;
    std::size_t textBytes_ = 0;
};

}  // namespace core
