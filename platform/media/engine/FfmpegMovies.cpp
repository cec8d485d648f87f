/*
 * Finds out what a movie file holds and fetches the picture it shows at a given time. readMovie
 * goes by the stream information gathered on opening and by whether a decoder exists. movieFrame
 * opens the file anew, seeks to before the wanted time, decodes forward until it is reached, then
 * scales the picture and turns it upright. Both choose the picture stream in the same way, so size
 * and rotation from one fit the image from the other.
 */
#include "platform/media/engine/EngineParts.h"

#include <QTransform>
#include <algorithm>

#include "platform/media/engine/Ffmpeg.h"

namespace media::engine {

namespace {

int bestStream(AVFormatContext* input, AVMediaType type) {
    return av_find_best_stream(input, type, -1, -1, nullptr, 0);
}

QImage toImage(const AVFrame& frame, int maxLongSide) {
    int w = frame.width;
    int h = frame.height;
    if (w <= 0 || h <= 0) return {};
    // A limit of zero or less means none. A 1920x1080 frame with a limit of 640 becomes 640x360,
    // and the floor of 1 keeps a very thin picture from losing a side.
    if (maxLongSide > 0 && std::max(w, h) > maxLongSide) {
        const double s = double(maxLongSide) / std::max(w, h);
        w = std::max(1, int(w * s + 0.5));
        h = std::max(1, int(h * s + 0.5));
    }
    // Needed even when the size stays the same, because it also converts the decoder's pixel
    // format to RGBA.
    ff::Scaler scaler(sws_getContext(frame.width, frame.height, AVPixelFormat(frame.format), w, h,
                                     AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr));
    if (!scaler) return {};
    QImage image(w, h, QImage::Format_RGBA8888);
    uint8_t* planes[4] = {image.bits(), nullptr, nullptr, nullptr};
    // Rows in a QImage may be padded, so its own row length is passed instead of four times the
    // width.
    int strides[4] = {int(image.bytesPerLine()), 0, 0, 0};
    sws_scale(scaler.get(), frame.data, frame.linesize, 0, frame.height, planes, strides);
    return image;
}

}  // namespace

MovieInfo readMovie(const std::string& path) {
    MovieInfo info;
    ff::Input input = ff::openInput(path, &info.error);
    if (!input) return info;
    const int video = bestStream(input.get(), AVMEDIA_TYPE_VIDEO);
    if (video < 0) {
        info.error = "no picture in " + path;
        return info;
    }
    const AVStream& stream = *input->streams[video];
    // Checks only that a decoder exists; none is opened, so this stays cheap.
    if (!avcodec_find_decoder(stream.codecpar->codec_id)) {
        info.error = "the pictures of " + path + " cannot be decoded";
        return info;
    }
    info.readable = true;
    info.rotation = ff::streamRotation(stream);
    info.width = stream.codecpar->width;
    info.height = stream.codecpar->height;
    // Reports the size as the viewer sees it: 1920x1080 with a quarter turn becomes 1080x1920.
    if (info.rotation == 90 || info.rotation == 270) std::swap(info.width, info.height);
    // The container's duration is in microseconds, so 2500000 gives 2.5. The stream's own
    // duration, in its own time base, is the fallback.
    if (input->duration != AV_NOPTS_VALUE && input->duration > 0) {
        info.duration = double(input->duration) / AV_TIME_BASE;
    } else if (stream.duration != AV_NOPTS_VALUE) {
        info.duration = ff::seconds(stream.duration, stream.time_base);
    }
    info.hasAudio = bestStream(input.get(), AVMEDIA_TYPE_AUDIO) >= 0;
    return info;
}

QImage movieFrame(const std::string& path, double seconds, int maxLongSide) {
    ff::Input input = ff::openInput(path);
    if (!input) return {};
    const int index = bestStream(input.get(), AVMEDIA_TYPE_VIDEO);
    if (index < 0) return {};
    AVStream& stream = *input->streams[index];
    ff::Codec decoder = ff::openDecoder(stream);
    if (!decoder) return {};

    // Streams need not begin at zero. With a start of 1.4, asking for second 2 looks for timestamp
    // 3.4; a missing start comes back as -1 and counts as 0.
    const double start = std::max(0.0, ff::seconds(stream.start_time, stream.time_base));
    const double wanted = start + std::max(0.0, seconds);
    if (seconds > 0.5) {
        const auto ts = int64_t(wanted / av_q2d(stream.time_base));
        // Lands on a key frame at or before the time, as decoding cannot begin between key frames.
        // The result may be ignored: without a seek, decoding from the beginning still gets there.
        av_seek_frame(input.get(), index, ts, AVSEEK_FLAG_BACKWARD);
    }

    ff::Packet packet = ff::makePacket();
    ff::Frame frame = ff::makeFrame();
    ff::Frame kept;  // the last frame decoded before the wanted time
    auto take = [&]() -> bool {
        // True once a frame at or after the wanted time is in `kept`.
        while (avcodec_receive_frame(decoder.get(), frame.get()) == 0) {
            const double t = ff::seconds(frame->best_effort_timestamp, stream.time_base);
            // The clone shares the picture's buffer, so it survives when the working frame is
            // cleared for the next round.
            kept.reset(av_frame_clone(frame.get()));
            av_frame_unref(frame.get());
            // A frame without a timestamp cannot be compared and is taken as it is. The small
            // margin absorbs rounding in the seconds.
            if (t < 0 || t + 1e-6 >= wanted) return true;
        }
        return false;
    };
    bool done = false;
    while (!done && av_read_frame(input.get(), packet.get()) >= 0) {
        if (packet->stream_index == index && avcodec_send_packet(decoder.get(), packet.get()) >= 0)
            done = take();
        av_packet_unref(packet.get());
    }
    // Decoders hold frames back, and the null packet releases them. For a time past the end,
    // `kept` then holds the last picture of the movie.
    if (!done) {
        avcodec_send_packet(decoder.get(), nullptr);
        take();
    }
    if (!kept) return {};
    QImage image = toImage(*kept, maxLongSide);
    if (image.isNull()) return {};
    // Turning comes after scaling so that fewer pixels are moved; a quarter turn leaves the long
    // side unchanged.
    if (const int r = ff::streamRotation(stream)) image = image.transformed(QTransform().rotate(r));
    return image;
}

}  // namespace media::engine
