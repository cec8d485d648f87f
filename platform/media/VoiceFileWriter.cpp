/*
 * Wraps the media engine's voice encoder, which is fetched by the first open and then kept for
 * later files. Until there is one, the other calls do nothing and report false or zero.
 */
#include "platform/media/VoiceFileWriter.h"

#include "platform/media/MediaEngine.h"

namespace media {

VoiceFileWriter::VoiceFileWriter() = default;

VoiceFileWriter::~VoiceFileWriter() = default;

bool VoiceFileWriter::open(const std::string& path, int sampleRate, int bitRate, std::string* error) {
    if (!encoder_) {
        MediaEngine* engine = mediaEngine();
        if (engine) encoder_ = engine->voiceEncoder();
    }
    if (!encoder_) {
        // Kept as well as handed out, so that error() can still tell why when there is no encoder
        // to ask.
        error_ = mediaEngineError();
        if (error) *error = error_;
        return false;
    }
    return encoder_->open(path, sampleRate, bitRate, error);
}

bool VoiceFileWriter::write(const int16_t* samples, std::size_t count) {
    return encoder_ && encoder_->write(samples, count);
}

bool VoiceFileWriter::finish() {
    return encoder_ && encoder_->finish();
}

void VoiceFileWriter::abandon() {
    if (encoder_) encoder_->abandon();
}

bool VoiceFileWriter::isOpen() const {
    return encoder_ && encoder_->isOpen();
}

double VoiceFileWriter::seconds() const {
    return encoder_ ? encoder_->seconds() : 0;
}

// The reference points into the encoder or this object, so it must not outlive the writer.
const std::string& VoiceFileWriter::error() const {
    return encoder_ ? encoder_->error() : error_;
}

}  // namespace media
