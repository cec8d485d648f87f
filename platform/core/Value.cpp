/*
 * Implements Value, a one-word handle that is null, a text inside a parsed reply, or a pointer to
 * a node. Copying a handle shares what it points at, so a change made through one shows through
 * the others; deepCopy() separates them. ValueCount does the counting: everything in a reply
 * shares its arena's count, other nodes have their own. Children put into a container later come
 * in through adopt() and leave through releaseSlot(), which must agree on which slots carry a
 * count. Dictionaries keep their members in order, with a hash index of places beside them.
 */
#include "platform/core/Value.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

#include "platform/core/Json.h"
#include "platform/core/KeyHash.h"
#include "platform/core/NumberText.h"
#include "platform/core/ValueNode.h"

namespace core {

namespace {

const std::string kEmptyString;

using Node = Value::Node;
using Member = Node::Member;

// At least doubles, so that appending one by one stays cheap: 0 becomes 4, 4 becomes 8, and 4 with
// 10 wanted becomes 10. Worked out in 64 bits so that doubling cannot wrap, then held to the
// 32-bit limit.
std::uint32_t grownCapacity(std::uint32_t capacity, std::uint32_t wanted) {
    const std::uint64_t doubled = std::max<std::uint64_t>(4, std::uint64_t(capacity) * 2);
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(std::max<std::uint64_t>(doubled, wanted),
                                                              std::numeric_limits<std::uint32_t>::max()));
}

// A string's text, a reply's or a node's (inlined: screens read texts a field at a time).
[[gnu::always_inline]] inline std::string_view textOf(std::uintptr_t w) {
    if (ValueCount::isText(w)) return ValueCount::replyText(w);
    return *ValueCount::asNode(w)->string;
}

Node* stringNode(std::string text) {
    Node* n = Node::make(Value::Type::String);
    n->string = new std::string(std::move(text));
    return n;
}

}  // namespace

// ---- counts

void ValueCount::retain(std::uintptr_t w) {
    if (!w) return;
    // A handle to any part of a reply counts on the whole arena, so one small value kept from a
    // reply keeps all of its memory.
    if (ValueArena* arena = arenaOf(w)) {
        arena->retain();
    } else {
        // Relaxed is enough: the caller already has a handle that keeps the node alive, and
        // nothing is read on the strength of the new count.
        asNode(w)->refs.fetch_add(1, std::memory_order_relaxed);
    }
}

void ValueCount::release(std::uintptr_t w) {
    if (!w) return;
    if (ValueArena* arena = arenaOf(w)) {
        if (arena->release()) ValueArena::destroy(arena);
    } else if (Node* n = asNode(w); n->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        n->destroyContents();
        delete n;
    }
}

// ---- nodes

namespace {

// Reads one entry of a hash index whose entries are 1, 2 or 4 bytes wide. An entry is a member's
// position plus one, so 0 means empty. memcpy because the table need not be aligned for the wider
// types.
std::uint32_t tableAt(const unsigned char* table, unsigned width, std::size_t i) {
    switch (width) {
        case 1:
            return table[i];
        case 2: {
            std::uint16_t v;
            std::memcpy(&v, table + 2 * i, sizeof v);
            return v;
        }
        default: {
            std::uint32_t v;
            std::memcpy(&v, table + 4 * i, sizeof v);
            return v;
        }
    }
}

void setTableAt(unsigned char* table, unsigned width, std::size_t i, std::uint32_t place) {
    switch (width) {
        case 1:
            table[i] = static_cast<unsigned char>(place);
            break;
        case 2: {
            const auto v = static_cast<std::uint16_t>(place);
            std::memcpy(table + 2 * i, &v, sizeof v);
            break;
        }
        default:
            std::memcpy(table + 4 * i, &place, sizeof place);
    }
}

}  // namespace

// To be called whenever a node gains something from outside its arena: storage of its own, an
// allocated key or a counted child. A node without an arena has nobody to tell.
void Node::holdsHeap() {
    if (arena) arena->holdsHeap();
}

void Node::freeKey(std::string_view key) {
    // A dictionary from a reply can mix keys that lie in the arena's text with keys allocated by
    // setMember(); only the latter may go to free().
    if (!arena || !arena->holdsText(key.data())) std::free(const_cast<char*>(key.data()));
}

