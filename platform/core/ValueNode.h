#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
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

// One value. A node made on its own (Value(12), Value::dictionary()) lives on the heap with a
// count of its own; a node read from a reply lives in that reply's arena, which counts for all
// its nodes and frees them together.
//
// A reply's containers are read lazily: the arena keeps the parser's tape, and a container
// makes the nodes of its elements (scalars whole, containers again lazy) the first time
// anything looks inside it. Reading a reply therefore costs little more than parsing it, and
// a screen pays only for the rows it shows.
//
// Containers keep their elements as Value slots. A slot that names a node of the container's
// own arena holds no count (the arena outlives it anyway); any other slot holds one. The slots
// are therefore never copied or destroyed as Values: the helpers below keep the counts.
struct Value::Node {
    using Member = std::pair<std::string, Value>;
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    using Index = std::unordered_map<std::string, std::uint32_t, Hash, std::equal_to<>>;
    // Dictionaries this large look their keys up through an index.
    static constexpr std::uint32_t kIndexThreshold = 24;

    std::atomic<std::uint32_t> refs{1};  // heap nodes only
    Type type = Type::Null;
    bool integer = false;
    bool boolean = false;
    bool ownsStorage = false;       // items or members in heap memory rather than in the arena
    bool countedSlots = false;      // some slot holds a count (a node of another arena or the heap)
    bool longKeys = false;          // some key keeps its text on the heap, or there is an index
    std::atomic<bool> ready{true};  // a reply's container: its elements have been made
    std::uint32_t tapeAt = 0;       // a reply's container: where it starts on the tape
    ValueArena* arena = nullptr;
    union {
        struct {
            long long i;
            double d;
        } number;
        // The text is `owned` once there is one (always for heap nodes; for arena nodes once
        // str() or an edit asked for a std::string), else the arena's bytes.
        struct {
            const char* data;
            std::size_t size;
            std::string* owned;
        } string;
        struct {
            Value* data;
            std::uint32_t size;
            std::uint32_t capacity;
        } items;
        struct {
            Member* data;
            std::uint32_t size;
            std::uint32_t capacity;
            Index* index;
        } members;
    };

    explicit Node(Type t) : type(t), number{0, 0} {}
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    static Node* make(Type type) { return new Node(type); }
    // Makes a reply's container's elements if nobody has yet; every look inside a container
    // starts here.
    void ensureReady() {
        if (!ready.load(std::memory_order_acquire)) makeElements();
    }
    void makeElements();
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
    std::uint32_t find(std::string_view key) const;
    void setMember(std::string_view key, Value&& value);
    void removeMember(std::uint32_t at);
    void rebuildIndex();
};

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

// One parsed reply: the parser's tape and texts (simdjson's DOM tape: a 64-bit word per
// scalar or bracket, the type in the top byte; 64-bit numbers in the word after; texts in a
// buffer of 32-bit length, bytes and NUL), the nodes made from it so far, and their slots and
// member lists. Everything goes at once when the last handle into the reply goes.
class ValueArena {
  public:
    // Room for a tape of that many words and that many bytes of texts, which the reader fills.
    ValueArena(std::size_t tapeWords, std::size_t textBytes);
    ~ValueArena();
    ValueArena(const ValueArena&) = delete;
    ValueArena& operator=(const ValueArena&) = delete;

    std::uint64_t* tape() { return reinterpret_cast<std::uint64_t*>(tape_.data()); }
    char* texts() { return reinterpret_cast<char*>(texts_.data()); }
    // The reply's top value (its tape starts with a root word).
    Value::Node* root();
    // Makes a container's elements (under the arena's lock: readers may race to it).
    void makeElements(Value::Node& container);

    void retain() { refs_.fetch_add(1, std::memory_order_relaxed); }
    // True when that was the last count.
    bool release() { return refs_.fetch_sub(1, std::memory_order_acq_rel) == 1; }

  private:
    struct Block {
        RecycledMemory::Block memory;
        std::size_t used = 0;
    };
    Value::Node* newNode(Value::Type type);
    void* allocate(std::size_t bytes, std::size_t alignment);
    // The node for the tape word at `at` (null for a JSON null), and where the next value starts.
    Value::Node* nodeAt(std::uint32_t at);
    std::uint32_t after(std::uint32_t at);
    std::string_view textAt(std::uint32_t at);

    std::atomic<std::uint32_t> refs_{0};
    RecycledMemory::Block tape_;
    RecycledMemory::Block texts_;
    std::size_t tapeWords_;
    std::mutex mutex_;
    std::vector<Block> nodes_;
    std::vector<Block> bytes_;
    std::size_t nextNodeBlock_ = 64;
    std::size_t nextByteBlock_ = 4096;
};

}  // namespace core
