/*
 * Builds the application's server calls and turns each reply body into a ZPResponse for the
 * caller's handler. The calls go through requestWithValue, which joins the form values, the action
 * type and the reply step; uploads add files and a longer time limit on top. The request builders
 * only prepare a request, while publicRequestWithValue and updateImagesWith also start it. A
 * handler must accept a null response, which stands for a failed exchange or an empty body.
 */
#include "src/common/net/netApi.h"

#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/Scheduler.h"
#include "platform/core/Strings.h"
#include "src/common/help/AppConfig.h"

namespace {

// Replies larger than this are parsed off the main thread; smaller ones take less time to
// parse than to hand over.
constexpr std::size_t kParseAwayAbove = 64 * 1024;

// Adapts a handler of parsed responses to the raw result handler ZPRequest expects. With no
// handler the body is not even parsed.
ZPRequest::ResultHandler replyStep(netApi::Handler handler) {
    return [handler = std::move(handler)](std::optional<net::ReplyBody> body) {
        if (!handler) return;
        if (!body) return handler(nullptr);
        // A body of exactly 65536 bytes is still parsed on the spot; one of 65537 goes to the
        // background queue. In that case the handler runs after this function has returned, so the
        // second job carries its own copy of it.
        if (body->size() > kParseAwayAbove) {
            // Held by pointer: the queue's jobs are copyable, the body is not.
            auto away = std::make_shared<net::ReplyBody>(std::move(*body));
            core::BackgroundQueue::run<std::shared_ptr<ZPResponse>>(
                [away] { return netApi::responseFromBody(*away); },
                [handler](std::shared_ptr<ZPResponse> response) { handler(std::move(response)); });
            return;
        }
        handler(netApi::responseFromBody(*body));
    };
}

// File names follow the position in the list: two images become image_0.png and image_1.png, both
// under the same field name.
void addImages(ZPRequest& request, const std::vector<std::string>& images, const std::string& fieldName) {
    for (std::size_t i = 0; i < images.size(); ++i) {
        request.addFile({images[i], "image_" + std::to_string(i) + ".png", "", fieldName});
    }
}

}  // namespace

std::string netApi::endpoint() {
    return AppConfig::shared().serverBaseUrl() + "/talvo/api/v2.zel";
}

// There are two kinds of unusable reply: an empty body gives null, while a body that does not
// parse to an object gives a response with empty properties. Callers that test with
// ZPResponse::succeeded get false for both.
std::shared_ptr<ZPResponse> netApi::responseFromBody(const net::ReplyBody& body) {
    if (body.empty()) return nullptr;
    // The parse checks the UTF-8 (and reads a body with room after it where it lies).
    return ZPResponse::responseWith(core::json::parse(body.text()));
}

std::shared_ptr<ZPRequest> netApi::requestWithValue(const core::Value& values, const std::string& actType,
                                                    long tag, Handler handler) {
    auto request = ZPRequest::requestWithUrl(endpoint(), values, replyStep(std::move(handler)));
    // Has to follow the caller's values: a value named "acttype", "regsource" or "keystr" is
    // replaced by the common one.
    request->setActtype(actType);
    request->setTag(tag);
    return request;
}

void netApi::publicRequestWithValue(const core::Value& values, const std::string& actType, long tag,
                                    Handler handler) {
    // The local pointer is gone when this statement ends; from then on the network client keeps
    // the started request alive.
    requestWithValue(values, actType, tag, std::move(handler))->startAsynchronous();
}

std::shared_ptr<ZPRequest> netApi::uploadRequestWith(const core::Value& values,
                                                     const std::vector<std::string>& images,
                                                     const std::vector<std::string>& videos,
                                                     Handler handler) {
    auto request = uploadRequestWith(values, images, "imageFile", "upfilelist", 0, std::move(handler));
    for (std::size_t i = 0; i < videos.size(); ++i) {
        // Empty paths are skipped but still use up their number: for an empty first path and a
        // valid second one, the only file sent is video_1.
        if (!videos[i].empty()) request->addFile({videos[i], "video_" + std::to_string(i), "", "videoFile"});
    }
    return request;
}

std::shared_ptr<ZPRequest> netApi::uploadRequestWith(const core::Value& values,
                                                     const std::vector<std::string>& images,
                                                     const std::string& fieldName, const std::string& actType,
                                                     long tag, Handler handler) {
    auto request = requestWithValue(values, actType, tag, std::move(handler));
    request->setKeepAlive(true);
    // Replaces the 60 seconds set in requestWithUrl with 600, so it has to come after the request
    // is built. The 25-second limit on silence stays in force.
    request->setTotalTimeoutSeconds(ZPRequest::kUploadTotalSeconds);
    addImages(*request, images, fieldName);
    return request;
}

void netApi::updateImagesWith(const core::Value& values, const std::vector<std::string>& images,
                              const std::vector<std::string>& videos, Handler handler) {
    uploadRequestWith(values, images, videos, std::move(handler))->startAsynchronous();
}

void netApi::updateImagesWith(const core::Value& values, const std::vector<std::string>& images,
                              const std::string& fieldName, const std::string& actType, long tag,
                              Handler handler) {
    uploadRequestWith(values, images, fieldName, actType, tag, std::move(handler))->startAsynchronous();
}