void Node::destroyContents() {
    switch (type) {
        case Type::String:
            delete string;
            string = nullptr;
            break;
        case Type::Array:
            // Slots go before the storage they lie in. The storage is freed only when this node
            // allocated it; a reply's belongs to the arena.
            for (std::uint32_t k = 0; k < items.size; ++k) releaseSlot(items.data[k]);
            if (ownsStorage) std::free(items.data);
            items = {nullptr, 0, 0};
            break;
        case Type::Dictionary:
            clearMembers();
            // The allocation starts one pointer before the first member (see reserveMembers()), so
            // free() needs the address stepped back.
            if (ownsStorage) std::free(reinterpret_cast<char*>(members.data) - sizeof(void*));
            members = {nullptr, 0, 0};
            break;
        default:
            break;
    }
}

bool Node::holdsAnything() const {
    switch (type) {
        case Type::Array:
        case Type::Dictionary:
            // Emptying a container leaves these flags as they were, so true means there may be
            // something to give back, not that there is.
            return ownsStorage || countedSlots || heapKeys;
        default:
            return false;
    }
}

bool Node::countsSlot(std::uintptr_t child) const {
    // A child from the node's own arena is not counted: the arena would otherwise hold a count on
    // itself and never be released. Null has nothing to count.
    return child && !(arena && ValueCount::arenaOf(child) == arena);
}

// Turns a handle into the form a slot of this node keeps. A child from elsewhere brings its count
// along; one from the same arena gives its count back. The result must go straight into a slot of
// this node, as only releaseSlot() here knows whether it carries a count.
Value Node::adopt(Value&& v) {
    const std::uintptr_t child = ValueCount::take(v);
    if (countsSlot(child)) {
        countedSlots = true;
        holdsHeap();
    } else if (child) {
        ValueCount::release(child);  // the arena lives on through us
    }
    Value slot;
    ValueCount::put(slot, child);
    return slot;
}

void Node::releaseSlot(Value& slot) {
    // take() leaves the slot null, so a later assignment to it, or a second release, does not give
    // the count back twice.
    const std::uintptr_t child = ValueCount::take(slot);
    if (countsSlot(child)) ValueCount::release(child);
}

void Node::reserveItems(std::uint32_t wanted) {
    if (wanted <= items.capacity) return;
    const std::uint32_t capacity = grownCapacity(items.capacity, wanted);
    auto* moved = static_cast<Value*>(std::malloc(sizeof(Value) * capacity));
    if (!moved) throw std::bad_alloc();
    // Slots are bare pointers: moving them keeps their counts as they are.
    if (items.size) std::memcpy(static_cast<void*>(moved), items.data, sizeof(Value) * items.size);
    // The spare slots must be null: items are put in by assignment, which releases whatever word
    // the slot held before.
    std::memset(static_cast<void*>(moved + items.size), 0, sizeof(Value) * (capacity - items.size));
    // Storage that came with a reply is left to the arena; from here on the node has its own.
    if (ownsStorage) std::free(items.data);
    items.data = moved;
    items.capacity = capacity;
    ownsStorage = true;
    holdsHeap();
}

void Node::reserveMembers(std::uint32_t wanted) {
    // A reply's members stay where they are only until their keys change.
    if (ownsStorage && wanted <= members.capacity) return;
    const std::uint32_t capacity = grownCapacity(members.capacity, wanted);
    auto* block = static_cast<char*>(std::malloc(memberBytes(capacity)));
    if (!block) throw std::bad_alloc();
    // One allocation: a pointer-sized head, then the members, with room for the index counted in
    // by memberBytes().
    auto* moved = reinterpret_cast<Member*>(block + sizeof(void*));
    // Members are a view and a bare pointer: moving them keeps their counts as they are.
    if (members.size) std::memcpy(static_cast<void*>(moved), members.data, sizeof(Member) * members.size);
    if (ownsStorage) std::free(reinterpret_cast<char*>(members.data) - sizeof(void*));
    members.data = moved;
    members.capacity = capacity;
    setTable(ownTable());
    ownsStorage = true;
    holdsHeap();
    // The table's size and entry width follow from the capacity, so the old index cannot be copied
    // over.
    rebuildIndex();
}

// Open addressing with linear probing: starts at the key's hash and steps on until the key or an
// empty entry turns up. The table must therefore always keep an empty entry, or a search for an
// absent key would not end.
std::uint32_t Node::find(std::string_view key) const {
    const unsigned char* table = this->table();
    if (!table) return npos;
    const std::size_t mask = tableSize(members.capacity) - 1;
    const unsigned width = tableWidth(members.capacity);
    for (std::size_t i = keyHash(key) & mask;; i = (i + 1) & mask) {
        const std::uint32_t place = tableAt(table, width, i);
        if (!place) return npos;
        if (sameKey(members.data[place - 1].first, key)) return place - 1;
    }
}

