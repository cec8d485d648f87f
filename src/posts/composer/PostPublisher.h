#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Value.h"

// The two steps in which every composer publishes: the text is created with the composer's own
// operation, whose reply names the new item's id ("result" → "id"); then the photos and the
// movie are uploaded under that id. A create reply without an id is a failure (nothing could be
// uploaded under it), and an upload that fails deletes the item just created again, so that
// nothing stays half published and a second send makes one item, not two.
class PostPublisher {
  public:
    struct Item {
        std::string createOperation;  // "addtopic", "replynotice", ...
        core::Value form;
        std::string uploadKind;       // "type" of the upload: "6" a topic, "3" a reply to a notice, ...
        std::string deleteOperation;  // "deletetopic", "deletereply", ...
        std::string deleteKey;        // its form key of the id: "topicid", "replyid", ...
        std::string createFailure;    // told when the create is refused without a message
        // Told when the upload starts (after a create that succeeded).
        std::function<void()> uploadStarted;
    };
    enum class Outcome { Published, CreateFailed, UploadFailed };
    static constexpr const char* kUploadFailure = "上传文件失败";
    // The new item's id (when there is one) and the text to tell the user for a failure.
    using Done = std::function<void(Outcome outcome, const std::string& id, const std::string& message)>;

    // images: the photos as JPEG data in their order; movie: its bytes, empty for none.
    static void publish(const Item& item, std::vector<std::string> images, std::string movie, Done done);
};
