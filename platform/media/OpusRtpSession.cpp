/*
 * Carries live mono sound both ways over one UDP socket as Opus in RTP, using two GStreamer
 * pipelines. open binds the socket, so localPort can be told to the other side before start builds
 * the pipelines around it. send pushes samples into the sender; received samples and errors come
 * up on GStreamer's threads and are posted through the Scheduler to the handlers given to start.
 * Those threads hold only weak references to Shared, whose alive flag silences posts still queued
 * when the session stops or goes.
 */
#include "platform/media/OpusRtpSession.h"

#include <gio/gio.h>
#include <gst/app/gstappsink.h>
#include <gst/app/gstappsrc.h>
#include <gst/gst.h>

#include <QHostAddress>
#include <QNetworkInterface>
#include <atomic>
#include <mutex>

#include "platform/core/Scheduler.h"

namespace media {

namespace {

bool initGstreamer(std::string* error) {
    static std::once_flag once;
    static std::string failure;
    // GStreamer is started once per process; a failure is kept, so every later open reports the
    // same text.
    std::call_once(once, [] {
        GError* err = nullptr;
        if (!gst_init_check(nullptr, nullptr, &err)) {
            failure = err ? err->message : "GStreamer cannot start";
            if (err) g_error_free(err);
        }
    });
    if (!failure.empty() && error) *error = failure;
    return failure.empty();
}

// What the streaming threads may still reach after the session has gone: they check `alive`.
struct Shared {
    std::mutex lock;
    bool alive = true;
    OpusRtpSession::Heard heard;
    OpusRtpSession::Failed failed;
};

void unref(GstElement*& pipeline) {
    if (!pipeline) return;
    // An element must be in the NULL state before its last reference goes; this also ends its
    // streaming threads. The pointer is cleared so that a second call, as from the destructor
    // after stop, does nothing.
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    pipeline = nullptr;
}

}  // namespace

struct OpusRtpSession::Impl {
    GSocket* socket = nullptr;
    GstElement* sender = nullptr;
    GstElement* receiver = nullptr;
    GstElement* source = nullptr;  // the sender's appsrc
    std::shared_ptr<Shared> shared = std::make_shared<Shared>();
    guint64 sent = 0;