// Needs room for one more member, a table, and a key that is not there yet; it checks none of
// these. The key's bytes are not copied and must live as long as the member. `value` goes in as it
// is, its count already settled by adopt().
void Node::appendMember(std::string_view key, std::uintptr_t value) {
    auto* table = const_cast<unsigned char*>(this->table());
    const std::size_t mask = tableSize(members.capacity) - 1;
    const unsigned width = tableWidth(members.capacity);
    std::size_t i = keyHash(key) & mask;
    while (tableAt(table, width, i)) i = (i + 1) & mask;
    setTableAt(table, width, i, members.size + 1);
    auto* member = new (&members.data[members.size]) Member(key, Value());
    ValueCount::put(member->second, value);
    ++members.size;
}

// Indexes members written straight into storage, where keys may repeat, and closes the gaps. The
// last value wins but keeps the first one's position: a:1, b:2, a:3, c:4 becomes a:3, b:2, c:4,
// with c moved from place 3 to 2 and the size now 3.
void Node::indexMembers(unsigned char* table) {
    setTable(table);
    const std::size_t size = tableSize(members.capacity);
    if (!size) return;
    const unsigned width = tableWidth(members.capacity);
    std::memset(table, 0, size * width);
    const std::size_t mask = size - 1;
    std::uint32_t kept = 0;
    for (std::uint32_t k = 0; k < members.size; ++k) {
        std::size_t i = keyHash(members.data[k].first) & mask;
        std::uint32_t place;
        while ((place = tableAt(table, width, i)) && members.data[place - 1].first != members.data[k].first)
            i = (i + 1) & mask;
        if (place) {
            // Slots of the reply's own nodes hold no count: the later value simply wins.
            ValueCount::put(members.data[place - 1].second, ValueCount::take(members.data[k].second));
            continue;
        }
        if (kept != k) {
            members.data[kept].first = members.data[k].first;
            ValueCount::put(members.data[kept].second, ValueCount::take(members.data[k].second));
        }
        // Stored after the increment: the entry is the position plus one.
        setTableAt(table, width, i, ++kept);
    }
    members.size = kept;
}

// Replacing a value leaves the storage alone, even a reply's. Only a new key needs storage of the
// node's own and a copy of the key's text.
void Node::setMember(std::string_view key, Value&& value) {
    const std::uint32_t at = find(key);
    if (at != npos) {
        releaseSlot(members.data[at].second);
        members.data[at].second = adopt(std::move(value));
        return;
    }
    if (members.size == npos - 1) return;
    reserveMembers(members.size + 1);
    // At least one byte, since malloc(0) may return null, which would pass for a lack of memory
    // under an empty key.
    auto* text = static_cast<char*>(std::malloc(std::max<std::size_t>(key.size(), 1)));
    if (!text) throw std::bad_alloc();
    if (!key.empty()) std::memcpy(text, key.data(), key.size());
    heapKeys = true;
    holdsHeap();
    Value slot = adopt(std::move(value));
    // take() empties the temporary, so its destructor does not release the count that the member
    // now holds.
    appendMember({text, key.size()}, ValueCount::take(slot));
}

void Node::removeMember(std::uint32_t at) {
    // Moves a reply's members into storage of our own first. Their order does not change, so `at`
    // still points at the same member.
    reserveMembers(members.size);
    releaseSlot(members.data[at].second);
    if (heapKeys) freeKey(members.data[at].first);
    std::memmove(static_cast<void*>(members.data + at), members.data + at + 1,
                 sizeof(Member) * (members.size - at - 1));
    --members.size;
    // Every later member has moved down one place, and clearing a single entry would break the
    // probe runs that pass over it. Each removal thus costs a pass over all members.
    rebuildIndex();
}

void Node::clearMembers() {
    for (std::uint32_t k = 0; k < members.size; ++k) {
        releaseSlot(members.data[k].second);
        if (heapKeys) freeKey(members.data[k].first);
    }
    members.size = 0;
    if (ownsStorage) {
        rebuildIndex();
    } else {
        members = {nullptr, 0, 0};  // a reply's storage (and maybe table) is not ours to write
    }
}

