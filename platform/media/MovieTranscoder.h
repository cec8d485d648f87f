#pragma once

#include <atomic>
#include <functional>
#include <string>

namespace media {

// How a movie is made ready for sending: MPEG-4 with H.264 video and AAC audio, at a medium
// quality that keeps uploads small, the index at the front so it plays while it streams.
struct TranscodeSettings {
    double maximumDuration = 0;  // seconds kept from the start, sound included; 0 keeps all
    int maxLongSide = 640;       // the picture is scaled down to this, never up
    int crf = 26;                // x264's constant quality (lower is better and larger)
    const char* preset = "fast";
    int monoBitRate = 64000;  // AAC, by channel count
    int stereoBitRate = 96000;
};

struct TranscodeResult {
    bool ok = false;
    bool cancelled = false;
    std::string error;
};

// Converts a movie file with FFmpeg. Runs on the calling thread (a worker: it takes as long as
// the movie needs); `progress` gets fractions from 0 to 1 on that thread; `cancel` is polled
// between packets. A failed or cancelled conversion leaves no output file.
TranscodeResult transcodeToMp4(const std::string& input, const std::string& output,
                               const TranscodeSettings& settings, const std::function<void(double)>& progress,
                               const std::atomic<bool>& cancel);

}  // namespace media
