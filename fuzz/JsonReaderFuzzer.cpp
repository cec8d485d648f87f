// The JSON reader on any bytes: it must never crash, and what it reads must survive being
// written and read again (compact and pretty).
#include "fuzz/support/FuzzTarget.h"
#include "platform/core/Json.h"
#include "platform/core/Strings.h"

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
    if (core::json::write(value.deepCopy()) != compact) fuzz::fail("a deep copy writes differently");
    return 0;
}