// Expects distinct keys: it looks for an empty entry without comparing. Members that may repeat go
// through indexMembers().
void Node::rebuildIndex() {
    const std::size_t size = tableSize(members.capacity);
    if (!size) return;
    auto* table = const_cast<unsigned char*>(this->table());
    const unsigned width = tableWidth(members.capacity);
    std::memset(table, 0, size * width);
    const std::size_t mask = size - 1;
    for (std::uint32_t k = 0; k < members.size; ++k) {
        std::size_t i = keyHash(members.data[k].first) & mask;
        while (tableAt(table, width, i)) i = (i + 1) & mask;
        setTableAt(table, width, i, k + 1);
    }
}

// ---- handles

Value::Value(const Value& other) : word_(other.word_) {
    ValueCount::retain(word_);
}

Value& Value::operator=(const Value& other) {
    if (word_ != other.word_) {
        // Retain before release: the old value may be the container that `other` lives in, and
        // releasing it first could destroy what is being assigned.
        ValueCount::retain(other.word_);
        ValueCount::release(std::exchange(word_, other.word_));
    }
    return *this;
}

Value& Value::operator=(Value&& other) noexcept {
    // The new word is taken out of `other` before the old one is released, for the same reason as
    // in the copy above.
    if (this != &other) ValueCount::release(std::exchange(word_, std::exchange(other.word_, 0)));
    return *this;
}

Value::~Value() {
    ValueCount::release(word_);
}

// ---- construction

Value::Value(bool b) : Value(Node::make(Type::Bool)) {
    node()->boolean = b;
}
Value::Value(int n) : Value(static_cast<long long>(n)) {}
Value::Value(long n) : Value(static_cast<long long>(n)) {}
Value::Value(long long n) : Value(Node::make(Type::Number)) {
    node()->integer = true;
    node()->number.i = n;
}
Value::Value(unsigned n) : Value(static_cast<long long>(n)) {}
Value::Value(unsigned long n) : Value(static_cast<unsigned long long>(n)) {}
// Numbers beyond the range of long long are kept as a double and lose their low digits:
// 9223372036854775809 becomes 9223372036854775808.
Value::Value(unsigned long long n) : Value(Node::make(Type::Number)) {
    if (n <= static_cast<unsigned long long>(std::numeric_limits<long long>::max())) {
        node()->integer = true;
        node()->number.i = static_cast<long long>(n);
    } else {
        node()->number.d = static_cast<double>(n);
    }
}
Value::Value(double d) : Value(Node::make(Type::Number)) {
    node()->number.d = d;
}
// A null pointer gives a null Value. Without this overload a string literal would convert to bool.
Value::Value(const char* s) {
    if (s) word_ = reinterpret_cast<std::uintptr_t>(stringNode(s));
}
Value::Value(std::string s) : Value(stringNode(std::move(s))) {}
Value::Value(std::string_view s) : Value(stringNode(std::string(s))) {}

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
    out.node()->reserveItems(static_cast<std::uint32_t>(items.size()));
    // Plain assignment instead of adopt(): a new node has no arena, so every child in it is
    // counted anyway.
    for (auto& item : items) out.node()->items.data[out.node()->items.size++] = std::move(item);
    return out;
}

Value Value::array(std::span<const Value> items) {
    Value out = array();
    out.node()->reserveItems(static_cast<std::uint32_t>(items.size()));
    for (const auto& item : items) out.node()->items.data[out.node()->items.size++] = item;
    return out;
}

Value Value::dictionary() {
    Node* n = Node::make(Type::Dictionary);
    n->members = {nullptr, 0, 0};
    return Value(n);
}

Value Value::dictionary(std::initializer_list<std::pair<std::string, Value>> members) {
    Value v = dictionary();
    // Through set(), so a key given twice keeps its first position and takes the later value.
    for (const auto& [key, value] : members) v.set(key, value);
    return v;
}

// ---- scalars

Value::Type Value::type() const {
    // Texts of a reply have no node, so this test has to come before any use of node().
    if (!word_) return Type::Null;
    return ValueCount::isText(word_) ? Type::String : node()->type;
}

bool Value::isInteger() const {
    return type() == Type::Number && node()->integer;
}

bool Value::toBool(bool fallback) const {
    switch (type()) {
        case Type::Bool:
            return node()->boolean;
        case Type::Number:
            return node()->integer ? node()->number.i != 0 : node()->number.d != 0;
        case Type::String:
            return numbertext::parseBool(textOf(word_), fallback);
        default:
            return fallback;
    }
}