    ~Impl() {
        {
            // Callbacks are silenced first, then the pipelines go, and the socket last because
            // both of them use it.
            std::lock_guard guard(shared->lock);
            shared->alive = false;
        }
        if (source) gst_object_unref(source);
        unref(sender);
        unref(receiver);
        if (socket) g_object_unref(socket);
    }
};

OpusRtpSession::OpusRtpSession(std::unique_ptr<Impl> d) : d_(std::move(d)) {}

OpusRtpSession::~OpusRtpSession() = default;

std::unique_ptr<OpusRtpSession> OpusRtpSession::open(std::string* error) {
    if (!initGstreamer(error)) return nullptr;
    auto d = std::make_unique<Impl>();
    GError* err = nullptr;
    d->socket = g_socket_new(G_SOCKET_FAMILY_IPV4, G_SOCKET_TYPE_DATAGRAM, G_SOCKET_PROTOCOL_UDP, &err);
    GInetAddress* any = g_inet_address_new_any(G_SOCKET_FAMILY_IPV4);
    // Port 0 lets the system choose a free port, which localPort then reads back.
    GSocketAddress* address = g_inet_socket_address_new(any, 0);
    const bool bound = d->socket && g_socket_bind(d->socket, address, FALSE, err ? nullptr : &err);
    g_object_unref(address);
    g_object_unref(any);
    if (!bound) {
        if (error) *error = err ? err->message : "no UDP socket";
        if (err) g_error_free(err);
        return nullptr;
    }
    return std::unique_ptr<OpusRtpSession>(new OpusRtpSession(std::move(d)));
}

int OpusRtpSession::localPort() const {
    GSocketAddress* address = g_socket_get_local_address(d_->socket, nullptr);
    if (!address) return 0;
    const int port = g_inet_socket_address_get_port(G_INET_SOCKET_ADDRESS(address));
    g_object_unref(address);
    return port;
}

std::vector<std::string> OpusRtpSession::localAddresses() {
    std::vector<std::string> outer, loopback;
    for (const QHostAddress& a : QNetworkInterface::allAddresses()) {
        if (a.protocol() != QAbstractSocket::IPv4Protocol) continue;
        (a.isLoopback() ? loopback : outer).push_back(a.toString().toStdString());
    }
    // Loopback addresses go last, so a caller that takes the first gets one other machines may
    // reach, if there is one.
    outer.insert(outer.end(), loopback.begin(), loopback.end());
    return outer;
}

namespace {

GstFlowReturn onSample(GstAppSink* sink, gpointer data) {
    auto* shared = static_cast<std::weak_ptr<Shared>*>(data);
    GstSample* sample = gst_app_sink_pull_sample(sink);
    if (!sample) return GST_FLOW_OK;
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    GstMapInfo map;
    std::vector<int16_t> samples;
    if (buffer && gst_buffer_map(buffer, &map, GST_MAP_READ)) {
        // Samples are two bytes each, so 1920 mapped bytes give 960 samples. They are copied
        // because the mapping ends before the posted handler runs.
        samples.assign(reinterpret_cast<const int16_t*>(map.data),
                       reinterpret_cast<const int16_t*>(map.data) + map.size / 2);
        gst_buffer_unmap(buffer, &map);
    }
    gst_sample_unref(sample);
    core::Scheduler::post([weak = *shared, samples = std::move(samples)] {
        auto s = weak.lock();
        if (!s || !s->alive || !s->heard) return;
        s->heard(samples.data(), samples.size());
    });
    return GST_FLOW_OK;
}

GstBusSyncReply onBusMessage(GstBus*, GstMessage* message, gpointer data) {
    // A sync handler runs on the thread that raised the message, so the error text is copied and
    // posted instead of calling failed from here.
    if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
        GError* err = nullptr;
        gst_message_parse_error(message, &err, nullptr);
        std::string why = err ? err->message : "the sound stopped";
        if (err) g_error_free(err);
        core::Scheduler::post([weak = *static_cast<std::weak_ptr<Shared>*>(data), why] {
            auto s = weak.lock();
            if (s && s->alive && s->failed) s->failed(why);
        });
    }
    return GST_BUS_PASS;
}

void deleteWeak(gpointer data) {
    delete static_cast<std::weak_ptr<Shared>*>(data);
}

GstElement* launch(const std::string& description, std::string* error) {
    GError* err = nullptr;
    GstElement* pipeline = gst_parse_launch(description.c_str(), &err);
    // gst_parse_launch can return a partly built pipeline together with an error; that counts as
    // failure here and the pipeline is released.
    if (err) {
        if (error) *error = err->message;
        g_error_free(err);
        if (pipeline) gst_object_unref(pipeline);
        return nullptr;
    }
    return pipeline;
}

}  // namespace

