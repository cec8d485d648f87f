#include "platform/core/Value.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

#include "platform/core/Json.h"
#include "platform/core/NumberText.h"
#include "platform/core/ValueNode.h"

namespace core {

namespace {

const std::string kEmptyString;

using Node = Value::Node;
using Member = Node::Member;

std::uint32_t grownCapacity(std::uint32_t capacity, std::uint32_t wanted) {
    const std::uint64_t doubled = std::max<std::uint64_t>(4, std::uint64_t(capacity) * 2);
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(std::max<std::uint64_t>(doubled, wanted),
                                                              std::numeric_limits<std::uint32_t>::max()));
}

Node* stringNode(std::string text) {
    Node* n = Node::make(Value::Type::String);
    n->string.owned = new std::string(std::move(text));
    n->string.data = nullptr;
    n->string.size = 0;
    return n;
}

}  // namespace

// ---- counts

void ValueCount::retain(Node* n) {
    if (!n) return;
    if (n->arena) {
        n->arena->retain();
    } else {
        n->refs.fetch_add(1, std::memory_order_relaxed);
    }
}

void ValueCount::release(Node* n) {
    if (!n) return;
    if (n->arena) {
        if (n->arena->release()) delete n->arena;
    } else if (n->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        n->destroyContents();
        delete n;
    }
}

// ---- nodes

void Node::destroyContents() {
    switch (type) {
        case Type::String:
            delete string.owned;
            string.owned = nullptr;
            break;
        case Type::Array:
            for (std::uint32_t k = 0; k < items.size; ++k) releaseSlot(items.data[k]);
            if (ownsStorage) std::free(items.data);
            items = {nullptr, 0, 0};
            break;
        case Type::Dictionary:
            for (std::uint32_t k = 0; k < members.size; ++k) {
                releaseSlot(members.data[k].second);
                members.data[k].~Member();
            }
            if (ownsStorage) std::free(members.data);
            delete members.index;
            members = {nullptr, 0, 0, nullptr};
            break;
        default:
            break;
    }
}

bool Node::holdsAnything() const {
    switch (type) {
        case Type::String:
            return string.owned != nullptr;
        case Type::Array:
        case Type::Dictionary:
            return ownsStorage || countedSlots || longKeys;
        default:
            return false;
    }
}

std::string_view Node::text() const {
    std::string* owned = std::atomic_ref<std::string*>(const_cast<std::string*&>(string.owned))
                             .load(std::memory_order_acquire);
    return owned ? std::string_view(*owned) : std::string_view(string.data, string.size);
}

// A reply's text becomes a std::string the first time somebody wants one; readers on several
// threads may race to make it, and one of theirs is kept.
const std::string& Node::ownedText() {
    std::atomic_ref<std::string*> slot(string.owned);
    std::string* owned = slot.load(std::memory_order_acquire);
    if (owned) return *owned;
    auto* made = new std::string(string.data, string.size);
    if (slot.compare_exchange_strong(owned, made, std::memory_order_acq_rel)) return *made;
    delete made;
    return *owned;
}

Value Node::adopt(Value&& v) {
    Node* child = ValueCount::take(v);
    if (countsSlot(child)) {
        countedSlots = true;
    } else if (child) {
        ValueCount::release(child);  // the arena lives on through us
    }
    Value slot;
    ValueCount::put(slot, child);
    return slot;
}

void Node::releaseSlot(Value& slot) {
    Node* child = ValueCount::take(slot);
    if (countsSlot(child)) ValueCount::release(child);
}

void Node::reserveItems(std::uint32_t wanted) {
    if (wanted <= items.capacity) return;
    const std::uint32_t capacity = grownCapacity(items.capacity, wanted);
    auto* moved = static_cast<Value*>(std::malloc(sizeof(Value) * capacity));
    if (!moved) throw std::bad_alloc();
    // Slots are bare pointers: moving them keeps their counts as they are.
    if (items.size) std::memcpy(static_cast<void*>(moved), items.data, sizeof(Value) * items.size);
    std::memset(static_cast<void*>(moved + items.size), 0, sizeof(Value) * (capacity - items.size));
    if (ownsStorage) std::free(items.data);
    items.data = moved;
    items.capacity = capacity;
    ownsStorage = true;
}

