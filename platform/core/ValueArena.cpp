#include <array>
#include <cstring>
#include <new>
#include <vector>

#include "platform/core/KeyHash.h"
#include "platform/core/ValueNode.h"

namespace core {

namespace {

using Node = Value::Node;

// The tape's words: the type in the top byte, a payload in the rest. A bracket's payload holds
// the place after its partner and, above bit 32, its element count (saturated).
constexpr std::uint64_t kPayload = 0x00FFFFFFFFFFFFFFULL;
constexpr std::uint32_t kCountSaturated = 0xFFFFFF;

char typeOf(std::uint64_t word) {
    return static_cast<char>(word >> 56);
}

std::size_t roundUp(std::size_t bytes) {
    return (bytes + alignof(Node) - 1) & ~(alignof(Node) - 1);
}

struct Tape {
    const std::uint64_t* words;
    const char* texts;

    // Where the value after the one at `at` starts.
    std::uint32_t after(std::uint32_t at) const {
        switch (typeOf(words[at])) {
            case '[':
            case '{':
                return static_cast<std::uint32_t>(words[at]);  // the word after the closing bracket
            case 'l':
            case 'u':
            case 'd':
                return at + 2;
            default:
                return at + 1;
        }
    }

    // Elements of the container at `at` (members of a dictionary).
    std::uint32_t count(std::uint32_t at) const {
        std::uint32_t n = static_cast<std::uint32_t>(words[at] >> 32) & kCountSaturated;
        if (n < kCountSaturated) return n;
        n = 0;
        const std::uint32_t close = after(at) - 1;
        for (std::uint32_t k = at + 1; k < close; k = after(k)) ++n;
        return typeOf(words[at]) == '{' ? n / 2 : n;  // keys are words too
    }

    std::size_t textOffset(std::uint32_t at) const { return static_cast<std::size_t>(words[at] & kPayload); }

    std::string_view textAt(std::uint32_t at) const {
        const char* start = texts + textOffset(at);
        std::uint32_t length;
        std::memcpy(&length, start, sizeof length);
        return {start + sizeof length, length};
    }
};

std::size_t slotBytes(char bracket, std::uint32_t count) {
    return roundUp(bracket == '[' ? sizeof(Value) * count : Node::memberBytes(count));
}

// The last few distinct key orders of a reply's dictionaries with their tables: the rows of a
// list (and the records nested in them) mostly repeat one, and then share its table.
class RecentKeyOrders {
  public:
    // Gives the dictionary a table: one of a dictionary with the same keys in the same order,
    // else its own.
    void index(Node& dictionary) {
        const auto& m = dictionary.members;
        if (!m.capacity) return;
        for (const Node* other : recent_) {
            if (other && other->members.capacity == m.capacity && other->members.size == m.size &&
                sameKeys(*other, dictionary)) {
                dictionary.setTable(other->table());
                return;
            }
        }
        dictionary.indexMembers(dictionary.ownTable());
        if (m.size == m.capacity) {  // no repeated keys: a model for the next ones
            recent_[next_] = &dictionary;
            next_ = (next_ + 1) % recent_.size();
        }
    }

  private:
    static bool sameKeys(const Node& a, const Node& b) {
        for (std::uint32_t k = 0; k < a.members.size; ++k) {
            if (!sameKey(a.members.data[k].first, b.members.data[k].first)) return false;
        }
        return true;
    }

