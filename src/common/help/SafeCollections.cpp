#include "src/common/help/SafeCollections.h"

namespace help {

void setString1(core::Value target, const core::Value& text) {
    if (text.isString()) target.setString(text.str());
}

void addObject1(core::Value array, const core::Value& object) {
    if (!object.isNull()) array.append(object);
}

void setObject1(core::Value dictionary, const core::Value& object, const core::Value& key) {
    if (object.isNull()) return;
    if (key.isString()) {
        dictionary.set(key.str(), object);
    } else if (key.isNumber()) {
        dictionary.set(key.description(), object);
    }
}

void setDictionary1(core::Value dictionary, const core::Value& other) {
    if (other.isNull()) {
        dictionary.clear();
        return;
    }
    if (!other.isDictionary() || other.isSameObject(dictionary)) return;
    dictionary.clear();
    for (const auto& [key, member] : other.members()) dictionary.set(key, member);
}

}  // namespace help
