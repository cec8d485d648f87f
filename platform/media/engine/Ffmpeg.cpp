/*
 * Carries out the FFmpeg steps that reading, recording and transcoding share. The openers hand a
 * raw context to its owner as soon as FFmpeg has made it, so a later failure frees it on return.
 * For encoding, encodeQueuedAudio cuts a sample queue into frames and passes them to encodeInto,
 * which moves finished packets into the muxer. These two report trouble as text, empty meaning
 * success, while the openers return null.
 */
#include "platform/media/engine/Ffmpeg.h"

extern "C" {
#include <libavutil/display.h>
}

#include <algorithm>
#include <cmath>
#include <mutex>

namespace media::ff {

// Freeing the context does not close its file, so that comes first. Formats with AVFMT_NOFILE do
// their own input and output and have no file to close here. No trailer is written; that must be
// done before the owner lets go.
void OutputDeleter::operator()(AVFormatContext* c) const {
    if (!c) return;
    if (c->pb && !(c->oformat->flags & AVFMT_NOFILE)) avio_closep(&c->pb);
    avformat_free_context(c);
}

std::string errorText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

void quietLogs() {
    // FFmpeg's own chatter would drown the app's log; its errors reach us as return codes.
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_FATAL); });
}

Input openInput(const std::string& path, std::string* error) {
    quietLogs();
    AVFormatContext* raw = nullptr;
    // On failure FFmpeg frees the context itself and leaves raw null, so the early return has
    // nothing to release.
    int rc = avformat_open_input(&raw, path.c_str(), nullptr, nullptr);
    if (rc < 0) {
        if (error) *error = "cannot open " + path + ": " + errorText(rc);
        return nullptr;
    }
    Input input(raw);
    rc = avformat_find_stream_info(input.get(), nullptr);
    if (rc < 0) {
        if (error) *error = "cannot read the streams of " + path + ": " + errorText(rc);
        return nullptr;
    }
    return input;
}

Codec openDecoder(const AVStream& stream) {
    const AVCodec* codec = avcodec_find_decoder(stream.codecpar->codec_id);
    if (!codec) return nullptr;
    Codec context(avcodec_alloc_context3(codec));
    if (!context) return nullptr;
    if (avcodec_parameters_to_context(context.get(), stream.codecpar) < 0) return nullptr;
    // Packet timestamps carry no unit of their own, so the decoder is told theirs.
    context->pkt_timebase = stream.time_base;
    context->thread_count = 0;  // as many as FFmpeg thinks fit
    if (avcodec_open2(context.get(), codec, nullptr) < 0) return nullptr;
    return context;
}

Output openOutput(const std::string& path, const char* format, std::string* error) {
    quietLogs();
    AVFormatContext* raw = nullptr;
    int rc = avformat_alloc_output_context2(&raw, nullptr, format, path.c_str());
    if (rc < 0 || !raw) {
        if (error) *error = "cannot make a " + std::string(format) + " file: " + errorText(rc);
        return nullptr;
    }
    Output output(raw);
    if (!(output->oformat->flags & AVFMT_NOFILE)) {
        rc = avio_open(&output->pb, path.c_str(), AVIO_FLAG_WRITE);
        if (rc < 0) {
            if (error) *error = "cannot write " + path + ": " + errorText(rc);
            return nullptr;
        }
    }
    return output;
}

std::string encodeInto(AVCodecContext& encoder, AVStream& stream, AVFormatContext& output, AVFrame* frame) {
    int rc = avcodec_send_frame(&encoder, frame);
    // AVERROR_EOF means the encoder was already told of the end, so ending it twice is not an
    // error.
    if (rc < 0 && rc != AVERROR_EOF) return "cannot encode: " + errorText(rc);
    Packet packet = makePacket();
    while ((rc = avcodec_receive_packet(&encoder, packet.get())) == 0) {
        // The muxer may have chosen another time base than the encoder's. With 1/48000 against
        // 1/12000, a timestamp of 1024 becomes 256.
        av_packet_rescale_ts(packet.get(), encoder.time_base, stream.time_base);
        packet->stream_index = stream.index;
        // Takes over the packet's reference and leaves it blank, ready for the next round.
        rc = av_interleaved_write_frame(&output, packet.get());
        if (rc < 0) return "cannot write: " + errorText(rc);
    }
    // EAGAIN means the encoder wants more input and EOF that it is fully drained; both are normal
    // ends of the loop.
    if (rc != AVERROR(EAGAIN) && rc != AVERROR_EOF) return "cannot encode: " + errorText(rc);
    return {};
}

std::string encodeQueuedAudio(AVCodecContext& encoder, AVStream& stream, AVFormatContext& output,
                              AVAudioFifo& fifo, int64_t& pts, bool all) {
    // A frame size of zero means the encoder accepts any length, so 1024 is used.
    const int frameSize = encoder.frame_size > 0 ? encoder.frame_size : 1024;
    // With 2500 samples and frames of 1024, two frames go out and 452 samples wait for the next
    // call, or leave as a short frame when `all` is set. Encoders with a fixed frame size accept a
    // short frame only as the last one.
    while (av_audio_fifo_size(&fifo) >= frameSize || (all && av_audio_fifo_size(&fifo) > 0)) {
        Frame frame = makeFrame();
        frame->nb_samples = std::min(frameSize, av_audio_fifo_size(&fifo));
        frame->format = encoder.sample_fmt;
        av_channel_layout_copy(&frame->ch_layout, &encoder.ch_layout);
        frame->sample_rate = encoder.sample_rate;
        if (av_frame_get_buffer(frame.get(), 0) < 0) return "out of memory";
        av_audio_fifo_read(&fifo, reinterpret_cast<void**>(frame->data), frame->nb_samples);
        frame->pts = pts;
        // Changes the caller's counter, so numbering runs on across calls: 0, 1024, 2048 and so
        // on.
        pts += frame->nb_samples;
        if (auto error = encodeInto(encoder, stream, output, frame.get()); !error.empty()) return error;
    }
    return {};
}

int streamRotation(const AVStream& stream) {
    size_t size = 0;
    const uint8_t* matrix = av_stream_get_side_data(&stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
    if (!matrix || size < 9 * sizeof(int32_t)) return 0;
    // The matrix turns counter-clockwise; pictures are shown turned the other way.
    const double angle = -av_display_rotation_get(reinterpret_cast<const int32_t*>(matrix));
    // A matrix that squashes the picture to nothing has no angle, and rounding NaN would give a
    // meaningless number.
    if (std::isnan(angle)) return 0;
    // Snaps to the nearest quarter turn: 89.6 gives 90, while -90 stays negative after the
    // remainder and becomes 270 below.
    int degrees = int(std::lround(angle / 90.0)) * 90 % 360;
    if (degrees < 0) degrees += 360;
    return degrees;
}

double seconds(int64_t ts, AVRational base) {
    // The missing marker is the lowest 64-bit value and must not enter the sum. Otherwise 45000 in
    // units of 1/90000 gives 0.5.
    if (ts == AV_NOPTS_VALUE) return -1;
    return double(ts) * av_q2d(base);
}

}  // namespace media::ff
