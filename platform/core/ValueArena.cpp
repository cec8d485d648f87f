#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#include "platform/core/ValueNode.h"

namespace core {

namespace {

using Node = Value::Node;

// The tape's words: the type in the top byte, a payload in the rest.
constexpr std::uint64_t kPayload = 0x00FFFFFFFFFFFFFFULL;
constexpr std::uint32_t kCountSaturated = 0xFFFFFF;
// Texts up to this long live inside a std::string, with nothing to free.
const std::size_t kShortText = std::string().capacity();

char typeOf(std::uint64_t word) {
    return static_cast<char>(word >> 56);
}

}  // namespace

ValueArena::ValueArena(std::size_t tapeWords, std::size_t textBytes)
    : tape_(tapeWords * sizeof(std::uint64_t)), texts_(textBytes), tapeWords_(tapeWords) {}

ValueArena::~ValueArena() {
    for (auto& block : nodes_) {
        auto* first = reinterpret_cast<Node*>(block.memory.data());
        for (std::size_t k = 0; k < block.used; ++k) {
            if (first[k].holdsAnything()) first[k].destroyContents();
            first[k].~Node();
        }
    }
}

Node* ValueArena::newNode(Value::Type type) {
    if (nodes_.empty() || (nodes_.back().used + 1) * sizeof(Node) > nodes_.back().memory.capacity()) {
        nodes_.push_back(Block{RecycledMemory::Block(sizeof(Node) * nextNodeBlock_), 0});
        nextNodeBlock_ *= 2;
    }
    Block& block = nodes_.back();
    auto* node = new (block.memory.data() + sizeof(Node) * block.used) Node(type);
    ++block.used;
    node->arena = this;
    return node;
}

void* ValueArena::allocate(std::size_t bytes, std::size_t alignment) {
    alignment = std::clamp<std::size_t>(alignment, 1, alignof(std::max_align_t));
    if (!bytes_.empty()) {
        Block& block = bytes_.back();
        const std::size_t at = (block.used + alignment - 1) & ~(alignment - 1);
        if (at + bytes <= block.memory.capacity()) {
            block.used = at + bytes;
            return block.memory.data() + at;
        }
    }
    bytes_.push_back(Block{RecycledMemory::Block(std::max(nextByteBlock_, bytes)), bytes});
    nextByteBlock_ *= 2;
    return bytes_.back().memory.data();
}

Node* ValueArena::root() {
    std::lock_guard lock(mutex_);
    return tapeWords_ > 2 ? nodeAt(1) : nullptr;
}

std::uint32_t ValueArena::after(std::uint32_t at) {
    switch (typeOf(tape()[at])) {
        case '[':
        case '{':
            return static_cast<std::uint32_t>(tape()[at]);  // the word after the closing bracket
        case 'l':
        case 'u':
        case 'd':
            return at + 2;
        default:
            return at + 1;
    }
}

std::string_view ValueArena::textAt(std::uint32_t at) {
    const std::size_t offset = tape()[at] & kPayload;
    std::uint32_t length;
    const char* at0 = reinterpret_cast<const char*>(texts_.data()) + offset;
    std::memcpy(&length, at0, sizeof length);
    return {at0 + sizeof length, length};
}

Node* ValueArena::nodeAt(std::uint32_t at) {
    const std::uint64_t word = tape()[at];
    switch (typeOf(word)) {
        case '[':
        case '{': {
            Node* n = newNode(typeOf(word) == '[' ? Value::Type::Array : Value::Type::Dictionary);
            n->ready.store(false, std::memory_order_relaxed);
            n->tapeAt = at;
            if (n->type == Value::Type::Array) {
                n->items = {nullptr, 0, 0};
            } else {
                n->members = {nullptr, 0, 0, nullptr};
            }
            return n;
        }
        case 'l': {
            Node* n = newNode(Value::Type::Number);
            n->integer = true;
            std::memcpy(&n->number.i, &tape()[at + 1], sizeof n->number.i);
            n->number.d = static_cast<double>(n->number.i);
            return n;
        }
        case 'u': {
            // Above the largest signed integer: kept as a double, as Value(unsigned long long) does.
            std::uint64_t u;
            std::memcpy(&u, &tape()[at + 1], sizeof u);
            Node* n = newNode(Value::Type::Number);
            n->number.d = static_cast<double>(u);
            return n;
        }
        case 'd': {
            Node* n = newNode(Value::Type::Number);
            std::memcpy(&n->number.d, &tape()[at + 1], sizeof n->number.d);
            return n;
        }
        case '"': {
            const std::string_view text = textAt(at);
            Node* n = newNode(Value::Type::String);
            n->string = {text.data(), text.size(), nullptr};
            return n;
        }
        case 't':
        case 'f': {
            Node* n = newNode(Value::Type::Bool);
            n->boolean = typeOf(word) == 't';
            return n;
        }
        default:
            return nullptr;
    }
}

void ValueArena::makeElements(Node& container) {
    std::lock_guard lock(mutex_);
    if (container.ready.load(std::memory_order_relaxed)) return;
    const std::uint32_t start = container.tapeAt;
    const std::uint32_t close = after(start) - 1;
    std::uint32_t count = static_cast<std::uint32_t>(tape()[start] >> 32) & kCountSaturated;
    if (count == kCountSaturated) {
        count = 0;
        for (std::uint32_t at = start + 1; at < close; at = after(at)) ++count;
        if (container.type == Value::Type::Dictionary) count /= 2;  // keys are words too
    }
    if (container.type == Value::Type::Array) {
        auto* slots = static_cast<Value*>(allocate(sizeof(Value) * count, alignof(Value)));
        std::uint32_t k = 0;
        for (std::uint32_t at = start + 1; at < close && k < count; at = after(at)) {
            new (&slots[k]) Value();
            ValueCount::put(slots[k++], nodeAt(at));  // same arena: the slot holds no count
        }
        container.items = {slots, k, k};
    } else {
        using Member = Node::Member;
        auto* members = static_cast<Member*>(allocate(sizeof(Member) * count, alignof(Member)));
        container.members = {members, 0, count, nullptr};
        if (count > Node::kIndexThreshold) {
            container.members.index = new Node::Index;
            container.longKeys = true;  // the index has to go too
        }
        for (std::uint32_t at = start + 1; at + 1 < close; at = after(at + 1)) {
            const std::string_view key = textAt(at);
            Node* child = nodeAt(at + 1);
            const std::uint32_t same = container.find(key);
            if (same < container.members.size) {
                // A repeated key keeps its first place and its last value.
                ValueCount::put(members[same].second, child);
                continue;
            }
            if (container.members.size == count) break;
            auto* member = new (&members[container.members.size]) Member(std::string(key), Value());
            if (key.size() > kShortText) container.longKeys = true;
            ValueCount::put(member->second, child);
            if (container.members.index)
                container.members.index->emplace(member->first, container.members.size);
            ++container.members.size;
        }
    }
    container.ready.store(true, std::memory_order_release);
}

}  // namespace core
