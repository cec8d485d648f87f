/*
 * Replaces the contents of a shared dictionary in place.
 */
#include "src/common/help/SafeCollections.h"

namespace help {

void setDictionary1(core::Value dictionary, const core::Value& other) {
    if (other.isNull()) {
        dictionary.clear();
        return;
    }
    // A dictionary given itself must return before the clear, which would erase the members about
    // to be copied.
    if (!other.isDictionary() || other.isSameObject(dictionary)) return;
    dictionary.clear();
    for (const auto& [key, member] : other.members()) dictionary.set(key, member);
}

}  // namespace help
