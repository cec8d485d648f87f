#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace media {

// Sound as 16-bit mono samples at a sample rate.
struct MonoPcm {
    std::vector<int16_t> samples;
    int sampleRate = 0;
    double seconds() const { return sampleRate > 0 ? double(samples.size()) / sampleRate : 0; }
};

// The whole sound of a file (WAV, M4A, MP3, a movie's sound track...) decoded with FFmpeg and
// mixed down to mono at the rate asked for. Nothing (and why) when the file has no sound that
// can be decoded. Meant for short files such as voice messages.
std::optional<MonoPcm> decodeAudioFile(const std::string& path, int sampleRate, std::string* error = nullptr);

// The loudest sample as a level from 0 (silence) to 1 (full scale).
double peakLevel(const int16_t* samples, std::size_t count);

}  // namespace media
