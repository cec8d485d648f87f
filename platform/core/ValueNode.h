#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "platform/core/Value.h"

namespace core {

// Members in insertion order; a hash index is built only once a dictionary grows large, so
// the common 10-field row stays a plain vector.
struct DictionaryStorage {
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    using Index = std::unordered_map<std::string, std::size_t, Hash, std::equal_to<>>;
    static constexpr std::size_t kIndexThreshold = 24;

    std::vector<std::pair<std::string, Value>> members;
    std::unique_ptr<Index> index;

    DictionaryStorage() = default;
    DictionaryStorage(DictionaryStorage&&) noexcept = default;
    DictionaryStorage& operator=(DictionaryStorage&&) noexcept = default;

    std::size_t find(std::string_view key) const;
    void set(std::string_view key, Value value);
    void set(std::string&& key, Value value);
    // Replaces the value of an existing key; false (value untouched) when the key is new.
    bool replace(std::string_view key, Value& value);
    void append(std::string key, Value value);
    void remove(std::string_view key);
    void clear();
    // Builds the index when the dictionary is large enough to need one, drops it otherwise.
    void rebuildIndex();
};

struct Value::Node {
    Type type = Type::Null;
    bool integer = false;
    bool boolean = false;
    long long i = 0;
    double d = 0;
    std::variant<std::monostate, std::string, std::vector<Value>, DictionaryStorage> data;

    std::string* string() { return std::get_if<std::string>(&data); }
    std::vector<Value>* items() { return std::get_if<std::vector<Value>>(&data); }
    DictionaryStorage* dictionary() { return std::get_if<DictionaryStorage>(&data); }
};

// Direct node access for code in this module that builds values in bulk (the JSON reader).
struct ValueBuilder {
    static Value::Node& node(Value& v) { return *v.node_; }
};

}  // namespace core
