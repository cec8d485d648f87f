/*
 * Sorts captured datagrams into kinds of call traffic and measures how much of a tone Opus
 * payloads carry. analyse() passes each datagram to take(), which unwraps TURN relaying first and
 * then counts STUN and DTLS or collects RTP payloads. opusToneShare() decodes such payloads and
 * compares the tone's energy with the whole. plainOpusPayloads() makes the opposite side: an
 * unencrypted tone in RTP packets, which analyse() can take in as datagrams.
 */
#include "tests/support/calls/MediaTraffic.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
}

#include <cmath>
#include <cstdint>
#include <memory>

namespace testcalls {

namespace {

// Through unsigned char, since a plain char of 128 or more may be negative and would fail the
// range checks.
unsigned byteAt(const std::string& data, std::size_t at) {
    return static_cast<unsigned char>(data[at]);
}

unsigned word16(const std::string& data, std::size_t at) {
    return byteAt(data, at) << 8 | byteAt(data, at + 1);
}

// The datagram inside a TURN channel-data message or a Send/Data indication; "" when the
// datagram is neither.
std::string unwrapTurn(const std::string& data) {
    const unsigned first = data.empty() ? 0 : byteAt(data, 0);
    // Channel data starts with a channel number and a length, two bytes each. Padding after the
    // stated length is left out.
    if (first >= 64 && first <= 79 && data.size() >= 4) {
        const unsigned length = word16(data, 2);
        return data.size() >= 4 + length ? data.substr(4, length) : "";
    }
    if (first <= 3 && data.size() >= 20) {
        const unsigned type = word16(data, 0);
        // 0x0016 is a Send indication and 0x0017 a Data indication; their attributes follow a
        // 20-byte header.
        if (type != 0x0016 && type != 0x0017) return "";
        for (std::size_t at = 20; at + 4 <= data.size();) {
            const unsigned attribute = word16(data, at);
            const unsigned length = word16(data, at + 2);
            if (at + 4 + length > data.size()) break;
            if (attribute == 0x0013) return data.substr(at + 4, length);
            // Attributes are padded to a multiple of 4: one of length 5 takes 4 + 8 = 12 bytes.
            at += 4 + ((length + 3) & ~3u);
        }
    }
    return "";
}

void take(MediaTraffic& traffic, const std::string& data, int payloadType) {
    if (data.empty()) return;
    const unsigned first = byteAt(data, 0);
    // The inner datagram is sorted as if it had come directly, so a relayed packet counts in
    // relayed and again by its content. The recursion ends because each unwrapping drops at least
    // the 4 header bytes.
    if (std::string inner = unwrapTurn(data); !inner.empty()) {
        ++traffic.relayed;
        return take(traffic, inner, payloadType);
    }
    if (first <= 3) ++traffic.stun;
    if (first == 22) ++traffic.dtlsHandshakes;
    if (first >= 128 && first <= 191 && data.size() > 12) {
        const unsigned second = byteAt(data, 1);
        // Must come before the mask below, which would turn an RTCP type such as 200 into payload
        // type 72.
        if (second >= 192 && second <= 223) return;  // RTCP
        // The top bit is RTP's marker, not part of the payload type.
        if (static_cast<int>(second & 0x7f) != payloadType) return;
        // The low four bits count the 4-byte contributing sources. An extension adds 4 bytes and
        // its length in 32-bit words: with first byte 0x90 and one such word the payload starts at
        // 12 + 4 + 4 = 20.
        std::size_t header = 12 + 4 * (first & 0x0f);
        if ((first & 0x10) && data.size() >= header + 4) header += 4 + 4 * word16(data, header + 2);
        if (header < data.size()) traffic.rtpPayloads.push_back(data.substr(header));
    }
}

// Owns a codec context, for decoding or encoding, so that early returns free it too.
struct Decoder {
    AVCodecContext* ctx = nullptr;
    ~Decoder() { avcodec_free_context(&ctx); }
};

}  // namespace

MediaTraffic analyse(const std::vector<UdpPacket>& packets, int payloadType) {
    MediaTraffic traffic;
    for (const auto& packet : packets) take(traffic, packet.payload, payloadType);
    return traffic;
}

// Near 1 for a clean tone of this frequency, low for other sound; 0 when there is no decoder, less
// than 100 ms of sound, or silence.
double opusToneShare(const std::vector<std::string>& payloads, double frequency) {
    av_log_set_level(AV_LOG_QUIET);  // what is not Opus makes the decoder complain
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_OPUS);
    if (!codec) return 0;
    Decoder decoder;
    decoder.ctx = avcodec_alloc_context3(codec);
    decoder.ctx->sample_rate = 48000;
    av_channel_layout_default(&decoder.ctx->ch_layout, 2);
    if (avcodec_open2(decoder.ctx, codec, nullptr) < 0) return 0;
    std::vector<float> samples;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    for (const auto& payload : payloads) {
        // av_new_packet adds the zeroed padding that decoders may read past the data.
        if (av_new_packet(packet, static_cast<int>(payload.size())) < 0) break;
        std::copy(payload.begin(), payload.end(), packet->data);
        if (avcodec_send_packet(decoder.ctx, packet) == 0) {
            while (avcodec_receive_frame(decoder.ctx, frame) == 0) {
                const bool planar = frame->format == AV_SAMPLE_FMT_FLTP;
                const auto* data = reinterpret_cast<const float*>(frame->data[0]);
                // Only the first channel is used. Planar data has it alone in data[0]; packed
                // stereo alternates channels, so every second value is taken.
                const int step = planar ? 1 : frame->ch_layout.nb_channels;
                if (frame->format == AV_SAMPLE_FMT_FLTP || frame->format == AV_SAMPLE_FMT_FLT)
                    for (int i = 0; i < frame->nb_samples; ++i) samples.push_back(data[i * step]);
            }
        }
        av_packet_unref(packet);
    }
    av_frame_free(&frame);
    av_packet_free(&packet);

