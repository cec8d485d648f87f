#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Value.h"
#include "src/common/net/ZPRequest.h"
#include "src/common/net/ZPResponse.h"

// The one door to the application server: every operation is a form post to one endpoint with
// the operation's name in "acttype". Handlers run on the main thread exactly once, with the
// parsed reply, or nullptr when there was no reply (or an empty one). A large reply is parsed
// off the main thread first.
class netApi {
  public:
    using Handler = std::function<void(std::shared_ptr<ZPResponse> response)>;

    // "http://<host>:<port>/talvo/api/v2.zel" of the configuration.
    static std::string endpoint();

    static void publicRequestWithValue(const core::Value& values, const std::string& actType, long tag,
                                       Handler handler);

    // "upfilelist" with the images as "image_<i>.png" under "imageFile" and each non-empty video as
    // "video_<i>" under "videoFile" (an empty video keeps its index).
    static void updateImagesWith(const core::Value& values, const std::vector<std::string>& images,
                                 const std::vector<std::string>& videos, Handler handler);
    // Images only, under the caller's field name and operation (the avatar upload).
    static void updateImagesWith(const core::Value& values, const std::vector<std::string>& images,
                                 const std::string& fieldName, const std::string& actType, long tag,
                                 Handler handler);

    // The requests the calls above build and start, built but not started.
    static std::shared_ptr<ZPRequest> requestWithValue(const core::Value& values, const std::string& actType,
                                                       long tag, Handler handler);
    static std::shared_ptr<ZPRequest> uploadRequestWith(const core::Value& values,
                                                        const std::vector<std::string>& images,
                                                        const std::vector<std::string>& videos,
                                                        Handler handler);
    static std::shared_ptr<ZPRequest> uploadRequestWith(const core::Value& values,
                                                        const std::vector<std::string>& images,
                                                        const std::string& fieldName,
                                                        const std::string& actType, long tag,
                                                        Handler handler);

    // The reply step: an empty body → nullptr; a body that is not UTF-8 JSON (an HTML error
    // page) → a response with every property empty; otherwise the parsed reply.
    static std::shared_ptr<ZPResponse> responseFromBody(const net::ReplyBody& body);
};
