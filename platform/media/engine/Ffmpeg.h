#pragma once

// Small owners for the FFmpeg objects the movie and voice code uses, and the one way it opens
// a media file for reading. Internal to platform/media.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <memory>
#include <string>

namespace media::ff {

struct InputDeleter {
    void operator()(AVFormatContext* c) const { avformat_close_input(&c); }
};
struct OutputDeleter {
    void operator()(AVFormatContext* c) const;
};
struct CodecDeleter {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameDeleter {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketDeleter {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct SwsDeleter {
    void operator()(SwsContext* s) const { sws_freeContext(s); }
};
struct SwrDeleter {
    void operator()(SwrContext* s) const { swr_free(&s); }
};
struct FifoDeleter {
    void operator()(AVAudioFifo* f) const { av_audio_fifo_free(f); }
};

using Input = std::unique_ptr<AVFormatContext, InputDeleter>;
using Output = std::unique_ptr<AVFormatContext, OutputDeleter>;
using Codec = std::unique_ptr<AVCodecContext, CodecDeleter>;
using Frame = std::unique_ptr<AVFrame, FrameDeleter>;
using Packet = std::unique_ptr<AVPacket, PacketDeleter>;
using Scaler = std::unique_ptr<SwsContext, SwsDeleter>;
using Resampler = std::unique_ptr<SwrContext, SwrDeleter>;
using Fifo = std::unique_ptr<AVAudioFifo, FifoDeleter>;

inline Frame makeFrame() {
    return Frame(av_frame_alloc());
}
inline Packet makePacket() {
    return Packet(av_packet_alloc());
}

// Turns FFmpeg's console messages down to fatal ones (done by the openers below).
void quietLogs();

// FFmpeg's text for an error code.
std::string errorText(int code);

// Opens a file and reads its stream information; null (and the reason) when it is not a
// media file FFmpeg can read.
Input openInput(const std::string& path, std::string* error = nullptr);

// A decoder opened for the stream; null when the stream's codec cannot be decoded.
Codec openDecoder(const AVStream& stream);

// An output file of the named container ("mp4", "ipod") with its file opened for writing;
// null (and the reason) on failure. The file is closed by the owner.
Output openOutput(const std::string& path, const char* format, std::string* error = nullptr);

// Sends a frame (null: the end) to the encoder and writes every packet it gives into the
// output's stream. Empty on success, else why not.
std::string encodeInto(AVCodecContext& encoder, AVStream& stream, AVFormatContext& output, AVFrame* frame);

// Encodes the queued samples in whole encoder frames (and with `all` the short rest too),
// numbering them from `pts` on. Empty on success, else why not.
std::string encodeQueuedAudio(AVCodecContext& encoder, AVStream& stream, AVFormatContext& output,
                              AVAudioFifo& fifo, int64_t& pts, bool all);

// The clockwise rotation in degrees (0, 90, 180, 270) the stream's display matrix asks for.
int streamRotation(const AVStream& stream);

// Seconds of a timestamp in a time base; negative for a missing timestamp.
double seconds(int64_t ts, AVRational base);

}  // namespace media::ff
