/*
 * Re-encodes a movie as H.264 and AAC in an MP4 file, within a size and length limit. One
 * Transcoder object serves one call: it opens the input, decoders, output and encoders in that
 * order, then reads packets and sends each to the picture or sound path. Pictures are scaled and
 * encoded at once, while sound is resampled and queued until it fills an encoder frame. At the end
 * the decoders are drained first, then the encoders, and then the trailer is written. Failure or
 * cancelling deletes the output.
 */
#include "platform/media/engine/EngineParts.h"

extern "C" {
#include <libavutil/opt.h>
}

#include <algorithm>
#include <cstdio>

#include "platform/media/engine/Ffmpeg.h"

namespace media::engine {

namespace {

// Even sizes (H.264 with 4:2:0 needs them), the long side at most `limit`, never enlarged.
void fitSize(int width, int height, int limit, int& outW, int& outH) {
    // For 1920x1080 and a limit of 1280 the scale is two thirds, giving 1280x720. Clearing the
    // lowest bit rounds an odd side down, 853 to 852, and the floor of 2 keeps a very thin picture
    // encodable.
    double s = 1;
    if (limit > 0 && std::max(width, height) > limit) s = double(limit) / std::max(width, height);
    outW = std::max(2, int(width * s + 0.5) & ~1);
    outH = std::max(2, int(height * s + 0.5) & ~1);
}

// Keeps the wanted rate when the encoder lists it or has no list. Otherwise 44100 is preferred,
// then the first entry: 50000 against 48000, 44100 and 32000 gives 44100. The list ends with a
// zero.
int pickSampleRate(const AVCodec* codec, int wanted) {
    if (!codec->supported_samplerates) return wanted;
    int best = 0;
    for (const int* r = codec->supported_samplerates; *r; ++r) {
        if (*r == wanted) return wanted;
        if (*r == 44100) best = 44100;
    }
    return best ? best : codec->supported_samplerates[0];
}

// Serves a single run, since its counters and done flags are never reset. It keeps references to
// the caller's arguments, so it must not outlive the call that made it.
class Transcoder {
  public:
    Transcoder(const std::string& in, const std::string& out, const TranscodeSettings& s,
               const std::function<void(double)>& progress, const std::atomic<bool>& cancel)
        : inPath_(in), outPath_(out), settings_(s), progress_(progress), cancel_(cancel) {}

    TranscodeResult run() {
        TranscodeResult result;
        result.ok = openAll() && copyAll();
        result.cancelled = cancelled_;
        result.error = error_;
        if (!result.ok) {
            // The file is closed before it is deleted, as an open file cannot be removed on some
            // systems.
            output_.reset();
            std::remove(outPath_.c_str());
            // Gives a cancelled run one fixed text, whatever error was recorded first.
            if (result.cancelled) result.error = "cancelled";
        }
        return result;
    }

  private:
    // The first reason wins, so a general message added further up cannot hide the precise one.
    // Returns false for use in a return statement.
    bool fail(const std::string& text) {
        if (error_.empty()) error_ = text;
        return false;
    }
    bool fail(const std::string& what, int code) { return fail(what + ": " + ff::errorText(code)); }

