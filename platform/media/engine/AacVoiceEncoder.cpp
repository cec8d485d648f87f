/*
 * Turns 16-bit mono samples into AAC inside an .m4a file. Samples go from write into a queue of
 * floats, leave it in whole encoder frames and pass through the encoder into the muxer; finish
 * encodes the remainder and adds the trailer. The output pointer doubles as the open flag, and the
 * first error is kept and stops further writing. A recording that fails to open or finish, or is
 * abandoned, has its file deleted.
 */
#include "platform/media/engine/EngineParts.h"

#include <cstdio>
#include <vector>

#include "platform/media/engine/Ffmpeg.h"

namespace media::engine {

namespace {

struct Impl {
    std::string path;
    ff::Output output;
    ff::Codec encoder;
    // Owned by the output context, so it must not be used once output is reset.
    AVStream* stream = nullptr;
    ff::Fifo fifo;  // float samples waiting for a whole AAC frame
    // Timestamp of the next frame, counted in samples because the encoder's time base is one over
    // the sample rate.
    int64_t pts = 0;
    int64_t written = 0;
    std::string error;

    // Keeps only the first error, as later ones are often its consequences. Returns false so that
    // callers can return the call itself.
    bool fail(const std::string& text, int code = 0) {
        if (error.empty()) error = code ? text + ": " + ff::errorText(code) : text;
        return false;
    }

    bool encode(AVFrame* frame) {
        const std::string why = ff::encodeInto(*encoder, *stream, *output, frame);
        return why.empty() || fail(why);
    }

    bool drain(bool all) {
        const std::string why = ff::encodeQueuedAudio(*encoder, *stream, *output, *fifo, pts, all);
        return why.empty() || fail(why);
    }
};

// AAC in an MPEG-4 audio file (.m4a).
class AacVoiceEncoder : public VoiceEncoder {
  public:
    // Covers an owner that goes away without calling finish: a file lacking its trailer is not
    // left behind.
    ~AacVoiceEncoder() override {
        if (isOpen()) abandon();
    }
    bool open(const std::string& path, int sampleRate, int bitRate, std::string* error) override;
    bool write(const int16_t* samples, std::size_t count) override;
    bool finish() override;
    void abandon() override;
    bool isOpen() const override { return static_cast<bool>(d_->output); }
    // Counts samples accepted by write, including those still queued, so 24000 samples at 48000 Hz
    // give 0.5.
    double seconds() const override {
        return d_->encoder ? double(d_->written) / d_->encoder->sample_rate : 0;
    }
    const std::string& error() const override { return d_->error; }

  private:
    std::unique_ptr<Impl> d_ = std::make_unique<Impl>();
};

bool AacVoiceEncoder::open(const std::string& path, int sampleRate, int bitRate, std::string* error) {
    // A fresh Impl clears the error, counters and queue of an earlier recording, so one object can
    // record again.
    d_ = std::make_unique<Impl>();
    d_->path = path;
    auto failed = [&](const std::string& text, int code = 0) {
        d_->fail(text, code);
        if (error) *error = d_->error;
        d_->output.reset();
        std::remove(path.c_str());
        return false;
    };
    // The "ipod" muxer writes the M4A brand that players expect of a .m4a file.
    d_->output = ff::openOutput(path, "ipod", &d_->error);
    if (!d_->output) return failed(d_->error);
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!codec) return failed("no AAC encoder");
    d_->encoder.reset(avcodec_alloc_context3(codec));
    AVCodecContext& enc = *d_->encoder;
    av_channel_layout_default(&enc.ch_layout, 1);
    enc.sample_rate = sampleRate;
    enc.sample_fmt = AV_SAMPLE_FMT_FLTP;
    enc.bit_rate = bitRate;
    enc.time_base = {1, sampleRate};
    // Such containers keep the codec setup in their header instead of in the packets. The encoder
    // reads this flag when it is opened, so it has to be set before then.
    if (d_->output->oformat->flags & AVFMT_GLOBALHEADER) enc.flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    int rc = avcodec_open2(&enc, codec, nullptr);
    if (rc < 0) return failed("cannot start the AAC encoder", rc);
    d_->stream = avformat_new_stream(d_->output.get(), nullptr);
    if (!d_->stream) return failed("cannot add the sound stream");
    // Comes after avcodec_open2, which fills in the setup data that the header needs.
    avcodec_parameters_from_context(d_->stream->codecpar, &enc);
    d_->stream->time_base = enc.time_base;
    // One second is only the starting size; the queue grows when a write needs more room.
    d_->fifo.reset(av_audio_fifo_alloc(AV_SAMPLE_FMT_FLTP, 1, sampleRate));
    if (!d_->fifo) return failed("out of memory");
    rc = avformat_write_header(d_->output.get(), nullptr);
    if (rc < 0) return failed("cannot start the voice file", rc);
    return true;
}

bool AacVoiceEncoder::write(const int16_t* samples, std::size_t count) {
    if (!isOpen() || !d_->error.empty()) return false;
    std::vector<float> converted(count);
    // Maps the 16-bit range to -1 up to just below 1: -32768 becomes -1.0 and 16384 becomes 0.5.
    for (std::size_t i = 0; i < count; ++i) converted[i] = samples[i] / 32768.0f;
    void* planes[1] = {converted.data()};
    if (av_audio_fifo_write(d_->fifo.get(), planes, int(count)) < int(count))
        return d_->fail("out of memory");
    d_->written += int64_t(count);
    return d_->drain(false);
}

bool AacVoiceEncoder::finish() {
    if (!isOpen()) return false;
    // The short rest must go in before the null frame, since the encoder takes no samples after
    // it.
    bool ok = d_->error.empty() && d_->drain(true) && d_->encode(nullptr);
    if (ok) {
        const int rc = av_write_trailer(d_->output.get());
        if (rc < 0) ok = d_->fail("cannot finish the voice file", rc);
    }
    // Closed before the removal, because some systems refuse to delete an open file.
    d_->output.reset();
    if (!ok) std::remove(d_->path.c_str());
    return ok;
}

void AacVoiceEncoder::abandon() {
    if (!isOpen()) return;
    d_->output.reset();
    std::remove(d_->path.c_str());
}

}  // namespace

std::unique_ptr<VoiceEncoder> makeVoiceEncoder() {
    return std::make_unique<AacVoiceEncoder>();
}

}  // namespace media::engine