double Value::toDouble(double fallback) const {
    switch (type()) {
        case Type::Bool:
            return node()->boolean ? 1 : 0;
        case Type::Number:
            return node()->integer ? static_cast<double>(node()->number.i) : node()->number.d;
        case Type::String:
            return numbertext::parseDouble(textOf(word_), fallback);
        default:
            return fallback;
    }
}

long long Value::toInt(long long fallback) const {
    switch (type()) {
        case Type::Bool:
            return node()->boolean ? 1 : 0;
        case Type::Number:
            return node()->integer ? node()->number.i : numbertext::clampToInt(node()->number.d);
        case Type::String:
            return numbertext::parseInt(textOf(word_), fallback);
        default:
            return fallback;
    }
}

// A reply's text is only a stretch of the arena, so the std::string to refer to comes from the
// arena's ownedText(). text() gives a view without that step; prefer it for reading.
const std::string& Value::str() const {
    if (ValueCount::isText(word_))
        return ReplyNumbers::arena(ValueCount::replyOf(word_))->ownedText(ValueCount::placeOf(word_));
    if (type() == Type::String) return *node()->string;
    return kEmptyString;
}

std::string_view Value::text() const {
    if (ValueCount::isText(word_)) [[likely]]
        return ValueCount::replyText(word_);
    return type() == Type::String ? *node()->string : std::string_view();
}

std::string Value::toString(std::string_view fallback) const {
    switch (type()) {
        case Type::String:
            return std::string(textOf(word_));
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
            return node()->boolean ? "1" : "0";
        case Type::Number:
            return node()->integer ? std::to_string(node()->number.i)
                                   : numbertext::shortestDouble(node()->number.d);
        case Type::String:
            return std::string(textOf(word_));
        default:
            return json::write(*this);
    }
}

// Changes the text in place, so all handles to the same text see it. On anything but a string it
// does nothing.
void Value::setString(std::string text) {
    if (ValueCount::isText(word_)) {
        ReplyNumbers::arena(ValueCount::replyOf(word_))->setText(ValueCount::placeOf(word_), std::move(text));
    } else if (type() == Type::String) {
        *node()->string = std::move(text);
    }
}

// ---- containers

std::size_t Value::size() const {
    switch (type()) {
        case Type::Array:
            // Through contents(), here and in the other container methods: a reply's containers
            // get their elements made when first asked for.
            return node()->contents()->items.size;
        case Type::Dictionary:
            return node()->contents()->members.size;
        default:
            return 0;
    }
}

Value Value::at(std::size_t index) const {
    if (type() != Type::Array) return {};
    const auto& list = node()->contents()->items;
    return index < list.size ? list.data[index] : Value();
}

void Value::append(Value item) {
    // npos lies beyond any size, and insert() brings it down to the end.
    insert(npos, std::move(item));
}

void Value::insert(std::size_t index, Value item) {
    if (type() != Type::Array) return;
    auto& list = node()->contents()->items;
    if (list.size == std::numeric_limits<std::uint32_t>::max()) return;
    node()->reserveItems(list.size + 1);
    const std::size_t at = std::min<std::size_t>(index, list.size);
    std::memmove(static_cast<void*>(list.data + at + 1), list.data + at, sizeof(Value) * (list.size - at));
    // After the move this slot still has the old word, which now belongs to the next slot.
    // Inserting at 1 in [a, b, c] gives [a, b, b, c]; without clearing, the assignment below would
    // release b while slot 2 still points at it.
    ValueCount::put(list.data[at], 0);
    list.data[at] = node()->adopt(std::move(item));
    ++list.size;
}

void Value::removeAt(std::size_t index) {
    if (type() != Type::Array) return;
    auto& list = node()->contents()->items;
    if (index >= list.size) return;
    node()->releaseSlot(list.data[index]);
    std::memmove(static_cast<void*>(list.data + index), list.data + index + 1,
                 sizeof(Value) * (list.size - index - 1));
    // The last slot still repeats the word moved down from it. It is cleared without a release,
    // ready for a later insert.
    ValueCount::put(list.data[list.size - 1], 0);
    --list.size;
}

void Value::replaceAt(std::size_t index, Value item) {
    if (type() != Type::Array) return;
    auto& list = node()->contents()->items;
    if (index >= list.size) return;
    // releaseSlot() has to do this: the assignment alone would release a child of the node's own
    // arena, for which the slot holds no count.
    node()->releaseSlot(list.data[index]);
    list.data[index] = node()->adopt(std::move(item));
}

