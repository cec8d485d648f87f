// A reply body as the gateway hands it to a screen: whatever the server sends, the parse gives
// nothing or a response, and a response that is not a success never claims "200".
#include "fuzz/support/FuzzTarget.h"
#include "platform/core/Json.h"
#include "src/common/net/netApi.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string body(fuzz::bytes(data, size));
    const auto response = netApi::responseFromBody(net::ReplyBody(body));
    if (!response) {
        if (!body.empty()) fuzz::fail("a body gave no response");
        return 0;
    }
    const core::Value reply = core::json::parse(body);
    if (!response->result.isNull() && !response->result.isDictionary())
        fuzz::fail("result is not the reply object");
    if (response->code == "200" && reply.get("code").str() != "200")
        fuzz::fail("a success that the reply did not say");
    if (!response->result.isNull() && response->message != reply.get("message").str())
        fuzz::fail("the message is not the reply's");
    response->deallocl();
    if (!response->code.empty() || !response->result.isNull()) fuzz::fail("deallocl left something");
    return 0;
}
