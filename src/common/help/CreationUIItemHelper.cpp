/*
 * Small helpers for reading loosely typed replies: a test for missing text, an array lookup that
 * answers null instead of failing, and a recursive copy of containers.
 */
#include "src/common/help/CreationUIItemHelper.h"

#include "platform/core/Log.h"

bool isEmptyString(const core::Value& value) {
    if (!value.isString()) return true;
    const std::string& text = value.str();
    return text.empty() || text == "<null>";
}

core::Value objectAtIndexSafe(const core::Value& array, std::size_t index) {
    // The type is tested before the size, so each mistake gets its own log text.
    if (!array.isArray()) {
        core::debugLog("Type getObject error");
        return {};
    }
    if (index >= array.size()) {
        core::debugLog("NSMutableArray getObject error");
        return {};
    }
    return array.at(index);
}

core::Value mutableDeepCopy(const core::Value& value) {
    if (value.isArray()) {
        core::Value copy = core::Value::array();
        // Recursion gives nested arrays and dictionaries new containers too; it ends at the
        // scalars.
        for (const auto& item : value.items()) copy.append(mutableDeepCopy(item));
        return copy;
    }
    if (value.isDictionary()) {
        core::Value copy = core::Value::dictionary();
        for (const auto& [key, member] : value.members()) copy.set(key, mutableDeepCopy(member));
        return copy;
    }
    return value;
}