    // Goertzel over blocks of 100 ms: the tone's power beside the whole power.
    constexpr std::size_t block = 4800;
    // A block of 4800 samples holds whole cycles of multiples of 10 Hz, 100 cycles for 1000 Hz, so
    // such a tone is measured in full.
    const double coefficient = 2 * std::cos(2 * M_PI * frequency / 48000);
    double tone = 0, total = 0;
    for (std::size_t start = 0; start + block <= samples.size(); start += block) {
        double s1 = 0, s2 = 0, energy = 0;
        for (std::size_t i = start; i < start + block; ++i) {
            const double s = samples[i] + coefficient * s1 - s2;
            s2 = s1;
            s1 = s;
            energy += double(samples[i]) * samples[i];
        }
        // Scaled to match energy: a sine of amplitude A gives A * A * block / 2 in both sums,
        // hence a share of 1.
        tone += 2 * (s1 * s1 + s2 * s2 - coefficient * s1 * s2) / block;
        total += energy;
    }
    return total > 0 ? tone / total : 0;
}

// Each string is a whole RTP packet with its 12-byte header, not a bare Opus frame as
// opusToneShare() takes. Empty when no encoder can be opened.
std::vector<std::string> plainOpusPayloads(double frequency, double seconds) {
    std::vector<std::string> out;
    const AVCodec* codec = avcodec_find_encoder_by_name("libopus");
    if (!codec) codec = avcodec_find_encoder(AV_CODEC_ID_OPUS);
    if (!codec) return out;
    Decoder encoder;
    encoder.ctx = avcodec_alloc_context3(codec);
    encoder.ctx->sample_rate = 48000;
    av_channel_layout_default(&encoder.ctx->ch_layout, 1);
    encoder.ctx->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_S16;
    encoder.ctx->bit_rate = 64000;
    // FFmpeg's own Opus encoder, the fallback when libopus is absent, opens only with experimental
    // codecs allowed.
    encoder.ctx->strict_std_compliance = FF_COMPLIANCE_EXPERIMENTAL;
    if (avcodec_open2(encoder.ctx, codec, nullptr) < 0) return out;
    const int frameSize = encoder.ctx->frame_size > 0 ? encoder.ctx->frame_size : 960;
    AVFrame* frame = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    long long n = 0;
    // A started frame is made whole: 0.03 s is 1440 samples, 1.5 frames of 960, and gives two.
    for (int f = 0; f < seconds * 48000 / frameSize; ++f) {
        frame->nb_samples = frameSize;
        frame->format = encoder.ctx->sample_fmt;
        av_channel_layout_copy(&frame->ch_layout, &encoder.ctx->ch_layout);
        frame->sample_rate = 48000;
        frame->pts = n;
        if (av_frame_get_buffer(frame, 0) < 0) break;
        // n runs on across frames, so the sine has no jump between them and pts counts samples.
        for (int i = 0; i < frameSize; ++i, ++n) {
            const double value = 0.3 * std::sin(2 * M_PI * frequency * n / 48000);
            // With one channel, planar and packed formats have the same layout in data[0].
            if (frame->format == AV_SAMPLE_FMT_FLT || frame->format == AV_SAMPLE_FMT_FLTP)
                reinterpret_cast<float*>(frame->data[0])[i] = static_cast<float>(value);
            else
                reinterpret_cast<int16_t*>(frame->data[0])[i] = static_cast<int16_t>(value * 32767);
        }
        if (avcodec_send_frame(encoder.ctx, frame) == 0) {
            while (avcodec_receive_packet(encoder.ctx, packet) == 0) {
                // An RTP header (version 2, payload type 111) before the Opus frame.
                std::string rtp = {char(0x80), char(111), 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
                rtp.append(reinterpret_cast<const char*>(packet->data), packet->size);
                out.push_back(std::move(rtp));
                av_packet_unref(packet);
            }
        }
        // This clears the frame's fields along with its buffer, which is why they are set anew
        // each round.
        av_frame_unref(frame);
    }
    av_packet_free(&packet);
    av_frame_free(&frame);
    return out;
}

}  // namespace testcalls
