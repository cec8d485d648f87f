#pragma once

#include <optional>
#include <string>

#include "platform/chat/ChatError.h"
#include "platform/chat/MessageBody.h"

namespace chat {

// The files of an account's messages, in a folder of their own (owner-only): what this device
// sent, taken in when sending, and what it downloaded. Each message has a sub-folder named by
// its id, so names never collide and a message's files go with it.
class AttachmentFiles {
  public:
    static constexpr int kThumbnailSide = 200;  // the longer side, in pixels
    static constexpr int kPictureSide = 1920;   // pictures larger than this are scaled down to send

    explicit AttachmentFiles(std::string folder) : folder_(std::move(folder)) {}
    const std::string& folder() const { return folder_; }

    // Takes in the files of a body to send: a picture is written again as JPEG at the body's
    // quality (scaled to kPictureSide) with a thumbnail made from it; other files are linked
    // (copied across file systems) with their thumbnail. Fills in the length, the picture size
    // and the local paths. Error 1023 when a file cannot be read.
    std::optional<ChatError> adopt(const std::string& messageId, MessageBody& body) const;

    // Where a download of a message's file goes: a name that stays inside the folder.
    std::string pathFor(const std::string& messageId, const std::string& name, bool thumbnail) const;
    // Removes a message's files.
    void remove(const std::string& messageId) const;

    // A thumbnail of a picture file (the longer side kThumbnailSide); false when the file is
    // not a picture. Its size goes to *width and *height.
    static bool makeThumbnail(const std::string& picture, const std::string& out, double* width,
                              double* height);
    // A picture's size without decoding it; false when it is not one.
    static bool pictureSize(const std::string& path, double* width, double* height);

  private:
    std::string folderOf(const std::string& messageId) const;

    std::string folder_;
};

}  // namespace chat
