/*
 * Chains the create request, the upload and, after a failed upload, a delete. Each path ends in
 * one call of done, so a caller can end its waiting state there. Item, id and done are captured by
 * value, because the replies come after publish has returned.
 */
#include "src/posts/composer/PostPublisher.h"

#include <memory>

#include "platform/core/Log.h"
#include "src/common/net/netApi.h"

namespace {

// The upload under the new id; a refusal takes the item back.
void upload(const PostPublisher::Item& item, const std::string& id, std::vector<std::string> images,
            std::string movie, PostPublisher::Done done) {
    const core::Value values = core::Value::dictionary({{"type", item.uploadKind}, {"contentid", id}});
    std::vector<std::string> movies;
    if (!movie.empty()) movies.push_back(std::move(movie));
    if (item.uploadStarted) item.uploadStarted();
    netApi::updateImagesWith(values, images, movies, [item, id, done](std::shared_ptr<ZPResponse> response) {
        if (ZPResponse::succeeded(response)) {
            done(PostPublisher::Outcome::Published, id, "");
            return;
        }
        // The delete's reply is ignored and done doesn't wait for it, so the user hears of the
        // failed upload at once.
        netApi::publicRequestWithValue(core::Value::dictionary({{item.deleteKey, id}}), item.deleteOperation,
                                       0, [](std::shared_ptr<ZPResponse>) {});
        done(PostPublisher::Outcome::UploadFailed, id, PostPublisher::kUploadFailure);
    });
}

}  // namespace

void PostPublisher::publish(const Item& item, std::vector<std::string> images, std::string movie, Done done) {
    netApi::publicRequestWithValue(
        item.form, item.createOperation, 0,
        [item, images = std::move(images), movie = std::move(movie),
         done](std::shared_ptr<ZPResponse> response) {
            if (!ZPResponse::succeeded(response)) {
                done(Outcome::CreateFailed, "", ZPResponse::messageOr(response, item.createFailure));
                return;
            }
            const core::Value idValue = response->result["result"]["id"];
            // Only a string or a number counts as an id; a missing value or another type becomes
            // empty and ends as CreateFailed below.
            const std::string id = idValue.isString() || idValue.isNumber() ? idValue.toString() : "";
            if (id.empty()) {
                core::debugLog(item.createOperation + " answered without the new id");
                done(Outcome::CreateFailed, "", item.createFailure);
                return;
            }
            // A text without photos or movie is complete after the create: uploadStarted isn't
            // called and no upload is sent.
            if (images.empty() && movie.empty()) {
                done(Outcome::Published, id, "");
                return;
            }
            upload(item, id, images, movie, done);
        });
}
