/*
 * Makes media files for tests and reads back the facts of finished ones. writeMovie generates
 * pictures and sound, passes them through FFmpeg's encoders and has drain() hand the packets to
 * the MP4 muxer; writeTone and writeCorruptMovie write their bytes directly. inspect() asks FFmpeg
 * about the streams and then walks the file's boxes itself to learn their order. Small owner
 * structs free the FFmpeg objects on every early return.
 */
#include "tests/support/media/TestMedia.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
}

#include <cmath>
#include <cstdint>
#include <fstream>
#include <memory>
#include <random>
#include <vector>

namespace testmedia {

namespace {

// Freeing the format context doesn't close its file, so that is done first, if the file was opened
// at all.
struct Output {
    AVFormatContext* ctx = nullptr;
    ~Output() {
        if (!ctx) return;
        if (ctx->pb) avio_closep(&ctx->pb);
        avformat_free_context(ctx);
    }
};
struct CodecCtx {
    AVCodecContext* ctx = nullptr;
    // Does nothing for a null context, as in a movie without sound.
    ~CodecCtx() { avcodec_free_context(&ctx); }
};
struct FramePtr {
    AVFrame* f = av_frame_alloc();
    ~FramePtr() { av_frame_free(&f); }
};

// Gives the encoder one frame and writes every packet it has ready, which may be none. A null
// frame tells the encoder that no more will come, so it releases what it held back.
bool drain(AVCodecContext* enc, AVFrame* frame, AVStream* stream, AVFormatContext* out) {
    if (avcodec_send_frame(enc, frame) < 0) return false;
    AVPacket* pkt = av_packet_alloc();
    int rc;
    while ((rc = avcodec_receive_packet(enc, pkt)) == 0) {
        // The muxer may pick another time base when the header is written. With 1/15 in the
        // encoder and 1/15360 in the stream, timestamp 3 becomes 3072.
        av_packet_rescale_ts(pkt, enc->time_base, stream->time_base);
        pkt->stream_index = stream->index;
        // The call takes over the packet's data and leaves it blank, so the same packet can be
        // used again.
        if (av_interleaved_write_frame(out, pkt) < 0) {
            av_packet_free(&pkt);
            return false;
        }
    }
    av_packet_free(&pkt);
    // EAGAIN means the encoder wants another frame, EOF that it is fully flushed; other codes are
    // errors.
    return rc == AVERROR(EAGAIN) || rc == AVERROR_EOF;
}

bool fail(std::string* error, const std::string& text) {
    if (error) *error = text;
    return false;
}

}  // namespace

bool writeMovie(const std::string& path, const MovieSpec& spec, std::string* error) {
    av_log_set_level(AV_LOG_ERROR);
    Output out;
    if (avformat_alloc_output_context2(&out.ctx, nullptr, "mp4", path.c_str()) < 0)
        return fail(error, "mp4 muxer");
    // The preset set below is an option of libx264. Another encoder may not know it, and options
    // left unused stay in the dictionary, which is freed after opening.
    const AVCodec* h264 = avcodec_find_encoder_by_name("libx264");
    if (!h264) h264 = avcodec_find_encoder(AV_CODEC_ID_H264);
    if (!h264) return fail(error, "no H.264 encoder");
    CodecCtx video;
    video.ctx = avcodec_alloc_context3(h264);
    video.ctx->width = spec.width;
    video.ctx->height = spec.height;
    video.ctx->pix_fmt = AV_PIX_FMT_YUV420P;
    video.ctx->time_base = {1, spec.fps};
    video.ctx->framerate = {spec.fps, 1};
    video.ctx->gop_size = spec.fps * 2;
    // MP4 keeps the codec's setup data in the file's header, not in the stream. The flag has to be
    // set before the encoder is opened.
    video.ctx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary* opts = nullptr;
    av_dict_set(&opts, "preset", "ultrafast", 0);
    const int vrc = avcodec_open2(video.ctx, h264, &opts);
    av_dict_free(&opts);
    if (vrc < 0) return fail(error, "open H.264 encoder");
    AVStream* vs = avformat_new_stream(out.ctx, nullptr);
    // Copied after opening, as the encoder makes its setup data only then.
    avcodec_parameters_from_context(vs->codecpar, video.ctx);
    vs->time_base = video.ctx->time_base;

    CodecCtx audio;
    AVStream* as = nullptr;
    if (spec.withAudio) {
        const AVCodec* aac = avcodec_find_encoder(AV_CODEC_ID_AAC);
        audio.ctx = avcodec_alloc_context3(aac);
        audio.ctx->sample_fmt = AV_SAMPLE_FMT_FLTP;
        audio.ctx->sample_rate = 44100;
        av_channel_layout_default(&audio.ctx->ch_layout, 2);
        audio.ctx->bit_rate = 64000;
        audio.ctx->time_base = {1, 44100};
        audio.ctx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (avcodec_open2(audio.ctx, aac, nullptr) < 0) return fail(error, "open AAC encoder");
        as = avformat_new_stream(out.ctx, nullptr);
        avcodec_parameters_from_context(as->codecpar, audio.ctx);
        as->time_base = audio.ctx->time_base;
    }
    if (avio_open(&out.ctx->pb, path.c_str(), AVIO_FLAG_WRITE) < 0)
        return fail(error, "cannot write " + path);
    // Needs all streams added and the file open.
    if (avformat_write_header(out.ctx, nullptr) < 0) return fail(error, "header");

    // Five seconds at 15 frames a second give 75 frames and 220500 samples.
    const int frames = int(std::lround(spec.seconds * spec.fps));
    const int64_t samples = spec.withAudio ? int64_t(std::llround(spec.seconds * 44100)) : 0;
    int64_t audioPts = 0;
    FramePtr vf;
    vf.f->format = AV_PIX_FMT_YUV420P;
    vf.f->width = spec.width;
    vf.f->height = spec.height;
    av_frame_get_buffer(vf.f, 0);
    for (int i = 0; i < frames; ++i) {
        // The encoder may still hold the previous picture's buffer; this makes a copy then, so
        // drawing doesn't change a frame already sent.
        av_frame_make_writable(vf.f);
        // Brightness bars 16 pixels wide that move 4 pixels to the left with each frame: the first
        // edge is at x = 16 in frame 0 and at x = 12 in frame 1.
        for (int y = 0; y < spec.height; ++y)
            for (int x = 0; x < spec.width; ++x)
                vf.f->data[0][y * vf.f->linesize[0] + x] = uint8_t(((x + i * 4) / 16 % 2) ? 200 : 60);
        // In this pixel format the colour planes have half the width and height.
        for (int y = 0; y < spec.height / 2; ++y)
            for (int x = 0; x < spec.width / 2; ++x) {
                vf.f->data[1][y * vf.f->linesize[1] + x] = uint8_t(64 + (i * 3) % 128);
                vf.f->data[2][y * vf.f->linesize[2] + x] = uint8_t(192 - (x * 2) % 128);
            }
        vf.f->pts = i;
        if (!drain(video.ctx, vf.f, vs, out.ctx)) return fail(error, "video encode");
        // Sound up to this frame's end.
        const int64_t upTo = std::min<int64_t>(samples, int64_t((i + 1) * 44100LL / spec.fps));
        // Whole frames, and at the very end the last short one.
        while (spec.withAudio && audioPts < upTo &&
               (audioPts + audio.ctx->frame_size <= upTo || upTo == samples)) {
            // Sound keeps pace with the picture so the muxer needn't hold back much. At 15 frames
            // a second the first picture ends at sample 2940: with AAC frames of 1024, two are
            // written (2048), and the third, ending at 3072, waits for the next picture.
            FramePtr af;
            af.f->format = AV_SAMPLE_FMT_FLTP;
            af.f->nb_samples = int(std::min<int64_t>(audio.ctx->frame_size, upTo - audioPts));
            av_channel_layout_copy(&af.f->ch_layout, &audio.ctx->ch_layout);
            af.f->sample_rate = 44100;
            av_frame_get_buffer(af.f, 0);
            for (int c = 0; c < 2; ++c) {
                auto* d = reinterpret_cast<float*>(af.f->data[c]);
                // The phase follows the position in the whole movie, so the tone has no jumps
                // between frames.
                for (int s = 0; s < af.f->nb_samples; ++s)
                    d[s] = 0.3f * float(std::sin(2 * M_PI * 440 * double(audioPts + s) / 44100));
            }
            // Counted in samples, matching the encoder's time base of 1/44100.
            af.f->pts = audioPts;
            audioPts += af.f->nb_samples;
            if (!drain(audio.ctx, af.f, as, out.ctx)) return fail(error, "audio encode");
        }
    }
    // Frames the encoders still hold would be missing from the file without these flushes, which
    // must come before the trailer.
    if (!drain(video.ctx, nullptr, vs, out.ctx)) return fail(error, "video flush");
    if (spec.withAudio && !drain(audio.ctx, nullptr, as, out.ctx)) return fail(error, "audio flush");
    if (av_write_trailer(out.ctx) < 0) return fail(error, "trailer");
    return true;
}

bool writeTone(const std::string& path, double seconds, int sampleRate, double frequency) {
    const auto n = uint32_t(std::lround(seconds * sampleRate));
    std::vector<int16_t> pcm(n);
    for (uint32_t i = 0; i < n; ++i) {
        const double t = double(i) / sampleRate;
        // The factor stays between 0.2 at whole seconds and 0.8 halfway between them, so the peak
        // is about 26214 and fits 16 bits.
        const double envelope = 0.2 + 0.6 * std::fabs(std::sin(M_PI * t));  // swells once a second
        pcm[i] = int16_t(std::lround(32767 * envelope * std::sin(2 * M_PI * frequency * t)));
    }
    std::ofstream f(path, std::ios::binary);
    // Writes the number in the machine's byte order; WAV wants the low byte first, as on
    // little-endian machines.
    auto u32 = [&f](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&f](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    const uint32_t bytes = n * 2;
    f.write("RIFF", 4);
    // The size leaves out the first 8 of the 44 header bytes. One second at 22050 Hz has 44100
    // bytes of sound, so 44136 is written.
    u32(36 + bytes);
    f.write("WAVEfmt ", 8);
    // The format block: 16 bytes long, uncompressed PCM, one channel, then the sample rate, bytes
    // per second, bytes per sample and bits per sample.
    u32(16);
    u16(1);
    u16(1);
    u32(uint32_t(sampleRate));
    u32(uint32_t(sampleRate) * 2);
    u16(2);
    u16(16);
    f.write("data", 4);
    u32(bytes);
    f.write(reinterpret_cast<const char*>(pcm.data()), std::streamsize(bytes));
    return bool(f);
}

bool writeCorruptMovie(const std::string& path) {
    std::ofstream f(path, std::ios::binary);
    // The box claims 24 bytes but only 16 are written here, so its last 8 already come from the
    // noise.
    const char header[] = {0, 0, 0, 0x18, 'f', 't', 'y', 'p', 'i', 's', 'o', 'm', 0, 0, 2, 0};
    f.write(header, sizeof header);
    // A fixed seed gives the same file on each run.
    std::mt19937 random(7);
    for (int i = 0; i < 20000; ++i) f.put(char(random() & 0xff));
    return bool(f);
}

MediaFacts inspect(const std::string& path) {
    av_log_set_level(AV_LOG_ERROR);
    MediaFacts facts;
    AVFormatContext* in = nullptr;
    // A file FFmpeg can't open keeps the defaults, and its boxes aren't looked at.
    if (avformat_open_input(&in, path.c_str(), nullptr, nullptr) < 0) return facts;
    if (avformat_find_stream_info(in, nullptr) >= 0) {
        facts.readable = true;
        facts.container = in->iformat->name;
        if (in->duration != AV_NOPTS_VALUE) facts.duration = double(in->duration) / AV_TIME_BASE;
        for (unsigned i = 0; i < in->nb_streams; ++i) {
            const AVStream* s = in->streams[i];
            const AVCodecParameters* p = s->codecpar;
            // The first stream of each kind counts; later ones find the name already filled.
            if (p->codec_type == AVMEDIA_TYPE_VIDEO && facts.videoCodec.empty()) {
                facts.videoCodec = avcodec_get_name(p->codec_id);
                facts.width = p->width;
                facts.height = p->height;
            } else if (p->codec_type == AVMEDIA_TYPE_AUDIO && facts.audioCodec.empty()) {
                facts.audioCodec = avcodec_get_name(p->codec_id);
                facts.audioChannels = p->ch_layout.nb_channels;
                if (s->duration != AV_NOPTS_VALUE)
                    facts.audioDuration = double(s->duration) * av_q2d(s->time_base);
            }
        }
    }
    avformat_close_input(&in);

    // Top-level boxes in file order.
    std::ifstream f(path, std::ios::binary);
    // Positions among the top-level boxes, -1 while not found.
    long moov = -1, mdat = -1;
    for (long index = 0; f; ++index) {
        unsigned char h[8];
        if (!f.read(reinterpret_cast<char*>(h), 8)) break;
        // The size is stored high byte first and includes the box's own header.
        uint64_t size = (uint64_t(h[0]) << 24) | (h[1] << 16) | (h[2] << 8) | h[3];
        const std::string type(reinterpret_cast<char*>(h) + 4, 4);
        uint64_t header = 8;
        // Size 1 means that the real size follows in 64 bits, which makes the header 16 bytes
        // long.
        if (size == 1) {
            unsigned char big[8];
            if (!f.read(reinterpret_cast<char*>(big), 8)) break;
            size = 0;
            for (unsigned char b : big) size = (size << 8) | b;
            header = 16;
        }
        if (type == "moov" && moov < 0) moov = index;
        if (type == "mdat" && mdat < 0) mdat = index;
        // Size 0 marks a box that runs to the end of the file, and other small values are damage.
        // The type was noted above, so a last box of this kind still counts.
        if (size < header) break;
        // Skips the content only: after the 8-byte header of a 24-byte box, 16 bytes.
        f.seekg(std::streamoff(size - header), std::ios::cur);
    }
    facts.moovBeforeMdat = moov >= 0 && mdat >= 0 && moov < mdat;
    return facts;
}

}  // namespace testmedia
