#pragma once

#include <string>

namespace chat {

// The content kinds of a message, numbered as the app tests them.
enum class BodyKind : int {
    None = 0,
    Text = 1,
    Image = 2,
    Video = 3,
    Location = 4,
    Voice = 5,
    File = 6,
    Command = 7
};

// Where an attachment (or its thumbnail) stands on this device, numbered as the app tests them:
// 1 is there to use; 0 and 2 are not (yet), and 2 is worth asking for again.
enum class DownloadState : int {
    Downloading = 0,
    Downloaded = 1,
    Failed = 2,
    NotStarted = 3,
};

// How a picture is sent: the service writes it again as JPEG at this quality (0 to 1).
struct ImageOptions {
    double compressionQuality = 0.6;
};

// One body of a message. Which fields mean something depends on the kind; the others stay
// empty. Paths are files on this device, remote paths the addresses the files were uploaded to.
struct MessageBody {
    BodyKind kind = BodyKind::None;

    // Text: the text as it travels (emoji as their text codes). Command: the command's action.
    std::string text;

    // Image, Video, Voice, File: the attachment.
    std::string displayName;  // "image.jpg", "video.mp4", the file's own name...
    std::string localPath;    // empty until downloaded
    std::string remotePath;   // empty until uploaded
    std::string mimeType;
    long long fileLength = 0;  // bytes
    DownloadState downloadState = DownloadState::NotStarted;
    // Image and Video: size in pixels; Video: the picture's.
    double width = 0;
    double height = 0;
    // Image and Video: a small picture to show before the attachment is there.
    std::string thumbnailLocalPath;
    std::string thumbnailRemotePath;
    double thumbnailWidth = 0;
    double thumbnailHeight = 0;
    DownloadState thumbnailDownloadState = DownloadState::NotStarted;
    // Voice and Video: length in whole seconds.
    int duration = 0;

    // Location, in degrees, and the address the sender's screen found.
    double latitude = 0;
    double longitude = 0;
    std::string address;

    // Bodies to send. The service copies the files it is given into the account's own folder
    // before it answers, so the caller may delete them afterwards.
    static MessageBody makeText(std::string text);
    // A picture file in any format the platform reads; sent as JPEG at the options' quality
    // under the display name, with a thumbnail the service makes.
    static MessageBody makeImage(std::string path, std::string displayName = "image.jpg",
                                 ImageOptions options = {});
    // A movie (MPEG-4) with its length, its picture size and a thumbnail picture file (the
    // media layer makes both; the thumbnail may be empty).
    static MessageBody makeVideo(std::string path, int durationSeconds, std::string thumbnailPath = {},
                                 std::string displayName = "video.mp4");
    // A voice recording (AAC in .m4a) with its length.
    static MessageBody makeVoice(std::string path, int durationSeconds,
                                 std::string displayName = "audio.m4a");
    static MessageBody makeLocation(double latitude, double longitude, std::string address);
    static MessageBody makeFile(std::string path, std::string displayName);
    static MessageBody makeCommand(std::string action);

    // The picture quality asked for by makeImage (not stored, not sent).
    double compressionQuality = 1.0;

    bool hasAttachment() const {
        return kind == BodyKind::Image || kind == BodyKind::Video || kind == BodyKind::Voice ||
               kind == BodyKind::File;
    }
    bool hasThumbnail() const { return kind == BodyKind::Image || kind == BodyKind::Video; }
};

}  // namespace chat
