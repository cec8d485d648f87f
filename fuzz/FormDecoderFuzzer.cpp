// The form-field decoder shared by the app and the servers: any bytes decode without a crash,
// to no more bytes than came in, and whatever the client encodes decodes back to itself.
#include "fuzz/support/FuzzTarget.h"
#include "platform/core/Strings.h"
#include "platform/net/FormRequest.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(fuzz::bytes(data, size));
    if (core::formUrlDecode(text).size() > text.size()) fuzz::fail("decoding grew the text");
    if (core::formUrlDecode(net::percentEncode(text)) != text)
        fuzz::fail("an encoded field did not decode to itself");
    for (char c : text) {
        const int value = core::hexDigitValue(c);
        if (value < -1 || value > 15) fuzz::fail("a hexadecimal digit out of range");
    }
    return 0;
}
