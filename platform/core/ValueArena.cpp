#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <mutex>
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
    // The most recent dictionary of `count` distinct keys, whose keys a new dictionary of that
    // many members may repeat (checked as its members come, while their keys are at hand).
    const Node* likely(std::uint32_t count) const {
        for (std::size_t k = 0; k < recent_.size(); ++k) {
            const Node* other = recent_[(next_ + recent_.size() - 1 - k) % recent_.size()];
            if (other && other->members.size == count) return other;
        }
        return nullptr;
    }

    // Gives the dictionary a table: that of `model` when the dictionary's keys all matched
    // its keys, else one of another dictionary with the same keys in the same order, else its
    // own.
    void index(Node& dictionary, const Node* model) {
        const auto& m = dictionary.members;
        if (!m.capacity) return;
        if (model && model->members.size == m.size) {
            dictionary.setTable(model->table());
            return;
        }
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

struct NumbersInUse {
    std::mutex mutex;
    std::vector<std::uint32_t> givenBack;
    std::uint32_t next = 0;
};

NumbersInUse& numbersInUse() {
    static auto* numbers = new NumbersInUse;  // never destroyed: replies may go after exit's destructors
    return *numbers;
}

}  // namespace

std::uint32_t ReplyNumbers::take(ValueArena* arena) {
    NumbersInUse& numbers = numbersInUse();
    std::lock_guard lock(numbers.mutex);
    std::uint32_t number;
    if (!numbers.givenBack.empty()) {
        number = numbers.givenBack.back();
        numbers.givenBack.pop_back();
    } else {
        if (numbers.next == kChunks << kChunkBits) throw std::bad_alloc();
        number = numbers.next++;
        auto& chunk = chunks_[number >> kChunkBits];
        if (!chunk.load(std::memory_order_relaxed))
            chunk.store(new std::atomic<ValueArena*>[std::size_t(1) << kChunkBits](),
                        std::memory_order_relaxed);
    }
    // Whoever is handed one of the reply's values is handed this too.
    chunks_[number >> kChunkBits].load(std::memory_order_relaxed)[number & ((1u << kChunkBits) - 1)].store(
        arena, std::memory_order_relaxed);
    return number;
}

void ReplyNumbers::giveBack(std::uint32_t number) {
    NumbersInUse& numbers = numbersInUse();
    std::lock_guard lock(numbers.mutex);
    chunks_[number >> kChunkBits].load(std::memory_order_relaxed)[number & ((1u << kChunkBits) - 1)].store(
        nullptr, std::memory_order_relaxed);
    numbers.givenBack.push_back(number);
}

ValueArena::~ValueArena() {
    // The slots being let go find their arena by its number: it goes last.
    if (holdsHeap_.load(std::memory_order_relaxed)) {
        for (std::size_t k = 0; k < nodeCount_; ++k) {
            if (nodes_[k].holdsAnything()) nodes_[k].destroyContents();
        }
    }
    if (hasNumber_) ReplyNumbers::giveBack(number_);
}

std::string_view ValueArena::bytes(std::uint32_t place) const {
    std::uint32_t length;
    std::memcpy(&length, texts_ + place, sizeof length);
    return {texts_ + place + sizeof length, length & ~kReplaced};
}

std::string_view ValueArena::replacedText(std::uint32_t place) const {
    std::lock_guard lock(ownedMutex_);
    return owned_.at(place);
}

// A reply's text becomes a std::string the first time somebody wants one, and stays that one
// (setText changes it in place).
const std::string& ValueArena::ownedText(std::uint32_t place) {
    std::lock_guard lock(ownedMutex_);
    auto [at, made] = owned_.try_emplace(place);
    if (made) at->second = bytes(place);
    return at->second;
}

void ValueArena::setText(std::uint32_t place, std::string text) {
    {
        std::lock_guard lock(ownedMutex_);
        owned_[place] = std::move(text);
    }
    std::uint32_t length;
    std::memcpy(&length, texts_ + place, sizeof length);
    length |= kReplaced;
    std::memcpy(texts_ + place, &length, sizeof length);
}