    // The order matters: the encoders take their size and rate from the decoders and a flag from
    // the output's format, and the header can be written only when the streams are in place.
    bool openAll() {
        input_ = ff::openInput(inPath_, &error_);
        if (!input_) return false;
        videoIndex_ = av_find_best_stream(input_.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        if (videoIndex_ < 0) return fail("no picture in " + inPath_);
        videoIn_ = input_->streams[videoIndex_];
        videoDecoder_ = ff::openDecoder(*videoIn_);
        if (!videoDecoder_) return fail("the pictures of " + inPath_ + " cannot be decoded");
        audioIndex_ = av_find_best_stream(input_.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
        if (audioIndex_ >= 0) {
            audioIn_ = input_->streams[audioIndex_];
            audioDecoder_ = ff::openDecoder(*audioIn_);
            // The index is what the rest of the class checks, so -1 switches off the whole sound
            // path.
            if (!audioDecoder_) audioIndex_ = -1;  // a movie whose sound cannot be read goes without
        }
        // An unknown duration is a negative marker, so this test turns it into 0 as well.
        double length = input_->duration > 0 ? double(input_->duration) / AV_TIME_BASE : 0;
        // Progress is measured against what will be written: a 90 second movie with a maximum of
        // 60 counts as 60. A movie of unknown length is measured against the maximum.
        if (settings_.maximumDuration > 0 && (length <= 0 || length > settings_.maximumDuration))
            length = settings_.maximumDuration;
        total_ = length;

        output_ = ff::openOutput(outPath_, "mp4", &error_);
        if (!output_) return false;
        if (!openVideoEncoder()) return false;
        if (audioIndex_ >= 0 && !openAudioEncoder()) return false;

        AVDictionary* options = nullptr;
        // Moves the index to the front of the file when the trailer is written, so playback can
        // start before the whole file has arrived.
        av_dict_set(&options, "movflags", "+faststart", 0);
        const int rc = avformat_write_header(output_.get(), &options);
        av_dict_free(&options);
        if (rc < 0) return fail("cannot start the movie file", rc);
        return true;
    }

    bool openVideoEncoder() {
        // libx264 comes first because the preset and crf settings are meant for it; another H.264
        // encoder is the fallback.
        const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
        if (!codec) codec = avcodec_find_encoder(AV_CODEC_ID_H264);
        if (!codec) return fail("no H.264 encoder");
        videoEncoder_.reset(avcodec_alloc_context3(codec));
        AVCodecContext& enc = *videoEncoder_;
        fitSize(videoDecoder_->width, videoDecoder_->height, settings_.maxLongSide, enc.width, enc.height);
        enc.pix_fmt = AV_PIX_FMT_YUV420P;
        // Using the input stream's time base lets picture timestamps pass to the encoder without
        // conversion.
        enc.time_base = videoIn_->time_base.num > 0 ? videoIn_->time_base : AVRational{1, 90000};
        enc.framerate = av_guess_frame_rate(input_.get(), videoIn_, nullptr);
        enc.sample_aspect_ratio = videoDecoder_->sample_aspect_ratio;
        enc.thread_count = 0;
        // Must be set before the encoder is opened: MP4 keeps the codec setup in its header, and
        // the encoder prepares it on opening.
        if (output_->oformat->flags & AVFMT_GLOBALHEADER) enc.flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        AVDictionary* options = nullptr;
        if (std::string(codec->name) == "libx264") {
            av_dict_set(&options, "preset", settings_.preset, 0);
            av_dict_set_int(&options, "crf", settings_.crf, 0);
        } else {
            // Preset and crf are not passed to other encoders, so their quality is steered by a
            // bit rate.
            enc.bit_rate = 1200000;
        }
        const int rc = avcodec_open2(&enc, codec, &options);
        av_dict_free(&options);
        if (rc < 0) return fail("cannot start the H.264 encoder", rc);
        videoOut_ = avformat_new_stream(output_.get(), nullptr);
        if (!videoOut_) return fail("cannot add the picture stream");
        // Copied only after opening, when the encoder has produced the setup data for the header.
        avcodec_parameters_from_context(videoOut_->codecpar, &enc);
        videoOut_->time_base = enc.time_base;
        // Keep how the picture is to be turned, as the camera recorded it.
        size_t size = 0;
        // The pixels are encoded unturned, so without this matrix an upright phone movie would
        // play on its side. It has to be attached before the header is written.
        if (const uint8_t* matrix = av_stream_get_side_data(videoIn_, AV_PKT_DATA_DISPLAYMATRIX, &size)) {
            if (uint8_t* copy = av_stream_new_side_data(videoOut_, AV_PKT_DATA_DISPLAYMATRIX, size))
                std::copy(matrix, matrix + size, copy);
        }
        // One picture buffer of the output size, reused for each frame that is encoded.
        scaled_ = ff::makeFrame();
        scaled_->format = enc.pix_fmt;
        scaled_->width = enc.width;
        scaled_->height = enc.height;
        if (av_frame_get_buffer(scaled_.get(), 0) < 0) return fail("out of memory");
        return true;
    }

    bool openAudioEncoder() {
        const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
        if (!codec) return fail("no AAC encoder");
        audioEncoder_.reset(avcodec_alloc_context3(codec));
        AVCodecContext& enc = *audioEncoder_;
        // Sound with more than two channels is mixed down to stereo by the resampler: 6 becomes 2,
        // while 1 stays mono.
        const int channels = std::clamp(audioDecoder_->ch_layout.nb_channels, 1, 2);
        av_channel_layout_default(&enc.ch_layout, channels);
        enc.sample_rate = pickSampleRate(codec, audioDecoder_->sample_rate);
        enc.sample_fmt = AV_SAMPLE_FMT_FLTP;
        enc.bit_rate = channels == 1 ? settings_.monoBitRate : settings_.stereoBitRate;
        enc.time_base = {1, enc.sample_rate};
        if (output_->oformat->flags & AVFMT_GLOBALHEADER) enc.flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        int rc = avcodec_open2(&enc, codec, nullptr);
        if (rc < 0) return fail("cannot start the AAC encoder", rc);
        audioOut_ = avformat_new_stream(output_.get(), nullptr);
        if (!audioOut_) return fail("cannot add the sound stream");
        avcodec_parameters_from_context(audioOut_->codecpar, &enc);
        audioOut_->time_base = enc.time_base;

        SwrContext* swr = nullptr;
        rc = swr_alloc_set_opts2(&swr, &enc.ch_layout, enc.sample_fmt, enc.sample_rate,
                                 &audioDecoder_->ch_layout, audioDecoder_->sample_fmt,
                                 audioDecoder_->sample_rate, 0, nullptr);
        // The owner takes the converter before the checks, so a failed start frees it too. When
        // creating it failed, the test of rc keeps swr_init from being reached with null.
        resampler_.reset(swr);
        if (rc < 0 || swr_init(swr) < 0) return fail("cannot convert the sound", rc);
        fifo_.reset(av_audio_fifo_alloc(enc.sample_fmt, channels, 4096));
        if (!fifo_) return fail("out of memory");
        // The maximum length in output samples: 60 seconds at 48000 Hz are 2880000. It stays 0
        // when there is no maximum, which resample reads as no limit.
        if (settings_.maximumDuration > 0)
            audioLimit_ = int64_t(settings_.maximumDuration * enc.sample_rate + 0.5);
        return true;
    }

    // Stops reading once each track has reached the maximum length, or when the input ends. One
    // track can finish earlier, after which its packets are read and dropped.
    bool copyAll() {
        ff::Packet packet = ff::makePacket();
        const bool hasAudio = audioIndex_ >= 0;
        while (!(videoDone_ && (!hasAudio || audioDone_))) {
            // Checked once per packet, so cancelling takes effect after the current packet has
            // been dealt with.
            if (cancel_.load()) {
                cancelled_ = true;
                return fail("cancelled");
            }
            const int rc = av_read_frame(input_.get(), packet.get());
            if (rc == AVERROR_EOF) break;
            if (rc < 0) break;  // a damaged tail: keep what was read
            bool ok = true;
            if (packet->stream_index == videoIndex_ && !videoDone_) {
                ok = decodeVideo(packet.get());
            } else if (hasAudio && packet->stream_index == audioIndex_ && !audioDone_) {
                ok = decodeAudio(packet.get());
            }
            // Runs for ignored packets and failures too, as a packet's data must be released
            // before the next read.
            av_packet_unref(packet.get());
            if (!ok) return false;
        }
        // Frames still held by a decoder are wanted only if the track has not reached its limit;
        // after the limit they would be too late anyway.
        if (!videoDone_ && !decodeVideo(nullptr)) return false;
        if (hasAudio && !audioDone_ && !decodeAudio(nullptr)) return false;
        // Without this check a file with no decodable picture would end as a movie with an empty
        // picture track.
        if (framesWritten_ == 0) return fail("no picture could be read from " + inPath_);
        // The encoder holds pictures back to compress them against each other; the null frame
        // makes it give up the rest.
        if (!encodeVideo(nullptr)) return false;
        // The queue's short rest goes in before the end is signalled, because the encoder takes no
        // samples afterwards.
        if (hasAudio && !(drainFifo(true) && encodeAudio(nullptr))) return false;
        const int rc = av_write_trailer(output_.get());
        if (rc < 0) return fail("cannot finish the movie file", rc);
        // Closes the file here, so it is complete on disk when run returns.
        output_.reset();
        report(1.0);
        return true;
    }

    // Decoding. A null packet drains the decoder.
    bool decodeVideo(AVPacket* packet) {
        int rc = avcodec_send_packet(videoDecoder_.get(), packet);
        if (rc < 0 && rc != AVERROR_EOF) return true;  // a damaged packet: skip it
        ff::Frame frame = ff::makeFrame();
        while ((rc = avcodec_receive_frame(videoDecoder_.get(), frame.get())) == 0) {
            const bool ok = takeVideoFrame(*frame);
            av_frame_unref(frame.get());
            if (!ok) return false;
            // What the decoder still holds lies past the limit, and copyAll sends it no more
            // packets.
            if (videoDone_) break;
        }
        return true;
    }

    bool takeVideoFrame(const AVFrame& frame) {
        int64_t ts = frame.best_effort_timestamp;
        if (ts == AV_NOPTS_VALUE) ts = lastVideoPts_ + 1;
        // Shifts the movie to start at zero: with a first timestamp of 9000, a frame at 12000 gets
        // 3000.
        if (firstVideoPts_ == AV_NOPTS_VALUE) firstVideoPts_ = ts;
        int64_t pts = ts - firstVideoPts_;
        const double t = double(pts) * av_q2d(videoIn_->time_base);
        // A frame exactly at the maximum is left out, since it would be shown after the end. The
        // margin absorbs rounding. No more pictures are taken from here on.
        if (settings_.maximumDuration > 0 && t >= settings_.maximumDuration - 1e-6) {
            videoDone_ = true;
            return true;
        }
        // The encoder needs rising timestamps, so a repeated or earlier one is moved just past its
        // predecessor: a second 100 becomes 101.
        if (pts <= lastVideoPts_) pts = lastVideoPts_ + 1;
        lastVideoPts_ = pts;
        // The frame size or pixel format can change in mid-stream. The scaler is then rebuilt for
        // the new source, while the output size stays fixed.
        if (!scaler_ || frame.width != scaleFromW_ || frame.height != scaleFromH_ ||
            frame.format != scaleFromFormat_) {
            scaler_.reset(sws_getContext(frame.width, frame.height, AVPixelFormat(frame.format),
                                         scaled_->width, scaled_->height, AV_PIX_FMT_YUV420P, SWS_BICUBIC,
                                         nullptr, nullptr, nullptr));
            if (!scaler_) return fail("cannot scale the picture");
            scaleFromW_ = frame.width;
            scaleFromH_ = frame.height;
            scaleFromFormat_ = frame.format;
        }
        // The encoder may still refer to the previous picture's buffer. This provides a separate
        // one in that case, so drawing the new picture does not alter a frame waiting to be
        // encoded.
        if (av_frame_make_writable(scaled_.get()) < 0) return fail("out of memory");
        sws_scale(scaler_.get(), frame.data, frame.linesize, 0, frame.height, scaled_->data,
                  scaled_->linesize);
        scaled_->pts = pts;
        if (!encodeVideo(scaled_.get())) return false;
        ++framesWritten_;
        report(t);
        return true;
    }

    bool decodeAudio(AVPacket* packet) {
        int rc = avcodec_send_packet(audioDecoder_.get(), packet);
        // A packet the decoder refuses is skipped, so damage costs some sound and not the whole
        // movie.
        if (rc < 0 && rc != AVERROR_EOF) return true;
        ff::Frame frame = ff::makeFrame();
        while ((rc = avcodec_receive_frame(audioDecoder_.get(), frame.get())) == 0) {
            const bool ok = resample(frame.get());
            av_frame_unref(frame.get());
            if (!ok) return false;
            // Once the limit is reached, nothing held in the decoder or the resampler is needed.
            if (audioDone_) return true;
        }
        if (!packet) return resample(nullptr);  // what the resampler still holds
        return true;
    }

    // Converts one decoded frame, or with null the resampler's remainder, then queues it up to the
    // length limit and encodes the frames that are full.
    bool resample(const AVFrame* frame) {
        AVCodecContext& enc = *audioEncoder_;
        const int inSamples = frame ? frame->nb_samples : 0;
        // Room for held and new samples at the output rate, rounded up: 1024 samples plus 16 held,
        // from 48000 to 44100 Hz, need 956.
        const int room =
            int(av_rescale_rnd(swr_get_delay(resampler_.get(), audioDecoder_->sample_rate) + inSamples,
                               enc.sample_rate, audioDecoder_->sample_rate, AV_ROUND_UP));
        if (room <= 0) return true;
        ff::Frame out = ff::makeFrame();
        out->format = enc.sample_fmt;
        out->nb_samples = room;
        av_channel_layout_copy(&out->ch_layout, &enc.ch_layout);
        out->sample_rate = enc.sample_rate;
        if (av_frame_get_buffer(out.get(), 0) < 0) return fail("out of memory");
        const int n =
            swr_convert(resampler_.get(), out->data, room,
                        frame ? const_cast<const uint8_t**>(frame->extended_data) : nullptr, inSamples);
        if (n < 0) return fail("cannot convert the sound", n);
        int keep = n;
        // Cuts the sound at the exact sample: with a limit of 2880000 and 2879500 queued, only 500
        // of 1024 new samples are kept.
        if (audioLimit_ > 0) keep = int(std::min<int64_t>(n, audioLimit_ - audioQueued_));
        if (keep > 0) {
            if (av_audio_fifo_write(fifo_.get(), reinterpret_cast<void**>(out->data), keep) < keep)
                return fail("out of memory");
            audioQueued_ += keep;
        }
        // Set before the queue is drained, which leaves less than a full frame in it; copyAll
        // encodes that rest at the end.
        if (audioLimit_ > 0 && audioQueued_ >= audioLimit_) audioDone_ = true;
        return drainFifo(false);
    }

    // Feeds the encoder whole frames from the queue (and, at the end, what is left).
    bool drainFifo(bool flush) {
        const std::string error =
            ff::encodeQueuedAudio(*audioEncoder_, *audioOut_, *output_, *fifo_, audioPts_, flush);
        return error.empty() || fail(error);
    }

    bool encodeVideo(AVFrame* frame) { return encode(*videoEncoder_, *videoOut_, frame); }
    bool encodeAudio(AVFrame* frame) { return encode(*audioEncoder_, *audioOut_, frame); }
    bool encode(AVCodecContext& encoder, AVStream& stream, AVFrame* frame) {
        const std::string error = ff::encodeInto(encoder, stream, *output_, frame);
        return error.empty() || fail(error);
    }

    void report(double seconds) {
        if (!progress_) return;
        const double fraction = total_ > 0 ? std::clamp(seconds / total_, 0.0, 1.0) : 0.0;
        // Calls back only for steps of at least one hundredth: after 0.50, a fraction of 0.505 is
        // dropped and 0.52 is passed on. A full fraction skips this test.
        if (fraction < 1.0 && fraction - reported_ < 0.01) return;
        reported_ = fraction;
        progress_(fraction);
    }

    // References, not copies: the caller's strings, settings and cancel flag must stay alive
    // through run. Another thread can set the flag meanwhile, which is why it is atomic.
    const std::string& inPath_;
    const std::string& outPath_;
    const TranscodeSettings& settings_;
    const std::function<void(double)>& progress_;
    const std::atomic<bool>& cancel_;

    ff::Input input_;
    ff::Output output_;
    int videoIndex_ = -1;
    int audioIndex_ = -1;
    // The four streams belong to the input and output contexts and must not be used after those
    // are closed.
    AVStream* videoIn_ = nullptr;
    AVStream* audioIn_ = nullptr;
    AVStream* videoOut_ = nullptr;
    AVStream* audioOut_ = nullptr;
    ff::Codec videoDecoder_;
    ff::Codec audioDecoder_;
    ff::Codec videoEncoder_;
    ff::Codec audioEncoder_;
    ff::Scaler scaler_;
    // The source shape the present scaler was built for, compared with each new frame.
    int scaleFromW_ = 0;
    int scaleFromH_ = 0;
    int scaleFromFormat_ = -1;
    ff::Frame scaled_;
    ff::Resampler resampler_;
    ff::Fifo fifo_;

    // The marker means that no picture has arrived yet; the first one sets the zero point for the
    // rest.
    int64_t firstVideoPts_ = AV_NOPTS_VALUE;
    // Starts at -1 so that a first timestamp of 0 already counts as rising.
    int64_t lastVideoPts_ = -1;
    // Counts samples handed to the encoder, while audioQueued_ counts those put into the queue;
    // the difference is what still waits there.
    int64_t audioPts_ = 0;
    int64_t audioQueued_ = 0;
    int64_t audioLimit_ = 0;
    long framesWritten_ = 0;
    bool videoDone_ = false;
    bool audioDone_ = false;
    bool cancelled_ = false;
    double total_ = 0;
    // Starts below zero so that the first report gets through even at 0.
    double reported_ = -1;
    std::string error_;
};

}  // namespace

TranscodeResult transcodeToMp4(const std::string& input, const std::string& output,
                               const TranscodeSettings& settings, const std::function<void(double)>& progress,
                               const std::atomic<bool>& cancel) {
    // The object lives only within this statement, so its references to the arguments stay valid.
    // The work runs on the caller's thread and blocks it until the movie is done.
    return Transcoder(input, output, settings, progress, cancel).run();
}

}  // namespace media::engine
