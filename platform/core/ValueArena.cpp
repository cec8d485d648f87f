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

[[gnu::always_inline]] inline std::size_t slotBytes(char bracket, std::uint32_t count) {
    return roundUp(bracket == '[' ? sizeof(Value) * count : Node::memberBytes(count));
}

// The last few distinct key orders of a reply's dictionaries with their tables: the rows of a
// list (and the records nested in them) mostly repeat one, and then share its table.
class RecentKeyOrders {
  public:
    // The most recent dictionary of `count` distinct keys, whose keys a new dictionary of that
    // many members may repeat (checked as its members come, while their keys are at hand). A
    // dictionary whose keys were edited meanwhile (its members moved to the heap) is no model.
    const Node* likely(std::uint32_t count) const {
        for (std::size_t k = 0; k < recent_.size(); ++k) {
            const Node* other = recent_[(next_ + recent_.size() - 1 - k) % recent_.size()];
            if (other && !other->ownsStorage && other->members.size == count) return other;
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
            if (other && !other->ownsStorage && other->members.capacity == m.capacity &&
                other->members.size == m.size && sameKeys(*other, dictionary)) {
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

// Makes the values on the tape, in document order, into the arena's memory: a container's
// elements are made in a loop of their own, nested containers by recursion (the parser limits
// the depth), or, given a count of unmade containers, as unmade nodes to be filled later.
class Builder {
  public:
    Builder(const Tape& tape, std::uint32_t end, ValueArena* arena, ArenaMemory& memory,
            RecentKeyOrders& keyOrders, std::uint32_t* unmade = nullptr)
        : tape_(tape),
          end_(end),
          arena_(arena),
          reply_(arena->number()),
          memory_(memory),
          keyOrders_(keyOrders),
          unmade_(unmade) {}

    // The handle of the value at `at`, with `at` moved past it.
    std::uintptr_t value(std::uint32_t& at) { return value(tape_.words, at); }

    // Makes the elements of the container whose bracket is at `at`.
    void fill(Node& container, std::uint32_t at) {
        const std::uint64_t word = tape_.words[at];
        const std::uint32_t count = tape_.count(at);
        const std::size_t bytes = slotBytes(typeOf(word), count);
        if (!memory_.fits(bytes)) [[unlikely]]
            grow(at, bytes);
        unsigned char* slots = memory_.takeSlots(bytes);
        const auto close = static_cast<std::uint32_t>(word) - 1;  // the closing bracket
        if (container.type == Value::Type::Array) {
            container.items = {reinterpret_cast<Value*>(slots), 0, count};
            fillArray(container, at + 1, close);
        } else {
            container.members = {count ? reinterpret_cast<Node::Member*>(slots + sizeof(void*)) : nullptr, 0,
                                 count};
            fillDictionary(container, at + 1, close);
        }
    }

    // Where an unmade container's bracket is.
    static std::uint32_t unmadeAt(const Node& container) {
        return container.type == Value::Type::Array ? container.items.capacity : container.members.capacity;
    }

  private:
    // The tape's words come as an argument, so that a loop keeps them at hand while it writes.
    std::uintptr_t value(const std::uint64_t* words, std::uint32_t& at) {
        const std::uint64_t word = words[at];
        if (typeOf(word) == '"') [[likely]] {  // most of a reply, made without a call
            ++at;
            return ValueCount::textWord(reply_, static_cast<std::uint32_t>(word & kPayload));
        }
        const Made made = other(at);
        at = made.next;
        return made.handle;
    }

    struct Made {
        std::uintptr_t handle;
        std::uint32_t next;  // where the value after it starts
    };

    [[gnu::noinline]] Made other(std::uint32_t at) {
        const std::uint64_t word = tape_.words[at];
        Node* n = nullptr;
        switch (typeOf(word)) {
            case '[':
            case '{': {
                n = newNode(typeOf(word) == '[' ? Value::Type::Array : Value::Type::Dictionary, at);
                if (unmade_) {
                    // Its elements wait on the tape: data null, size 0, the bracket's place.
                    if (n->type == Value::Type::Array) {
                        n->items = {nullptr, 0, at};
                    } else {
                        n->members = {nullptr, 0, at};
                    }
                    n->unmade.store(true, std::memory_order_relaxed);
                    ++*unmade_;
                } else {
                    fill(*n, at);
                }
                at = static_cast<std::uint32_t>(word);  // the word after the closing bracket
                break;
            }
            case 'l':
                n = newNode(Value::Type::Number, at);
                n->integer = true;
                std::memcpy(&n->number.i, &tape_.words[at + 1], sizeof n->number.i);
                at += 2;
                break;
            case 'u': {
                // Above the largest signed integer: kept as a double, as Value(unsigned long long) does.
                std::uint64_t u;
                std::memcpy(&u, &tape_.words[at + 1], sizeof u);
                n = newNode(Value::Type::Number, at);
                n->number.d = static_cast<double>(u);
                at += 2;
                break;
            }
            case 'd':
                n = newNode(Value::Type::Number, at);
                std::memcpy(&n->number.d, &tape_.words[at + 1], sizeof n->number.d);
                at += 2;
                break;
            case 't':
            case 'f':
                n = newNode(Value::Type::Bool, at);
                n->boolean = typeOf(word) == 't';
                ++at;
                break;
            default:  // null (a text is value()'s)
                ++at;
                break;
        }
        return {reinterpret_cast<std::uintptr_t>(n), at};
    }

    Node* newNode(Value::Type type, std::uint32_t at) {
        if (!memory_.fits(sizeof(Node))) [[unlikely]]
            grow(at, sizeof(Node));
        Node* n = new (memory_.takeNode()) Node(type);
        n->arena = arena_;
        return n;
    }

    // A reply takes another block when one runs short: enough for the rest of the tape at the
    // rate so far, and a little more (a reply made piecemeal has used less than its place on
    // the tape says, so it takes a smaller block).
    [[gnu::noinline]] void grow(std::uint32_t at, std::size_t bytes) {
        const double rate = static_cast<double>(memory_.taken()) / at;
        const auto rest = static_cast<std::size_t>(rate * (end_ - at) * 1.125);
        memory_.addBlock(std::max(bytes + rest, unmade_ ? kSmallestLaterBlock : kSmallestBlock));
    }

    // The slots hold no count: their values are the arena's.
    void fillArray(Node& array, std::uint32_t at, std::uint32_t close) {
        const std::uint64_t* const words = tape_.words;
        Value* items = array.items.data;
        std::uint32_t size = 0;
        while (at < close) ValueCount::put(*new (&items[size++]) Value(), value(words, at));
        array.items.size = size;
    }

    // Members come as a key and a value. Their keys are checked against those of the last
    // dictionary with as many keys as they come; repeated keys are found when all are in.
    void fillDictionary(Node& dictionary, std::uint32_t at, std::uint32_t close) {
        const Tape tape = tape_;
        Node::Member* members = dictionary.members.data;
        const Node* model = keyOrders_.likely(dictionary.members.capacity);
        std::uint32_t size = 0;
        while (at < close) {
            const std::string_view key = tape.textAt(at++);
            if (model && !sameKey(model->members.data[size].first, key)) model = nullptr;
            const std::uintptr_t v = value(tape.words, at);
            auto* member = new (&members[size++]) Node::Member(key, nullptr);
            ValueCount::put(member->second, v);
        }
        dictionary.members.size = size;
        keyOrders_.index(dictionary, model);
    }

    static constexpr std::size_t kSmallestBlock = 4096;
    static constexpr std::size_t kSmallestLaterBlock = 1024;

    const Tape& tape_;
    const std::uint32_t end_;
    ValueArena* const arena_;
    const std::uint32_t reply_;
    ArenaMemory& memory_;
    RecentKeyOrders& keyOrders_;
    std::uint32_t* const unmade_;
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

std::uint32_t ReplyNumbers::take(ValueArena* arena, const char* texts) {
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
        if (number >= (1u << kChunkBits) && !chunk.load(std::memory_order_relaxed))
            chunk.store(new Reply[std::size_t(1) << kChunkBits](), std::memory_order_relaxed);
    }
    // Whoever is handed one of the reply's values is handed this too.
    place(number).arena.store(arena, std::memory_order_relaxed);
    place(number).texts.store(texts, std::memory_order_relaxed);
    return number;
}

void ReplyNumbers::giveBack(std::uint32_t number) {
    NumbersInUse& numbers = numbersInUse();
    std::lock_guard lock(numbers.mutex);
    place(number).arena.store(nullptr, std::memory_order_relaxed);
    place(number).texts.store(nullptr, std::memory_order_relaxed);
    numbers.givenBack.push_back(number);
}

void ArenaMemory::addBlock(std::size_t bytes) {
    takenBefore_ = taken();
    Piece* piece = &first_;
    if (start_) {
        current().nodes = back_;
        piece = &more_.emplace_back();
    }
    piece->block = RecycledMemory::Block(bytes);
    start(*piece, piece->block.data(), piece->block.capacity());
}

void ArenaMemory::startIn(unsigned char* memory, std::size_t bytes) {
    start(first_, memory, bytes);
}

void ArenaMemory::start(Piece& piece, unsigned char* memory, std::size_t bytes) {
    start_ = front_ = memory;
    // Nodes are taken from an end aligned for them, slots in multiples of that alignment.
    end_ = back_ = piece.end = start_ + (bytes & ~(alignof(Value::Node) - 1));
}

ValueArena::~ValueArena() {
    // The slots being let go find their arena by its number: it goes last.
    if (holdsHeap_.load(std::memory_order_relaxed)) {
        memory_.forEachNode([](Node& node) {
            if (node.holdsAnything()) node.destroyContents();
        });
    }
    if (hasNumber_) ReplyNumbers::giveBack(number_);
}

std::string_view ValueArena::bytes(std::uint32_t place) const {
    std::uint32_t length;
    std::memcpy(&length, texts_ + place, sizeof length);
    return {texts_ + place + sizeof length, length & ~kReplaced};
}

std::string_view ValueArena::replacedText(std::uint32_t place) const {
    std::lock_guard lock(mutex_);
    return owned_.at(place);
}

// A reply's text becomes a std::string the first time somebody wants one, and stays that one
// (setText changes it in place).
const std::string& ValueArena::ownedText(std::uint32_t place) {
    std::lock_guard lock(mutex_);
    auto [at, made] = owned_.try_emplace(place);
    if (made) at->second = bytes(place);
    return at->second;
}

void ValueArena::setText(std::uint32_t place, std::string text) {
    {
        std::lock_guard lock(mutex_);
        owned_[place] = std::move(text);
    }
    std::uint32_t length;
    std::memcpy(&length, texts_ + place, sizeof length);
    length |= kReplaced;
    std::memcpy(texts_ + place, &length, sizeof length);
}

namespace {

// The place of the last text word from `from` up to `close`, nested ones included (0 when
// none): every word is looked at. A number's second word is its bits, whatever they look like.
std::uint32_t lastTextWalking(const Tape& tape, std::uint32_t from, std::uint32_t close) {
    std::uint32_t last = 0;
    for (std::uint32_t at = from; at < close;) {
        const char type = typeOf(tape.words[at]);
        if (type == '"') last = at;
        at += type == 'l' || type == 'u' || type == 'd' ? 2 : 1;
    }
    return last;
}

// The same inside the container at `open`, stepping over its nested containers: only those
// after its last text of its own are looked into, the latest first (a dictionary has at most
// one, its last value; a list of rows finds it in its last row).
std::uint32_t lastTextIn(const Tape& tape, std::uint32_t open) {
    const std::uint32_t close = tape.after(open) - 1;
    std::uint32_t last = 0;
    std::array<std::uint32_t, 4> latest{};  // containers after `last`, the newest at seen - 1
    std::uint32_t seen = 0;
    for (std::uint32_t at = open + 1; at < close;) {
        const char type = typeOf(tape.words[at]);
        if (type == '"') {
            last = at;
            seen = 0;
        } else if (type == '[' || type == '{') {
            latest[seen++ % latest.size()] = at;
        }
        at = tape.after(at);
    }
    for (std::uint32_t k = 0; k < std::min<std::uint32_t>(seen, latest.size()); ++k) {
        if (const std::uint32_t found = lastTextIn(tape, latest[(seen - 1 - k) % latest.size()]))
            return found;
    }
    // More containers came after it than were kept: the rest of them are walked.
    if (seen > latest.size()) {
        if (const std::uint32_t found = lastTextWalking(tape, last ? last + 1 : open + 1, close))
            return found;
    }
    return last;
}

// Where a small reply's texts end: after the last one (texts are written in document order).
std::size_t textsEnd(const Tape& tape) {
    const std::uint32_t last = lastTextIn(tape, 1);
    if (!last) return 0;
    return tape.textOffset(last) + sizeof(std::uint32_t) + tape.textAt(last).size() + 1;
}

// Bytes a tape word is taken to need before it is made: a member is two words and 24 bytes,
// its dictionary's node and table a little more.
constexpr std::size_t kBytesPerWord = 16;

}  // namespace

// A small reply's copy of its tape, in its block, for the containers still unmade, with the
// key orders its rows were made in so far.
struct ValueArena::Unmade {
    const std::uint64_t* words = nullptr;
    std::uint32_t end = 0;
    std::uint32_t containers = 0;
    RecentKeyOrders keyOrders;
};

namespace {

constexpr std::size_t roundUp16(std::size_t bytes) {
    return (bytes + 15) & ~std::size_t(15);
}

}  // namespace

// A small reply's block: the arena, its Unmade, then the texts (which the parser writes here),
// the tape and the nodes once the reply's measures are known.
std::size_t ValueArena::smallHeader() {
    return roundUp16(sizeof(ValueArena)) + roundUp16(sizeof(Unmade));
}

ValueArena::TextRoom::TextRoom(std::size_t bytes) {
    if (smallHeader() + bytes >= RecycledMemory::kSmallestKept) {
        large_ = RecycledMemory::Block(bytes);
        return;
    }
    // Room for the tape and the nodes too, as replies mostly need (about as much again as
    // their texts): the block is then cut to the measure rather than moved.
    small_ = static_cast<unsigned char*>(std::malloc(smallHeader() + 2 * bytes));
}

unsigned char* ValueArena::TextRoom::texts() const {
    return small_ ? small_ + smallHeader() : large_.data();
}

ValueArena::ValueArena() = default;

void ValueArena::destroy(ValueArena* arena) {
    if (!arena->startsItsBlock_) {
        delete arena;
        return;
    }
    arena->~ValueArena();
    std::free(arena);
}

Value ValueArena::build(const std::uint64_t* words, TextRoom room) {
    // The first root word names the word after the last one, itself a root word.
    const std::uint32_t end = static_cast<std::uint32_t>(words[0] & kPayload) - 1;
    Tape tape{words, reinterpret_cast<const char*>(room.texts())};
    auto destroy = [](ValueArena* arena) { ValueArena::destroy(arena); };
    std::unique_ptr<ValueArena, decltype(destroy)> owner(nullptr, destroy);
    const std::size_t nodeBytes = std::size_t(end) * kBytesPerWord;

    RecentKeyOrders wholeReply;
    RecentKeyOrders* keyOrders = &wholeReply;
    std::uint32_t* unmade = nullptr;
    if (room.small_) {
        // A small reply becomes one block, cut to its texts, tape and nodes: its tape stays for
        // the containers made later, as long as the reply.
        const std::size_t textBytes = textsEnd(tape);
        const std::size_t tapeAt = smallHeader() + roundUp16(textBytes);
        const std::size_t tapeBytes = (std::size_t(end) + 1) * sizeof(std::uint64_t);
        const std::size_t blockBytes = tapeAt + tapeBytes + nodeBytes;
        auto* block = static_cast<unsigned char*>(std::realloc(room.small_, blockBytes));
        if (!block) throw std::bad_alloc();
        room.small_ = nullptr;
        owner.reset(new (block) ValueArena);
        ValueArena* arena = owner.get();
        arena->startsItsBlock_ = true;
        arena->texts_ = reinterpret_cast<char*>(block + smallHeader());
        arena->textBytes_ = textBytes;
        auto* kept = new (block + roundUp16(sizeof(ValueArena))) Unmade;
        std::memcpy(block + tapeAt, words, tapeBytes);
        kept->words = reinterpret_cast<const std::uint64_t*>(block + tapeAt);
        kept->end = end;
        arena->unmade_ = kept;
        arena->memory_.startIn(block + tapeAt + tapeBytes, nodeBytes);
        tape = {kept->words, arena->texts_};
        keyOrders = &kept->keyOrders;
        unmade = &kept->containers;
    } else {
        // A large one, whose texts' block is kept whole anyway, is made at once.
        // A text's handle holds its place in 32 bits and setText marks the top bit of its
        // length; the reader refuses replies large enough to come near either.
        if (room.large_.capacity() >= kReplaced) return {};
        owner.reset(new ValueArena);
        ValueArena* arena = owner.get();
        arena->memory_.addBlock(nodeBytes);
        arena->textMemory_ = std::move(room.large_);
        arena->texts_ = reinterpret_cast<char*>(arena->textMemory_.data());
        arena->textBytes_ = arena->textMemory_.capacity();
    }
    ValueArena* arena = owner.get();
    arena->number_ = ReplyNumbers::take(arena, arena->texts_);
    arena->hasNumber_ = true;

    Builder builder(tape, end, arena, arena->memory_, *keyOrders, unmade);
    std::uint32_t at = 1;
    const std::uintptr_t root = builder.value(at);
    if (!root) return {};
    arena->retain();
    owner.release();
    return ValueCount::wrap(root);
}

void ValueArena::makeContents(Node& container) {
    std::lock_guard lock(mutex_);
    if (!container.unmade.load(std::memory_order_relaxed)) return;  // another thread made them
    Unmade& kept = *unmade_;
    const Tape tape{kept.words, texts_};
    Builder builder(tape, kept.end, this, memory_, kept.keyOrders, &kept.containers);
    builder.fill(container, Builder::unmadeAt(container));
    container.unmade.store(false, std::memory_order_release);
    if (--kept.containers == 0) unmade_ = nullptr;  // every container made
}

}  // namespace core