void Node::reserveMembers(std::uint32_t wanted) {
    if (wanted <= members.capacity) return;
    const std::uint32_t capacity = grownCapacity(members.capacity, wanted);
    auto* moved = static_cast<Member*>(std::malloc(sizeof(Member) * capacity));
    if (!moved) throw std::bad_alloc();
    for (std::uint32_t k = 0; k < members.size; ++k) {
        new (&moved[k]) Member(std::move(members.data[k]));  // the slot's pointer moves with it
        members.data[k].~Member();
    }
    if (ownsStorage) std::free(members.data);
    members.data = moved;
    members.capacity = capacity;
    ownsStorage = true;
}

std::uint32_t Node::find(std::string_view key) const {
    if (members.index) {
        auto it = members.index->find(key);
        return it == members.index->end() ? std::numeric_limits<std::uint32_t>::max() : it->second;
    }
    for (std::uint32_t k = 0; k < members.size; ++k) {
        if (members.data[k].first == key) return k;
    }
    return std::numeric_limits<std::uint32_t>::max();
}

void Node::setMember(std::string_view key, Value&& value) {
    const std::uint32_t at = find(key);
    if (at != std::numeric_limits<std::uint32_t>::max()) {
        releaseSlot(members.data[at].second);
        members.data[at].second = adopt(std::move(value));
        return;
    }
    if (members.size == std::numeric_limits<std::uint32_t>::max()) return;
    reserveMembers(members.size + 1);
    new (&members.data[members.size]) Member(std::string(key), adopt(std::move(value)));
    ++members.size;
    longKeys = true;  // keys added later are not looked at again
    if (members.index) {
        members.index->emplace(members.data[members.size - 1].first, members.size - 1);
    } else if (members.size > kIndexThreshold) {
        rebuildIndex();
    }
}

void Node::removeMember(std::uint32_t at) {
    releaseSlot(members.data[at].second);
    for (std::uint32_t k = at; k + 1 < members.size; ++k) {
        members.data[k].first = std::move(members.data[k + 1].first);
        ValueCount::put(members.data[k].second, ValueCount::take(members.data[k + 1].second));
    }
    members.data[members.size - 1].~Member();
    --members.size;
    if (members.index) rebuildIndex();
}

void Node::rebuildIndex() {
    if (members.size <= kIndexThreshold) {
        delete members.index;
        members.index = nullptr;
        return;
    }
    if (!members.index) members.index = new Index;
    members.index->clear();
    members.index->reserve(members.size * 2);
    for (std::uint32_t k = 0; k < members.size; ++k) members.index->emplace(members.data[k].first, k);
}

void Node::makeElements() {
    arena->makeElements(*this);
}

// ---- handles

Value::Value(const Value& other) : node_(other.node_) {
    ValueCount::retain(node_);
}

Value& Value::operator=(const Value& other) {
    if (node_ != other.node_) {
        ValueCount::retain(other.node_);
        ValueCount::release(std::exchange(node_, other.node_));
    }
    return *this;
}

Value& Value::operator=(Value&& other) noexcept {
    if (this != &other) ValueCount::release(std::exchange(node_, std::exchange(other.node_, nullptr)));
    return *this;
}

Value::~Value() {
    ValueCount::release(node_);
}

// ---- construction

Value::Value(bool b) : node_(Node::make(Type::Bool)) {
    node_->boolean = b;
}
Value::Value(int n) : Value(static_cast<long long>(n)) {}
Value::Value(long n) : Value(static_cast<long long>(n)) {}
Value::Value(long long n) : node_(Node::make(Type::Number)) {
    node_->integer = true;
    node_->number.i = n;
    node_->number.d = static_cast<double>(n);
}
Value::Value(unsigned n) : Value(static_cast<long long>(n)) {}
Value::Value(unsigned long n) : Value(static_cast<unsigned long long>(n)) {}
Value::Value(unsigned long long n) : node_(Node::make(Type::Number)) {
    if (n <= static_cast<unsigned long long>(std::numeric_limits<long long>::max())) {
        node_->integer = true;
        node_->number.i = static_cast<long long>(n);
    }
    node_->number.d = static_cast<double>(n);
}
Value::Value(double d) : node_(Node::make(Type::Number)) {
    node_->number.d = d;
}
Value::Value(const char* s) {
    if (s) node_ = stringNode(s);
}
Value::Value(std::string s) : node_(stringNode(std::move(s))) {}
Value::Value(std::string_view s) : node_(stringNode(std::string(s))) {}

Value Value::array() {
    Node* n = Node::make(Type::Array);
    n->items = {nullptr, 0, 0};
    return Value(n);
}

Value Value::array(std::initializer_list<Value> items) {
    return array(std::span<const Value>(items.begin(), items.size()));
}