bool OpusRtpSession::start(const std::string& host, int port, Heard heard, Failed failed,
                           std::string* error) {
    {
        std::lock_guard guard(d_->shared->lock);
        d_->shared->heard = std::move(heard);
        d_->shared->failed = std::move(failed);
    }
    const std::string raw = "audio/x-raw,format=S16LE,layout=interleaved,rate=48000,channels=1";
    // The appsrc is live and timed by the stamps send puts on its buffers; sync=false makes
    // udpsink send each packet at once instead of waiting for the clock.
    d_->sender = launch("appsrc name=mic is-live=true format=time caps=" + raw +
                            " ! audioconvert ! opusenc ! rtpopuspay pt=" + std::to_string(kPayloadType) +
                            " ! udpsink name=out sync=false async=false host=" + host +
                            " port=" + std::to_string(port),
                        error);
    // Bare RTP packets do not describe their content, so the caps name the encoding and payload
    // type, which must match the sender's. The jitter buffer holds packets for 60 ms to put late
    // ones back in order.
    d_->receiver = launch(
        "udpsrc name=in caps=\"application/x-rtp,media=audio,clock-rate=48000,encoding-name=OPUS,"
        "payload=" +
            std::to_string(kPayloadType) +
            "\" ! rtpjitterbuffer latency=60 ! rtpopusdepay ! opusdec ! audioconvert ! "
            "audioresample ! " +
            raw + " ! appsink name=speaker sync=false",
        error);
    // If only one pipeline was built, it stays in d_ until stop or the destructor releases it.
    if (!d_->sender || !d_->receiver) return false;

    GstElement* out = gst_bin_get_by_name(GST_BIN(d_->sender), "out");
    // Both pipelines share the bound socket, so packets leave from the same port that receives the
    // replies. close-socket is FALSE because Impl owns the socket and releases it itself.
    g_object_set(out, "socket", d_->socket, "close-socket", FALSE, nullptr);
    gst_object_unref(out);
    GstElement* in = gst_bin_get_by_name(GST_BIN(d_->receiver), "in");
    g_object_set(in, "socket", d_->socket, "close-socket", FALSE, nullptr);
    gst_object_unref(in);
    // The lookup returns a new reference, kept for send and given back by stop or the destructor.
    d_->source = gst_bin_get_by_name(GST_BIN(d_->sender), "mic");

    GstElement* speaker = gst_bin_get_by_name(GST_BIN(d_->receiver), "speaker");
    GstAppSinkCallbacks callbacks{};
    callbacks.new_sample = onSample;
    gst_app_sink_set_callbacks(GST_APP_SINK(speaker), &callbacks, new std::weak_ptr<Shared>(d_->shared),
                               deleteWeak);
    gst_object_unref(speaker);
    for (GstElement* pipeline : {d_->sender, d_->receiver}) {
        GstBus* bus = gst_element_get_bus(pipeline);
        // The handler is set before PLAYING so that errors raised while starting are reported too.
        // Each registration gets its own weak pointer, which deleteWeak frees.
        gst_bus_set_sync_handler(bus, onBusMessage, new std::weak_ptr<Shared>(d_->shared), deleteWeak);
        gst_object_unref(bus);
        if (gst_element_set_state(pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
            if (error) *error = "the sound pipeline does not start";
            return false;
        }
    }
    return true;
}

void OpusRtpSession::send(const int16_t* samples, std::size_t count) {
    // There is no source before start or after stop, and samples are then dropped.
    if (!d_->source || count == 0) return;
    GstBuffer* buffer = gst_buffer_new_allocate(nullptr, count * 2, nullptr);
    gst_buffer_fill(buffer, 0, samples, count * 2);
    // Time is counted from all samples sent so far, so rounding does not add up: once sent equals
    // kSampleRate, the next buffer starts at exactly one second.
    GST_BUFFER_PTS(buffer) = gst_util_uint64_scale(d_->sent, GST_SECOND, kSampleRate);
    GST_BUFFER_DURATION(buffer) = gst_util_uint64_scale(count, GST_SECOND, kSampleRate);
    d_->sent += count;
    // The push takes over the buffer's reference, so it is not released here.
    gst_app_src_push_buffer(GST_APP_SRC(d_->source), buffer);
}

void OpusRtpSession::stop() {
    {
        std::lock_guard guard(d_->shared->lock);
        // The flag is not raised again, so the handlers stay silent for the rest of the session's
        // life. The socket remains open until the session is destroyed.
        d_->shared->alive = false;
    }
    if (d_->source) gst_object_unref(d_->source);
    d_->source = nullptr;
    unref(d_->sender);
    unref(d_->receiver);
}

}  // namespace media
