#include "platform/core/Value.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/core/Json.h"
#include "platform/core/NumberText.h"
#include "platform/core/ValueNode.h"

namespace core {

namespace {

const std::string kEmptyString;
const std::vector<Value> kEmptyItems;
const std::vector<std::pair<std::string, Value>> kEmptyMembers;

std::shared_ptr<Value::Node> makeNode(Value::Type type) {
    auto node = std::make_shared<Value::Node>();
    node->type = type;
    return node;
}

}  // namespace

// ---- DictionaryStorage

std::size_t DictionaryStorage::find(std::string_view key) const {
    if (index) {
        auto it = index->find(key);
        return it == index->end() ? Value::npos : it->second;
    }
    for (std::size_t i = 0; i < members.size(); ++i) {
        if (members[i].first == key) return i;
    }
    return Value::npos;
}

bool DictionaryStorage::replace(std::string_view key, Value& value) {
    std::size_t at = find(key);
    if (at == Value::npos) return false;
    members[at].second = std::move(value);
    return true;
}

void DictionaryStorage::append(std::string key, Value value) {
    members.emplace_back(std::move(key), std::move(value));
    if (index) {
        index->emplace(members.back().first, members.size() - 1);
    } else if (members.size() > kIndexThreshold) {
        rebuildIndex();
    }
}

void DictionaryStorage::set(std::string_view key, Value value) {
    if (!replace(key, value)) append(std::string(key), std::move(value));
}

void DictionaryStorage::set(std::string&& key, Value value) {
    if (!replace(key, value)) append(std::move(key), std::move(value));
}

void DictionaryStorage::remove(std::string_view key) {
    std::size_t at = find(key);
    if (at == Value::npos) return;
    members.erase(members.begin() + static_cast<std::ptrdiff_t>(at));
    if (index) rebuildIndex();
}

void DictionaryStorage::clear() {
    members.clear();
    index.reset();
}

void DictionaryStorage::rebuildIndex() {
    if (members.size() <= kIndexThreshold) {
        index.reset();
        return;
    }
    index = std::make_unique<Index>();
    index->reserve(members.size() * 2);
    for (std::size_t i = 0; i < members.size(); ++i) index->emplace(members[i].first, i);
}

// ---- construction

Value::Value(bool b) : node_(makeNode(Type::Bool)) {
    node_->boolean = b;
}
Value::Value(int n) : Value(static_cast<long long>(n)) {}
Value::Value(long n) : Value(static_cast<long long>(n)) {}
Value::Value(long long n) : node_(makeNode(Type::Number)) {
    node_->integer = true;
    node_->i = n;
    node_->d = static_cast<double>(n);
}
Value::Value(unsigned n) : Value(static_cast<long long>(n)) {}
Value::Value(unsigned long n) : Value(static_cast<unsigned long long>(n)) {}
Value::Value(unsigned long long n) : node_(makeNode(Type::Number)) {
    if (n <= static_cast<unsigned long long>(std::numeric_limits<long long>::max())) {
        node_->integer = true;
        node_->i = static_cast<long long>(n);
    }
    node_->d = static_cast<double>(n);
}
Value::Value(double d) : node_(makeNode(Type::Number)) {
    node_->d = d;
}
Value::Value(const char* s) {
    if (s) *this = Value(std::string_view(s));
}
Value::Value(std::string s) : node_(makeNode(Type::String)) {
    node_->data = std::move(s);
}
Value::Value(std::string_view s) : node_(makeNode(Type::String)) {
    node_->data = std::string(s);
}

Value Value::array() {
    auto node = makeNode(Type::Array);
    node->data = std::vector<Value>{};
    return Value(std::move(node));
}

Value Value::array(std::initializer_list<Value> items) {
    return array(std::vector<Value>(items));
}

Value Value::array(std::vector<Value> items) {
    auto node = makeNode(Type::Array);
    node->data = std::move(items);
    return Value(std::move(node));
}

Value Value::dictionary() {
    auto node = makeNode(Type::Dictionary);
    node->data = DictionaryStorage{};
    return Value(std::move(node));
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
            return node_->integer ? node_->i != 0 : node_->d != 0;
        case Type::String:
            return numbertext::parseBool(*node_->string(), fallback);
        default:
            return fallback;
    }
}

double Value::toDouble(double fallback) const {
    switch (type()) {
        case Type::Bool:
            return node_->boolean ? 1 : 0;
        case Type::Number:
            return node_->integer ? static_cast<double>(node_->i) : node_->d;
        case Type::String:
            return numbertext::parseDouble(*node_->string(), fallback);
        default:
            return fallback;
    }
}

long long Value::toInt(long long fallback) const {
    switch (type()) {
        case Type::Bool:
            return node_->boolean ? 1 : 0;
        case Type::Number:
            return node_->integer ? node_->i : numbertext::clampToInt(node_->d);
        case Type::String:
            return numbertext::parseInt(*node_->string(), fallback);
        default:
            return fallback;
    }
}