Value Value::array(std::vector<Value> items) {
    Value out = array();
    out.node_->reserveItems(static_cast<std::uint32_t>(items.size()));
    for (auto& item : items) out.node_->items.data[out.node_->items.size++] = std::move(item);
    return out;
}

Value Value::array(std::span<const Value> items) {
    Value out = array();
    out.node_->reserveItems(static_cast<std::uint32_t>(items.size()));
    for (const auto& item : items) out.node_->items.data[out.node_->items.size++] = item;
    return out;
}

Value Value::dictionary() {
    Node* n = Node::make(Type::Dictionary);
    n->members = {nullptr, 0, 0, nullptr};
    return Value(n);
}

Value Value::dictionary(std::initializer_list<std::pair<std::string, Value>> members) {
    Value v = dictionary();
    for (const auto& [key, value] : members) v.set(key, value);
    return v;
}

// ---- scalars

Value::Type Value::type() const {
    return node_ ? node_->type : Type::Null;
}

bool Value::isInteger() const {
    return node_ && node_->type == Type::Number && node_->integer;
}

bool Value::toBool(bool fallback) const {
    switch (type()) {
        case Type::Bool:
            return node_->boolean;
        case Type::Number:
            return node_->integer ? node_->number.i != 0 : node_->number.d != 0;
        case Type::String:
            return numbertext::parseBool(node_->text(), fallback);
        default:
            return fallback;
    }
}

double Value::toDouble(double fallback) const {
    switch (type()) {
        case Type::Bool:
            return node_->boolean ? 1 : 0;
        case Type::Number:
            return node_->integer ? static_cast<double>(node_->number.i) : node_->number.d;
        case Type::String:
            return numbertext::parseDouble(node_->text(), fallback);
        default:
            return fallback;
    }
}

long long Value::toInt(long long fallback) const {
    switch (type()) {
        case Type::Bool:
            return node_->boolean ? 1 : 0;
        case Type::Number:
            return node_->integer ? node_->number.i : numbertext::clampToInt(node_->number.d);
        case Type::String:
            return numbertext::parseInt(node_->text(), fallback);
        default:
            return fallback;
    }
}

const std::string& Value::str() const {
    if (type() == Type::String) return node_->ownedText();
    return kEmptyString;
}

std::string_view Value::text() const {
    return type() == Type::String ? node_->text() : std::string_view();
}

std::string Value::toString(std::string_view fallback) const {
    switch (type()) {
        case Type::String:
            return std::string(node_->text());
        case Type::Number:
        case Type::Bool:
            return description();
        default:
            return std::string(fallback);
    }
}

std::string Value::description() const {
    switch (type()) {
        case Type::Null:
            return "(null)";
        case Type::Bool:
            return node_->boolean ? "1" : "0";
        case Type::Number:
            return node_->integer ? std::to_string(node_->number.i)
                                  : numbertext::shortestDouble(node_->number.d);
        case Type::String:
            return std::string(node_->text());
        default:
            return json::write(*this);
    }
}

void Value::setString(std::string text) {
    if (type() != Type::String) return;
    std::string& owned = const_cast<std::string&>(node_->ownedText());
    owned = std::move(text);
}

// ---- containers

std::size_t Value::size() const {
    if (node_) node_->ensureReady();
    switch (type()) {
        case Type::Array:
            return node_->items.size;
        case Type::Dictionary:
            return node_->members.size;
        default:
            return 0;
    }
}

Value Value::at(std::size_t index) const {
    if (type() != Type::Array) return {};
    node_->ensureReady();
    return index < node_->items.size ? node_->items.data[index] : Value();
}

void Value::append(Value item) {
    insert(npos, std::move(item));
}

void Value::insert(std::size_t index, Value item) {
    if (type() != Type::Array) return;
    node_->ensureReady();
    auto& list = node_->items;
    if (list.size == std::numeric_limits<std::uint32_t>::max()) return;
    node_->reserveItems(list.size + 1);
    const std::size_t at = std::min<std::size_t>(index, list.size);
    std::memmove(static_cast<void*>(list.data + at + 1), list.data + at, sizeof(Value) * (list.size - at));
    ValueCount::put(list.data[at], nullptr);
    list.data[at] = node_->adopt(std::move(item));
    ++list.size;
}

void Value::removeAt(std::size_t index) {
    if (type() != Type::Array) return;
    node_->ensureReady();
    auto& list = node_->items;
    if (index >= list.size) return;
    node_->releaseSlot(list.data[index]);
    std::memmove(static_cast<void*>(list.data + index), list.data + index + 1,
                 sizeof(Value) * (list.size - index - 1));
    ValueCount::put(list.data[list.size - 1], nullptr);
    --list.size;
}

