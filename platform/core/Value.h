#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace core {

// A dynamic value as the server and the stored state hold them: null, bool, number, string,
// array or dictionary.
//
// Copying a Value shares it: both copies name the same object, so an edit through one is seen
// through the other (a list row edited by a detail screen, a count text raised in place, a
// reload flag two screens hold). deepCopy() gives an independent copy of containers at every
// depth. Null is the empty handle; a missing dictionary member or array index reads as null.
//
// Dictionaries keep their keys in insertion order; setting an existing key replaces its value
// in place.
//
// A value read from JSON lives with the rest of its reply in one block of memory that goes
// when the last value into it goes; texts and keys are kept as bytes there, and a text becomes
// a std::string only when str() asks for one (text() never does). Reading a value from several
// threads is safe; editing it while another thread reads it is not.
class Value {
  public:
    enum class Type : std::uint8_t { Null, Bool, Number, String, Array, Dictionary };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(const Value& other);
    Value(Value&& other) noexcept : word_(other.word_) { other.word_ = 0; }
    Value& operator=(const Value& other);
    Value& operator=(Value&& other) noexcept;
    ~Value();
    Value(bool b);
    Value(int n);
    Value(long n);
    Value(long long n);
    Value(unsigned n);
    Value(unsigned long n);
    Value(unsigned long long n);
    Value(double d);
    Value(const char* s);
    Value(std::string s);
    Value(std::string_view s);

    static Value array();
    static Value array(std::initializer_list<Value> items);
    static Value array(std::vector<Value> items);
    static Value array(std::span<const Value> items);
    static Value dictionary();
    static Value dictionary(std::initializer_list<std::pair<std::string, Value>> members);

    Type type() const;
    bool isNull() const { return !word_; }
    bool isBool() const { return type() == Type::Bool; }
    bool isNumber() const { return type() == Type::Number; }
    bool isString() const { return type() == Type::String; }
    bool isArray() const { return type() == Type::Array; }
    bool isDictionary() const { return type() == Type::Dictionary; }
    // A number that was written without fraction or exponent (or built from an integer).
    bool isInteger() const;

    // Scalars. Booleans read as 1/0, numbers as themselves, and a string by its leading number
    // the way the app read "200" or " 12" out of server texts ("true"/"yes" and "false"/"no" also
    // read as booleans). Anything else (null, containers, a text that is not a number) answers
    // the fallback.
    bool toBool(bool fallback = false) const;
    double toDouble(double fallback = 0) const;
    long long toInt(long long fallback = 0) const;
    // The string's text; the empty text for anything that is not a string.
    const std::string& str() const;
    // The same without making a std::string of it; valid while the value lives unchanged.
    std::string_view text() const;
    // The string's text, a number or boolean as description() prints it; the fallback for null
    // and containers.
    std::string toString(std::string_view fallback = {}) const;
    // How "%@" prints the value: strings as they are, numbers in decimal (booleans 1/0), null as
    // "(null)", containers as JSON.
    std::string description() const;

    // Replaces the text of a shared string in place (every holder sees it). No effect on a
    // value that is not a string.
    void setString(std::string text);

    // Arrays and dictionaries; size() is 0 for anything else.
    std::size_t size() const;
    bool empty() const { return size() == 0; }

    // Arrays. at() answers null past the end or on a non-array; edits on a non-array do nothing.
    Value at(std::size_t index) const;
    void append(Value item);
    void insert(std::size_t index, Value item);  // index past the end appends
    void removeAt(std::size_t index);
    void replaceAt(std::size_t index, Value item);
    std::span<const Value> items() const;  // empty for a non-array
    // Index of the element that is the same object as item, or npos.
    std::size_t indexOfIdentical(const Value& item) const;
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    // Dictionaries. get() answers null when absent or on a non-dictionary. set() with a null
    // value keeps the key (holding null), as a JSON null member does; remove() drops it.
    Value get(std::string_view key) const;
    Value operator[](std::string_view key) const { return get(key); }
    bool contains(std::string_view key) const;
    void set(std::string_view key, Value value);
    void remove(std::string_view key);
    std::vector<std::string> keys() const;
    // Empty for a non-dictionary. A key's text lives as long as its member.
    std::span<const std::pair<std::string_view, Value>> members() const;

    // Removes every element or member of a container, keeping its identity.
    void clear();

    // Every node copied, strings included (setString on the copy leaves the original alone).
    Value deepCopy() const;
    bool isSameObject(const Value& other) const { return word_ == other.word_; }

    // Deep equality; numbers compare by value (12 == 12.0), dictionaries regardless of order.
    friend bool operator==(const Value& a, const Value& b);
    friend bool operator!=(const Value& a, const Value& b) { return !(a == b); }

    struct Node;

  private:
    friend struct ValueCount;
    explicit Value(Node* node) : word_(reinterpret_cast<std::uintptr_t>(node)) {}
    Node* node() const { return reinterpret_cast<Node*>(word_); }
    // Null, a Node, or (low bit set) a text of a parsed reply: see ValueNode.h.
    std::uintptr_t word_ = 0;
};

}  // namespace core
