#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace media {

class VoiceEncoder;

// Writes 16-bit mono samples as AAC into an MPEG-4 audio file (.m4a), the usual form of voice
// messages among chat clients. Main thread; encoding a voice costs little.
class VoiceFileWriter {
  public:
    VoiceFileWriter();
    ~VoiceFileWriter();

    // False (and why) when the file cannot be made.
    bool open(const std::string& path, int sampleRate, int bitRate, std::string* error);
    bool write(const int16_t* samples, std::size_t count);
    // Ends the file; false when writing failed at any point.
    bool finish();
    // Stops and removes the file.
    void abandon();
    bool isOpen() const;
    // Seconds written so far.
    double seconds() const;
    const std::string& error() const;

  private:
    std::unique_ptr<VoiceEncoder> encoder_;  // from the media module, made by the first open
    std::string error_;                      // why there is none
};

}  // namespace media
