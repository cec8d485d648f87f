#pragma once

// The pieces of the media module, one file each, put together by MediaModule.cpp.

#include "platform/media/MediaEngine.h"

namespace media::engine {

// Files, with FFmpeg.
std::optional<MonoPcm> decodeAudioFile(const std::string& path, int sampleRate, std::string* error);
double soundFileDuration(const std::string& path);
MovieInfo readMovie(const std::string& path);
QImage movieFrame(const std::string& path, double seconds, int maxLongSide);
TranscodeResult transcodeToMp4(const std::string& input, const std::string& output,
                               const TranscodeSettings& settings, const std::function<void(double)>& progress,
                               const std::atomic<bool>& cancel);
std::unique_ptr<VoiceEncoder> makeVoiceEncoder();

// Devices, with Qt Multimedia.
bool hasMicrophone();
std::unique_ptr<AudioInput> makeMicrophone();
bool hasSoundOutput();
std::unique_ptr<AudioOutput> makeSoundOutput();
std::vector<std::string> soundOutputs();
std::unique_ptr<SoundSink> makeSoundSink(const std::string& device, int sampleRate);
bool hasCamera();
std::unique_ptr<CameraDevice> makeCamera();
std::unique_ptr<MoviePlayback> makeMoviePlayback();

}  // namespace media::engine