// The span looks straight into the storage, so appending, inserting or removing while walking it
// can leave it pointing at freed or shifted slots.
std::span<const Value> Value::items() const {
    if (type() != Type::Array) return {};
    const auto& list = node()->contents()->items;
    return {list.data, list.size};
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
    const Node* n = node()->contents();
    const std::uint32_t at = n->find(key);
    // One comparison covers both a missing key and an empty dictionary, as npos is above any size.
    return at < n->members.size ? n->members.data[at].second : Value();
}

bool Value::contains(std::string_view key) const {
    if (type() != Type::Dictionary) return false;
    const Node* n = node()->contents();
    return n->find(key) < n->members.size;
}

void Value::set(std::string_view key, Value value) {
    if (type() != Type::Dictionary) return;
    node()->contents()->setMember(key, std::move(value));
}

void Value::remove(std::string_view key) {
    if (type() != Type::Dictionary) return;
    Node* n = node()->contents();
    const std::uint32_t at = n->find(key);
    if (at < n->members.size) n->removeMember(at);
}

std::vector<std::string> Value::keys() const {
    std::vector<std::string> out;
    const auto list = members();
    out.reserve(list.size());
    // Copies the keys, so the result outlives changes to the dictionary, unlike the views from
    // members().
    for (const auto& member : list) out.emplace_back(member.first);
    return out;
}

std::span<const std::pair<std::string_view, Value>> Value::members() const {
    if (type() != Type::Dictionary) return {};
    const auto& list = node()->contents()->members;
    return {list.data, list.size};
}

void Value::clear() {
    if (type() == Type::Array) {
        Node* n = node()->contents();
        for (std::uint32_t k = 0; k < n->items.size; ++k) n->releaseSlot(n->items.data[k]);
        // The storage and its capacity stay for the next items; the slots are null by now.
        n->items.size = 0;
    } else if (type() == Type::Dictionary) {
        node()->contents()->clearMembers();
    }
}

// Copies nested containers and texts all the way down. Nothing in the copy refers to a reply's
// arena, so keeping it does not keep the reply's memory.
Value Value::deepCopy() const {
    switch (type()) {
        case Type::Null:
            return {};
        case Type::Array: {
            Value copy = array();
            copy.node()->reserveItems(static_cast<std::uint32_t>(size()));
            for (const auto& item : items())
                copy.node()->items.data[copy.node()->items.size++] = item.deepCopy();
            return copy;
        }
        case Type::Dictionary: {
            Value copy = dictionary();
            Node* n = copy.node();
            n->reserveMembers(static_cast<std::uint32_t>(size()));
            // Through setMember(), which also copies the key's text; the views in members() may
            // point into the arena.
            for (const auto& [key, value] : members()) n->setMember(key, value.deepCopy());
            return copy;
        }
        case Type::String:
            return Value(std::string(textOf(word_)));
        default: {
            Node* n = Node::make(node()->type);
            n->integer = node()->integer;
            n->boolean = node()->boolean;
            n->number = node()->number;
            return Value(n);
        }
    }
}

bool operator==(const Value& a, const Value& b) {
    // Settles two nulls as well, which have no node to look at below.
    if (a.word_ == b.word_) return true;
    const Value::Type type = a.type();
    if (type != b.type()) return false;
    // Before node() is used: either side may be a text inside a reply.
    if (type == Value::Type::String) return a.text() == b.text();
    const auto& x = *a.node();
    const auto& y = *b.node();
    switch (type) {
        case Value::Type::Null:
            return true;
        case Value::Type::Bool:
            return x.boolean == y.boolean;
        case Value::Type::Number:
            if (x.integer && y.integer) return x.number.i == y.number.i;
            // An integer and a double compare as doubles, so 1 equals 1.0, but the integer
            // 9007199254740993 also equals the double 9007199254740992.
            return a.toDouble() == b.toDouble();
        case Value::Type::String:
            return false;  // answered above
        case Value::Type::Array:
            return std::ranges::equal(a.items(), b.items());
        case Value::Type::Dictionary: {
            const auto xs = a.members();
            // With equal sizes and distinct keys, finding each of a's members in b is enough. The
            // order of the members does not matter.
            if (xs.size() != b.size()) return false;  // b's elements are made by now
            for (const auto& [key, value] : xs) {
                const std::uint32_t at = y.find(key);  // y's own: made by b.size()
                if (at >= y.members.size || value != y.members.data[at].second) return false;
            }
            return true;
        }
    }
    return false;
}

}  // namespace core
