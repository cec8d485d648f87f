#pragma once

#include <string>

namespace media {

// What a movie file holds, read with FFmpeg.
struct MovieInfo {
    bool readable = false;  // a media file with a video stream that can be decoded
    double duration = -1;   // seconds; negative when the file does not say
    int width = 0;          // pixels as shown, the rotation applied
    int height = 0;
    int rotation = 0;  // clockwise degrees the picture is turned when shown
    bool hasAudio = false;
    std::string error;  // why it is not readable

    bool hasDuration() const { return duration >= 0; }
    // Whole seconds, as a length check counts them (60.9 s is 60).
    long wholeSeconds() const { return hasDuration() ? long(duration) : -1; }

    static MovieInfo read(const std::string& path);
};

}  // namespace media
