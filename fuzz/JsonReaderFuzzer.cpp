// The JSON reader on any bytes: it must never crash, and what it reads must survive being
// written and read again (compact and pretty), and edits of its texts in place.
#include <algorithm>
#include <string>

#include "fuzz/support/FuzzTarget.h"
#include "platform/core/Json.h"
#include "platform/core/Strings.h"

namespace {

// Bytes of JSON past which the reader no longer measures a reply before making its values.
constexpr std::size_t kLargeReply = 40000;

// Containers within containers, the value's own counted.
std::size_t depth(const core::Value& v) {
    std::size_t inner = 0;
    for (const core::Value& item : v.items()) inner = std::max(inner, depth(item));
    for (const auto& member : v.members()) inner = std::max(inner, depth(member.second));
    return v.isArray() || v.isDictionary() ? inner + 1 : 0;
}

// Ends every text with "!" in place, after checking that str() and text() agree.
void editEveryText(core::Value v) {
    if (v.isString()) {
        if (v.str() != v.text()) fuzz::fail("str() and text() differ");
        v.setString(std::string(v.text()) + "!");
        return;
    }
    for (const core::Value& item : v.items()) editEveryText(item);
    for (const auto& member : v.members()) editEveryText(member.second);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const core::Value value = core::json::parse(fuzz::bytes(data, size));
    if (value.isNull()) return 0;
    if (!value.isArray() && !value.isDictionary()) fuzz::fail("a top-level scalar was read");
    if (!core::isValidUtf8(fuzz::bytes(data, size))) fuzz::fail("text that is not UTF-8 was read");
    const std::string compact = core::json::write(value);
    if (core::json::parse(compact) != value) fuzz::fail("compact writing changed the value");
    if (core::json::parse(core::json::writePretty(value)) != value)
        fuzz::fail("pretty writing changed the value");
    const core::Value copy = value.deepCopy();
    if (core::json::write(copy) != compact) fuzz::fail("a deep copy writes differently");
    // A reply this long is made without being measured first (a list of copies of the input,
    // one level deeper, within the parser's depth).
    if (depth(value) < 1000) {
        const std::string text(fuzz::bytes(data, size));
        std::string list = "[" + text;
        const std::size_t copies = kLargeReply / (size + 1) + 1;
        for (std::size_t k = 1; k < copies; ++k) list += "," + text;
        const core::Value large = core::json::parse(list + "]");
        if (large.size() != copies) fuzz::fail("a large reply lost elements");
        for (const core::Value& item : large.items()) {
            if (item != value) fuzz::fail("a large reply's element reads differently");
        }
    }
    editEveryText(value);
    editEveryText(copy);
    if (core::json::write(value) != core::json::write(copy))
        fuzz::fail("texts edited in place write differently");
    return 0;
}