Value ValueArena::build(const std::uint64_t* words, RecycledMemory::Block textMemory) {
    // The first root word names the word after the last one, itself a root word.
    const std::uint32_t end = static_cast<std::uint32_t>(words[0] & kPayload) - 1;
    Tape tape{words, reinterpret_cast<const char*>(textMemory.data())};

    // How much of everything: nodes for values other than texts, slots, and the texts up to the
    // end of the last one (texts are written in document order; the rest of their block goes).
    std::size_t values = 0;
    std::size_t slots = 0;
    std::uint32_t lastText = 0;
    std::uint32_t depth = 0;
    std::uint32_t deepest = 0;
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
                deepest = std::max(deepest, ++depth);
                break;
            }
            case ']':
            case '}':
                --depth;
                break;
            default:
                break;
        }
        ++at;
    }
    std::size_t textBytes = 0;
    if (lastText)
        textBytes = tape.textOffset(lastText) + sizeof(std::uint32_t) + tape.textAt(lastText).size() + 1;
    // A text's handle holds its place in 32 bits and setText marks the top bit of its length;
    // the reader refuses replies large enough to come near either.
    if (textBytes >= kReplaced) return {};

    std::unique_ptr<ValueArena> owner(new ValueArena);
    ValueArena* arena = owner.get();
    arena->number_ = ReplyNumbers::take(arena);
    arena->hasNumber_ = true;
    const std::size_t nodeBytes = roundUp(sizeof(Node) * values);
    arena->memory_ = RecycledMemory::Block(nodeBytes + slots);
    unsigned char* base = arena->memory_.data();
    arena->nodes_ = reinterpret_cast<Node*>(base);
    unsigned char* slotsAt = base + nodeBytes;
    textMemory.shrink(textBytes);
    arena->textMemory_ = std::move(textMemory);
    char* texts = reinterpret_cast<char*>(arena->textMemory_.data());
    arena->texts_ = texts;
    arena->textBytes_ = textBytes;
    tape.texts = texts;  // the shrunk block may have moved

    // The nodes, in document order; the containers being filled stand on a stack.
    struct Open {
        Node* node;
        const Node* model;  // for a dictionary, one whose keys its members have repeated so far
    };
    // open[0] stands below the root, so that a value always has a parent entry.
    std::vector<Open> open(std::size_t(deepest) + 1, Open{nullptr, nullptr});
    Open* top = open.data();
    const std::uint32_t number = arena->number_;
    std::uintptr_t root = 0;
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
            if (type == '}') keyOrders.index(*top->node, top->model);
            --top;
            ++at;
            continue;
        }
        Node* parent = top->node;
        std::string_view key;
        if (parent && parent->type == Value::Type::Dictionary) {
            key = tape.textAt(at++);  // a member: its key, then its value
            type = typeOf(words[at]);
            if (top->model && !sameKey(top->model->members.data[parent->members.size].first, key))
                top->model = nullptr;
        }
        Node* n = nullptr;
        std::uintptr_t handle = 0;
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
            case '"':
                handle = ValueCount::textWord(number, static_cast<std::uint32_t>(tape.textOffset(at)));
                break;
            case 't':
            case 'f':
                n = newNode(Value::Type::Bool);
                n->boolean = type == 't';
                break;
            default:  // null
                break;
        }
        if (n) handle = reinterpret_cast<std::uintptr_t>(n);
        if (!parent) {
            root = handle;
        } else if (parent->type == Value::Type::Array) {
            ValueCount::put(*new (&parent->items.data[parent->items.size++]) Value(), handle);
        } else {
            // Repeated keys are found when the dictionary closes; the slot holds no count,
            // the value being the arena's.
            auto* member = new (&parent->members.data[parent->members.size++]) Node::Member(key, nullptr);
            ValueCount::put(member->second, handle);
        }
        if (type == '[') *++top = {n, nullptr};
        if (type == '{') *++top = {n, keyOrders.likely(n->members.capacity)};
        at = next;
    }
    arena->nodeCount_ = static_cast<std::size_t>(nextNode - arena->nodes_);
    if (!root) return {};
    arena->retain();
    owner.release();
    return ValueCount::wrap(root);
}

}  // namespace core