const std::string& Value::str() const {
    if (type() == Type::String) return *node_->string();
    return kEmptyString;
}

std::string Value::toString(std::string_view fallback) const {
    switch (type()) {
        case Type::String:
            return *node_->string();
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
            return node_->integer ? std::to_string(node_->i) : numbertext::shortestDouble(node_->d);
        case Type::String:
            return *node_->string();
        default:
            return json::write(*this);
    }
}

void Value::setString(std::string text) {
    if (type() == Type::String) *node_->string() = std::move(text);
}

// ---- containers

std::size_t Value::size() const {
    switch (type()) {
        case Type::Array:
            return node_->items()->size();
        case Type::Dictionary:
            return node_->dictionary()->members.size();
        default:
            return 0;
    }
}

Value Value::at(std::size_t index) const {
    if (type() != Type::Array) return {};
    const auto& items = *node_->items();
    return index < items.size() ? items[index] : Value();
}

void Value::append(Value item) {
    if (type() == Type::Array) node_->items()->push_back(std::move(item));
}

void Value::insert(std::size_t index, Value item) {
    if (type() != Type::Array) return;
    auto& items = *node_->items();
    if (index >= items.size()) {
        items.push_back(std::move(item));
    } else {
        items.insert(items.begin() + static_cast<std::ptrdiff_t>(index), std::move(item));
    }
}

void Value::removeAt(std::size_t index) {
    if (type() != Type::Array) return;
    auto& items = *node_->items();
    if (index < items.size()) items.erase(items.begin() + static_cast<std::ptrdiff_t>(index));
}

void Value::replaceAt(std::size_t index, Value item) {
    if (type() != Type::Array) return;
    auto& items = *node_->items();
    if (index < items.size()) items[index] = std::move(item);
}

const std::vector<Value>& Value::items() const {
    return type() == Type::Array ? *node_->items() : kEmptyItems;
}

std::size_t Value::indexOfIdentical(const Value& item) const {
    const auto& list = items();
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].isSameObject(item)) return i;
    }
    return npos;
}

Value Value::get(std::string_view key) const {
    if (type() != Type::Dictionary) return {};
    const auto* dict = node_->dictionary();
    std::size_t at = dict->find(key);
    return at == npos ? Value() : dict->members[at].second;
}

bool Value::contains(std::string_view key) const {
    return type() == Type::Dictionary && node_->dictionary()->find(key) != npos;
}

void Value::set(std::string_view key, Value value) {
    if (type() == Type::Dictionary) node_->dictionary()->set(key, std::move(value));
}

void Value::remove(std::string_view key) {
    if (type() == Type::Dictionary) node_->dictionary()->remove(key);
}

std::vector<std::string> Value::keys() const {
    std::vector<std::string> out;
    const auto& list = members();
    out.reserve(list.size());
    for (const auto& member : list) out.push_back(member.first);
    return out;
}

const std::vector<std::pair<std::string, Value>>& Value::members() const {
    return type() == Type::Dictionary ? node_->dictionary()->members : kEmptyMembers;
}

void Value::clear() {
    if (type() == Type::Array) node_->items()->clear();
    if (type() == Type::Dictionary) node_->dictionary()->clear();
}

Value Value::deepCopy() const {
    switch (type()) {
        case Type::Null:
            return {};
        case Type::Array: {
            std::vector<Value> copy;
            copy.reserve(node_->items()->size());
            for (const auto& item : *node_->items()) copy.push_back(item.deepCopy());
            return array(std::move(copy));
        }
        case Type::Dictionary: {
            Value copy = dictionary();
            auto* dict = copy.node_->dictionary();
            dict->members.reserve(size());
            for (const auto& [key, value] : node_->dictionary()->members) {
                dict->members.emplace_back(key, value.deepCopy());
            }
            dict->rebuildIndex();
            return copy;
        }
        case Type::String:
            return Value(str());
        default: {
            auto node = makeNode(node_->type);
            node->integer = node_->integer;
            node->boolean = node_->boolean;
            node->i = node_->i;
            node->d = node_->d;
            return Value(std::move(node));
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
            if (x.integer && y.integer) return x.i == y.i;
            return a.toDouble() == b.toDouble();
        case Value::Type::String:
            return std::get<std::string>(x.data) == std::get<std::string>(y.data);
        case Value::Type::Array:
            return a.items() == b.items();
        case Value::Type::Dictionary: {
            const auto& xs = a.members();
            if (xs.size() != b.size()) return false;
            for (const auto& [key, value] : xs) {
                if (!b.contains(key) || value != b.get(key)) return false;
            }
            return true;
        }
    }
    return false;
}

}  // namespace core