void Value::replaceAt(std::size_t index, Value item) {
    if (type() != Type::Array) return;
    node_->ensureReady();
    auto& list = node_->items;
    if (index >= list.size) return;
    node_->releaseSlot(list.data[index]);
    list.data[index] = node_->adopt(std::move(item));
}

std::span<const Value> Value::items() const {
    if (type() != Type::Array) return {};
    node_->ensureReady();
    return {node_->items.data, node_->items.size};
}

std::size_t Value::indexOfIdentical(const Value& item) const {
    const auto list = items();
    for (std::size_t k = 0; k < list.size(); ++k) {
        if (list[k].isSameObject(item)) return k;
    }
    return npos;
}

Value Value::get(std::string_view key) const {
    if (type() != Type::Dictionary) return {};
    node_->ensureReady();
    const std::uint32_t at = node_->find(key);
    return at < node_->members.size ? node_->members.data[at].second : Value();
}

bool Value::contains(std::string_view key) const {
    if (type() != Type::Dictionary) return false;
    node_->ensureReady();
    return node_->find(key) < node_->members.size;
}

void Value::set(std::string_view key, Value value) {
    if (type() != Type::Dictionary) return;
    node_->ensureReady();
    node_->setMember(key, std::move(value));
}

void Value::remove(std::string_view key) {
    if (type() != Type::Dictionary) return;
    node_->ensureReady();
    const std::uint32_t at = node_->find(key);
    if (at < node_->members.size) node_->removeMember(at);
}

std::vector<std::string> Value::keys() const {
    std::vector<std::string> out;
    const auto list = members();
    out.reserve(list.size());
    for (const auto& member : list) out.push_back(member.first);
    return out;
}

std::span<const std::pair<std::string, Value>> Value::members() const {
    if (type() != Type::Dictionary) return {};
    node_->ensureReady();
    return {node_->members.data, node_->members.size};
}

void Value::clear() {
    if (node_) node_->ensureReady();
    if (type() == Type::Array) {
        auto& list = node_->items;
        for (std::uint32_t k = 0; k < list.size; ++k) node_->releaseSlot(list.data[k]);
        list.size = 0;
    } else if (type() == Type::Dictionary) {
        auto& list = node_->members;
        for (std::uint32_t k = 0; k < list.size; ++k) {
            node_->releaseSlot(list.data[k].second);
            list.data[k].~Member();
        }
        list.size = 0;
        node_->rebuildIndex();
    }
}

Value Value::deepCopy() const {
    if (node_) node_->ensureReady();
    switch (type()) {
        case Type::Null:
            return {};
        case Type::Array: {
            Value copy = array();
            copy.node_->reserveItems(node_->items.size);
            for (const auto& item : items())
                copy.node_->items.data[copy.node_->items.size++] = item.deepCopy();
            return copy;
        }
        case Type::Dictionary: {
            Value copy = dictionary();
            Node* n = copy.node_;
            n->reserveMembers(node_->members.size);
            for (const auto& [key, value] : members())
                new (&n->members.data[n->members.size++]) Member(key, value.deepCopy());
            n->rebuildIndex();
            return copy;
        }
        case Type::String:
            return Value(std::string(node_->text()));
        default: {
            Node* n = Node::make(node_->type);
            n->integer = node_->integer;
            n->boolean = node_->boolean;
            n->number = node_->number;
            return Value(n);
        }
    }
}

bool operator==(const Value& a, const Value& b) {
    if (a.node_ == b.node_) return true;
    if (a.type() != b.type()) return false;
    const auto& x = *a.node_;
    const auto& y = *b.node_;
    switch (x.type) {
        case Value::Type::Null:
            return true;
        case Value::Type::Bool:
            return x.boolean == y.boolean;
        case Value::Type::Number:
            if (x.integer && y.integer) return x.number.i == y.number.i;
            return a.toDouble() == b.toDouble();
        case Value::Type::String:
            return x.text() == y.text();
        case Value::Type::Array:
            return std::ranges::equal(a.items(), b.items());
        case Value::Type::Dictionary: {
            const auto xs = a.members();
            if (xs.size() != b.size()) return false;  // b's elements are made by now
            for (const auto& [key, value] : xs) {
                const std::uint32_t at = y.find(key);
                if (at >= y.members.size || value != y.members.data[at].second) return false;
            }
            return true;
        }
    }
    return false;
}

}  // namespace core
