#pragma once

#include <string>

// Media files the tests make for themselves with the FFmpeg libraries: movies of a given
// length, tones, damaged files, and a look inside what the code under test wrote.
namespace testmedia {

struct MovieSpec {
    double seconds = 5;
    int width = 160;
    int height = 120;
    int fps = 15;
    bool withAudio = true;
};

// An MPEG-4 movie (H.264, AAC) of moving colour bars and a tone; false (and why) on failure.
bool writeMovie(const std::string& path, const MovieSpec& spec, std::string* error = nullptr);
// A mono 16-bit WAV file of a tone that swells and fades, so a level meter sees it.
bool writeTone(const std::string& path, double seconds, int sampleRate = 22050, double frequency = 440);
// A file named like a movie whose bytes are not one (an MPEG-4 box header, then noise).
bool writeCorruptMovie(const std::string& path);

struct MediaFacts {
    bool readable = false;
    std::string container;   // FFmpeg's name of the format ("mov,mp4,m4a,3gp,3g2,mj2")
    double duration = -1;    // seconds
    std::string videoCodec;  // "h264", empty without video
    int width = 0;
    int height = 0;
    std::string audioCodec;  // "aac", empty without sound
    int audioChannels = 0;
    double audioDuration = -1;    // seconds of the sound stream
    bool moovBeforeMdat = false;  // the index comes first (fast start)
};
MediaFacts inspect(const std::string& path);

}  // namespace testmedia
