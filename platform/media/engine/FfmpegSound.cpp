/*
 * Decodes a file's sound into one run of 16-bit mono samples at the caller's rate, held in memory,
 * and looks up a sound file's length. Packets pass through the decoder into the resampler, whose
 * output is appended to the result. At the end the decoder is emptied before the resampler, since
 * its last frames still have to go through it. Packets the decoder refuses are skipped.
 */
#include "platform/media/engine/EngineParts.h"

#include <algorithm>

#include "platform/media/engine/Ffmpeg.h"

namespace media::engine {

namespace {

bool append(SwrContext* swr, const AVFrame* frame, int inRate, int outRate, std::vector<int16_t>& out) {
    const int inSamples = frame ? frame->nb_samples : 0;
    // An upper bound for the output: samples still held inside plus the new ones, at the new rate
    // and rounded up. With nothing held, 1024 samples from 44100 to 48000 Hz need room for 1115.
    const int room =
        int(av_rescale_rnd(swr_get_delay(swr, inRate) + inSamples, outRate, inRate, AV_ROUND_UP));
    if (room <= 0) return true;
    const std::size_t at = out.size();
    out.resize(at + std::size_t(room));
    uint8_t* planes[1] = {reinterpret_cast<uint8_t*>(out.data() + at)};
    const int n = swr_convert(swr, planes, room,
                              frame ? const_cast<const uint8_t**>(frame->extended_data) : nullptr, inSamples);
    // Cuts the vector back to what was really written, or to its old length when the conversion
    // failed.
    out.resize(at + std::size_t(std::max(n, 0)));
    return n >= 0;
}

}  // namespace

std::optional<MonoPcm> decodeAudioFile(const std::string& path, int sampleRate, std::string* error) {
    ff::Input input = ff::openInput(path, error);
    if (!input) return std::nullopt;
    const int index = av_find_best_stream(input.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (index < 0) {
        if (error) *error = "no sound in " + path;
        return std::nullopt;
    }
    ff::Codec decoder = ff::openDecoder(*input->streams[index]);
    if (!decoder) {
        if (error) *error = "the sound of " + path + " cannot be decoded";
        return std::nullopt;
    }
    AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
    SwrContext* raw = nullptr;
    if (swr_alloc_set_opts2(&raw, &mono, AV_SAMPLE_FMT_S16, sampleRate, &decoder->ch_layout,
                            decoder->sample_fmt, decoder->sample_rate, 0, nullptr) < 0 ||
        swr_init(raw) < 0) {
        // No owner holds the converter yet on this path, so it is freed by hand.
        swr_free(&raw);
        if (error) *error = "cannot convert the sound of " + path;
        return std::nullopt;
    }
    ff::Resampler swr(raw);
    MonoPcm pcm;
    pcm.sampleRate = sampleRate;
    ff::Packet packet = ff::makePacket();
    ff::Frame frame = ff::makeFrame();
    auto receive = [&] {
        while (avcodec_receive_frame(decoder.get(), frame.get()) == 0) {
            append(swr.get(), frame.get(), decoder->sample_rate, sampleRate, pcm.samples);
            av_frame_unref(frame.get());
        }
    };
    while (av_read_frame(input.get(), packet.get()) >= 0) {
        if (packet->stream_index == index && avcodec_send_packet(decoder.get(), packet.get()) >= 0) receive();
        av_packet_unref(packet.get());
    }
    avcodec_send_packet(decoder.get(), nullptr);
    receive();
    // A null frame fetches the samples the resampling filter still holds; without it the end of
    // the sound would be clipped.
    append(swr.get(), nullptr, decoder->sample_rate, sampleRate, pcm.samples);
    return pcm;
}

double soundFileDuration(const std::string& path) {
    ff::Input input = ff::openInput(path);
    // Gives -1 both for a file that cannot be opened and for one whose length is unknown.
    if (!input || input->duration == AV_NOPTS_VALUE) return -1;
    return double(input->duration) / AV_TIME_BASE;
}

}  // namespace media::engine