    std::array<const Node*, 4> recent_{};
    std::size_t next_ = 0;
};

}  // namespace

ValueArena::~ValueArena() {
    if (!holdsHeap_.load(std::memory_order_relaxed)) return;
    for (std::size_t k = 0; k < nodeCount_; ++k) {
        if (nodes_[k].holdsAnything()) nodes_[k].destroyContents();
    }
}

Node* ValueArena::build(const std::uint64_t* words, RecycledMemory::Block textMemory) {
    // The first root word names the word after the last one, itself a root word.
    const std::uint32_t end = static_cast<std::uint32_t>(words[0] & kPayload) - 1;
    Tape tape{words, reinterpret_cast<const char*>(textMemory.data())};

    // How much of everything: nodes for values (not keys), slots, and the texts up to the end
    // of the last one (texts are written in document order; the rest of their block goes).
    std::size_t values = 0;
    std::size_t keys = 0;
    std::size_t slots = 0;
    std::uint32_t lastText = 0;
    for (std::uint32_t at = 1; at < end;) {
        switch (typeOf(words[at])) {
            case 'l':
            case 'u':
            case 'd':
                ++values;
                at += 2;
                continue;
            case '"':
                lastText = at;
                ++values;
                break;
            case 't':
            case 'f':
                ++values;
                break;
            case '{':
            case '[': {
                const std::uint32_t count = tape.count(at);
                ++values;
                slots += slotBytes(typeOf(words[at]), count);
                if (typeOf(words[at]) == '{') keys += count;
                break;
            }
            default:
                break;
        }
        ++at;
    }
    values -= keys;
    std::size_t textBytes = 0;
    if (lastText)
        textBytes = tape.textOffset(lastText) + sizeof(std::uint32_t) + tape.textAt(lastText).size() + 1;

    auto* arena = new ValueArena;
    const std::size_t nodeBytes = roundUp(sizeof(Node) * values);
    arena->memory_ = RecycledMemory::Block(nodeBytes + slots);
    unsigned char* base = arena->memory_.data();
    arena->nodes_ = reinterpret_cast<Node*>(base);
    unsigned char* slotsAt = base + nodeBytes;
    textMemory.shrink(textBytes);
    arena->textMemory_ = std::move(textMemory);
    const char* texts = reinterpret_cast<const char*>(arena->textMemory_.data());
    arena->texts_ = texts;
    arena->textBytes_ = textBytes;
    tape.texts = texts;  // the shrunk block may have moved

    // The nodes, in document order; the containers being filled stand on a stack.
    std::vector<Node*> open;
    open.reserve(16);
    Node* root = nullptr;
    RecentKeyOrders keyOrders;
    Node* nextNode = arena->nodes_;  // a local: the node stores would make a member reload
    auto newNode = [&](Value::Type type) {
        Node* n = new (nextNode++) Node(type);
        n->arena = arena;
        return n;
    };
    for (std::uint32_t at = 1; at < end;) {
        char type = typeOf(words[at]);
        if (type == ']' || type == '}') {
            if (type == '}') keyOrders.index(*open.back());
            open.pop_back();
            ++at;
            continue;
        }
        Node* parent = open.empty() ? nullptr : open.back();
        std::string_view key;
        if (parent && parent->type == Value::Type::Dictionary) {
            key = tape.textAt(at++);  // a member: its key, then its value
            type = typeOf(words[at]);
        }
        Node* n = nullptr;
        std::uint32_t next = at + 1;
        switch (type) {
            case '[': {
                n = newNode(Value::Type::Array);
                const std::uint32_t count = tape.count(at);
                n->items = {reinterpret_cast<Value*>(slotsAt), 0, count};
                slotsAt += slotBytes(type, count);
                break;
            }
            case '{': {
                n = newNode(Value::Type::Dictionary);
                const std::uint32_t count = tape.count(at);
                n->members = {count ? reinterpret_cast<Node::Member*>(slotsAt + sizeof(void*)) : nullptr, 0,
                              count};
                slotsAt += slotBytes(type, count);
                break;
            }
            case 'l':
                n = newNode(Value::Type::Number);
                n->integer = true;
                std::memcpy(&n->number.i, &words[at + 1], sizeof n->number.i);
                next = at + 2;
                break;
            case 'u': {
                // Above the largest signed integer: kept as a double, as Value(unsigned long long) does.
                std::uint64_t u;
                std::memcpy(&u, &words[at + 1], sizeof u);
                n = newNode(Value::Type::Number);
                n->number.d = static_cast<double>(u);
                next = at + 2;
                break;
            }
            case 'd':
                n = newNode(Value::Type::Number);
                std::memcpy(&n->number.d, &words[at + 1], sizeof n->number.d);
                next = at + 2;
                break;
            case '"': {
                const std::string_view text = tape.textAt(at);
                n = newNode(Value::Type::String);
                n->string = {nullptr, static_cast<std::uint32_t>(text.data() - texts),
                             static_cast<std::uint32_t>(text.size())};
                break;
            }
            case 't':
            case 'f':
                n = newNode(Value::Type::Bool);
                n->boolean = type == 't';
                break;
            default:  // null
                break;
        }
        if (!parent) {
            root = n;
        } else if (parent->type == Value::Type::Array) {
            ValueCount::put(*new (&parent->items.data[parent->items.size++]) Value(), n);
        } else {
            // Repeated keys are found when the dictionary closes; the slot holds no count,
            // the node being the arena's.
            auto* member = new (&parent->members.data[parent->members.size++]) Node::Member(key, nullptr);
            ValueCount::put(member->second, n);
        }
        if (type == '[' || type == '{') open.push_back(n);
        at = next;
    }
    arena->nodeCount_ = static_cast<std::size_t>(nextNode - arena->nodes_);
    if (!root) {
        delete arena;
        return nullptr;
    }
    arena->retain();
    return root;
}

}  // namespace core
