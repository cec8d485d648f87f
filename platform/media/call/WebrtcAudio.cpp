/*
 * Carries one call's sound over a GStreamer webrtcbin pipeline. offer() or answer() builds the
 * pipeline and asks for a description, which goes to the caller once candidates are gathered or
 * the wait runs out; the other side's description and candidates are then fed in until the
 * connection stands. No sound passes either way before verify() has matched the other side's
 * certificate with its announced fingerprint. GStreamer's callbacks change nothing in the session
 * themselves: they post through onMain(), and release() clears the shared owner so that late posts
 * find nothing.
 */
#include "platform/media/call/WebrtcAudio.h"

#define GST_USE_UNSTABLE_API
#include <gst/app/gstappsink.h>
#include <gst/app/gstappsrc.h>
#include <gst/gst.h>
#include <gst/sdp/sdp.h>
#include <gst/webrtc/webrtc.h>
#include <nice/nice.h>

#include <QByteArray>
#include <QCryptographicHash>
#include <QSslCertificate>
#include <atomic>
#include <mutex>

#include "platform/media/IceChecks.h"
#include "platform/media/SdpText.h"

namespace media::call {

namespace {

// Both ends of the pipeline use this format, so send() and the heard handler deal in the same
// samples: two bytes each, one channel, 960 of them for 20 ms.
constexpr const char* kRawAudio = "audio/x-raw,format=S16LE,layout=interleaved,rate=48000,channels=1";
// How long gathering may take before the description goes with the candidates found so far
// (later ones follow one by one), and how long finding a path and agreeing on keys may take.
constexpr auto kGatherWait = std::chrono::milliseconds(1000);
// Counted from the moment webrtcbin has accepted the other side's description.
constexpr auto kConnectWait = std::chrono::milliseconds(30000);
// How long an answering side keeps the offer's candidates back after handing out its answer,
// unless a check arrives sooner.
constexpr auto kAnswerWait = std::chrono::milliseconds(1000);

// GStreamer is started once per process. The outcome is kept in `failure`, so each later call
// reports the same error without trying again.
bool initGstreamer(std::string* error) {
    static std::once_flag once;
    static std::string failure;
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

std::string percentEncoded(const std::string& text) {
    return QByteArray::fromStdString(text).toPercentEncoding().toStdString();
}

// "AB:CD:..." of a certificate in PEM, by the hash the other side named; "" when unknown.
std::string fingerprintOf(const std::string& pem, const std::string& hash) {
    QCryptographicHash::Algorithm algorithm;
    if (hash == "sha-256")
        algorithm = QCryptographicHash::Sha256;
    else if (hash == "sha-384")
        algorithm = QCryptographicHash::Sha384;
    else if (hash == "sha-512")
        algorithm = QCryptographicHash::Sha512;
    else if (hash == "sha-1")
        algorithm = QCryptographicHash::Sha1;
    else
        return "";
    const auto certificates = QSslCertificate::fromData(QByteArray::fromStdString(pem), QSsl::Pem);
    if (certificates.isEmpty()) return "";
    // Only the first certificate counts. Qt gives lower-case hex, so bytes ab cd come out as
    // "AB:CD" after toUpper(), the form verify() compares.
    return certificates.front().digest(algorithm).toHex(':').toUpper().toStdString();
}

// A STUN or TURN server on this machine's loopback answers only sockets on loopback, which
// ICE leaves out by itself: the agent gets the machine's addresses and loopback too. (What is
// found on loopback goes to no one: see localCandidate.)
void reachLoopbackServers(GObject* ice, const std::vector<IceServer>& servers) {
    bool loopback = false;
    for (const auto& server : servers) loopback = loopback || isLoopbackAddress(server.host);
    NiceAgent* agent = nullptr;
    // The agent is fetched only when some server is on loopback; otherwise it stays null and ICE
    // keeps its own choice of addresses.
    if (loopback) g_object_get(ice, "agent", &agent, nullptr);
    if (!agent) return;
    GList* addresses = nice_interfaces_get_local_ips(FALSE);
    // Once an address is added by hand, libnice no longer looks for local ones itself, so the
    // machine's real addresses have to be in the list beside loopback.
    addresses = g_list_append(addresses, g_strdup("127.0.0.1"));
    for (GList* at = addresses; at; at = at->next) {
        NiceAddress address;
        nice_address_init(&address);
        if (nice_address_set_from_string(&address, static_cast<const char*>(at->data)))
            nice_agent_add_local_address(agent, &address);
    }
    g_list_free_full(addresses, g_free);
    g_object_unref(agent);
}

std::string upper(std::string text) {
    // The cast matters: std::toupper() is undefined for a negative char.
    for (auto& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

// A call on the main thread after a delay, through the host's clock, until invalidated.
class HostTimer {
  public:
    // The host's clock holds only a weak pointer, so the caller must keep the returned timer:
    // dropping it cancels the call just as invalidate() does.
    static std::shared_ptr<HostTimer> after(const CallHost& host, std::chrono::milliseconds delay,
                                            std::function<void()> fn) {
        auto timer = std::make_shared<HostTimer>();
        host.after(delay, [weak = std::weak_ptr<HostTimer>(timer), fn = std::move(fn)] {
            if (auto live = weak.lock(); live && live->valid_) fn();
        });
        return timer;
    }
    void invalidate() { valid_ = false; }

  private:
    bool valid_ = true;
};

// What GStreamer's threads may reach: they only post to the main thread, where `owner` is
// valid until the session stops.
struct SessionShared {
    CallHost host;  // set before any thread sees it
    // Set by verify() on the main thread and read by onSample() on a streaming thread, hence
    // atomic.
    std::atomic<bool> verified{false};
    // Not owned. It is read in posted calls and timers on the main thread, and is null once
    // release() has run.
    WebrtcAudio::Impl* owner = nullptr;
};

struct WebrtcAudio::Impl {
    SecureAudioSession::Settings settings;
    SecureAudioSession::Handlers handlers;
    std::shared_ptr<SessionShared> shared = std::make_shared<SessionShared>();
    // These four are owned references, dropped in release(). A set pipeline also marks the session
    // as used, so a second offer() or answer() is turned away.
    GstElement* pipeline = nullptr;
    GstElement* webrtc = nullptr;
    GstElement* source = nullptr;
    GstWebRTCDTLSTransport* dtls = nullptr;

    AudioDescription local;
    // Held from offer() or answer() until the description is reported. While it is set, fail()
    // answers through it; afterwards failures go to handlers.failed.
    SecureAudioSession::Described pendingDone;
    // True once the description has been handed out. Candidates found before that are collected in
    // `gathered`; later ones go to handlers.candidate singly.
    bool described = false;
    std::vector<IceCandidate> gathered;
    std::shared_ptr<HostTimer> gatherTimer;
    std::shared_ptr<HostTimer> connectTimer;

    // True once webrtcbin has accepted the other side's description; until then its candidates
    // wait in pendingRemote.
    bool remoteSet = false;
    // The answering side holds the offer's candidates back (and so its own checks) until the
    // offering side can know its answer: libnice there fails for good the paths it is checked
    // on before it has the answer.
    bool holdRemote = false;
    std::shared_ptr<HostTimer> holdTimer;
    std::vector<IceCandidate> pendingRemote;
    std::string remoteHash;
    std::string remoteFingerprint;
    // Means that the certificate has matched, not merely that a network path was found.
    bool connected = false;
    // Set by the first failure or by stop() and never cleared, so a session cannot be used again.
    bool over = false;

    // Samples pushed so far; together with firstTime it gives each buffer its time stamp.
    guint64 sent = 0;
    GstClockTime firstTime = GST_CLOCK_TIME_NONE;

    ~Impl() { release(); }
    bool build(const RtpPayloadType& opus, std::string* error);
    void release();
    void fail(const std::string& why);
    void describe(GstWebRTCSessionDescription* description);
    void finishDescribing();
    void remoteDescribed();
    void releaseRemote();
    void addCandidate(const IceCandidate& candidate);
    void localCandidate(const std::string& attribute);
    void connectionChanged();
    void verify();
    void watchTransport();
};

namespace {

using Weak = std::weak_ptr<SessionShared>;

// Each signal or callback gets a heap Weak of its own, freed by the destroy function registered
// with it. Being weak, it does not keep a stopped session's shared state alive.
Weak* newWeak(const std::shared_ptr<SessionShared>& shared) {
    return new Weak(shared);
}

// The unused closure argument gives this the shape g_signal_connect_data() wants;
// deleteWeakNotify() is the same for interfaces that pass only the data.
void deleteWeak(gpointer data, GClosure* = nullptr) {
    delete static_cast<Weak*>(data);
}

void deleteWeakNotify(gpointer data) {
    deleteWeak(data);
}

// Runs fn on the main thread with the session, unless it has stopped by then.
void onMain(const Weak& weak, std::function<void(WebrtcAudio::Impl&)> fn) {
    // Locked twice: here to reach the host from whichever thread calls, and again on the main
    // thread, because the session may have stopped while the call was queued.
    auto shared = weak.lock();
    if (!shared) return;
    shared->host.post([weak, fn = std::move(fn)] {
        auto shared = weak.lock();
        if (shared && shared->owner) fn(*shared->owner);
    });
}

// A shared pointer lets the description travel inside a copyable std::function. Its deleter also
// runs for a null pointer, hence the test.
std::shared_ptr<GstWebRTCSessionDescription> holdDescription(GstWebRTCSessionDescription* description) {
    return {description, [](GstWebRTCSessionDescription* d) {
                if (d) gst_webrtc_session_description_free(d);
            }};
}

// The promise's reply: an error it carries, or the description under `field`.
std::string replyError(GstPromise* promise, const char* field, GstWebRTCSessionDescription** description) {
    // Returns "" for success. With a null `field` the reply is a bare acknowledgement, so a
    // missing structure is success too.
    if (gst_promise_wait(promise) != GST_PROMISE_RESULT_REPLIED) return "no reply";
    const GstStructure* reply = gst_promise_get_reply(promise);
    if (!reply) return field ? "no reply" : "";
    GError* error = nullptr;
    if (gst_structure_has_field(reply, "error")) {
        gst_structure_get(reply, "error", G_TYPE_ERROR, &error, nullptr);
        std::string why = error ? error->message : "refused";
        if (error) g_error_free(error);
        return why;
    }
    // The getter hands out a copy, which the caller must free; onDescriptionCreated() does so
    // through holdDescription().
    if (field && !gst_structure_get(reply, field, GST_TYPE_WEBRTC_SESSION_DESCRIPTION, description, nullptr))
        return "no description";
    return "";
}

void onDescriptionCreated(GstPromise* promise, gpointer data) {
    // Copied first, because dropping the promise below can free the Weak behind `data`.
    const Weak weak = *static_cast<Weak*>(data);
    GstWebRTCSessionDescription* raw = nullptr;
    const GstStructure* reply = gst_promise_get_reply(promise);
    // One callback serves create-offer and create-answer, told apart by the field in the reply. A
    // reply with neither falls to "offer", and replyError() then gives the reason.
    const char* field = reply && gst_structure_has_field(reply, "answer") ? "answer" : "offer";
    std::string error = replyError(promise, field, &raw);
    gst_promise_unref(promise);
    auto description = holdDescription(raw);
    onMain(weak, [description, error](WebrtcAudio::Impl& d) {
        if (!error.empty() || !description)
            d.fail("The call's sound cannot be described: " + error);
        else
            d.describe(description.get());
    });
}

void onRemoteSet(GstPromise* promise, gpointer data) {
    const Weak weak = *static_cast<Weak*>(data);
    std::string error = replyError(promise, nullptr, nullptr);
    gst_promise_unref(promise);
    onMain(weak, [error](WebrtcAudio::Impl& d) {
        if (!error.empty())
            d.fail("The other side's description of the sound was refused: " + error);
        else
            d.remoteDescribed();
    });
}

void onIceCandidate(GstElement*, guint, gchar* candidate, gpointer data) {
    if (!candidate) return;
    // The signal's string is only lent for the duration of the call, so it is copied before the
    // work moves to another thread.
    std::string attribute = candidate;
    onMain(*static_cast<Weak*>(data), [attribute](WebrtcAudio::Impl& d) { d.localCandidate(attribute); });
}

void onGatheringState(GObject* webrtc, GParamSpec*, gpointer data) {
    GstWebRTCICEGatheringState state;
    g_object_get(webrtc, "ice-gathering-state", &state, nullptr);
    // Gathering may end before or after kGatherWait. Both ways lead to finishDescribing(), which
    // acts on the first and ignores the second.
    if (state == GST_WEBRTC_ICE_GATHERING_STATE_COMPLETE)
        onMain(*static_cast<Weak*>(data), [](WebrtcAudio::Impl& d) { d.finishDescribing(); });
}

// A check from the other side shows that it knows this side's description, so candidates held back
// may go to ICE at once. On an offering side nothing is held, and the call changes nothing.
void onFirstCheck(NiceAgent*, guint, gpointer data) {
    onMain(*static_cast<Weak*>(data), [](WebrtcAudio::Impl& d) { d.releaseRemote(); });
}

// Serves the connection state, the ICE state and the arrival of the remote certificate alike. It
// passes no value on, since connectionChanged() reads the current state for itself.
void onConnectionState(GObject*, GParamSpec*, gpointer data) {
    onMain(*static_cast<Weak*>(data), [](WebrtcAudio::Impl& d) { d.connectionChanged(); });
}

GstFlowReturn onSample(GstAppSink* sink, gpointer data) {
    GstSample* sample = gst_app_sink_pull_sample(sink);
    // There is no sample when the sink has reached its end or is stopping.
    if (!sample) return GST_FLOW_OK;
    const Weak weak = *static_cast<Weak*>(data);
    auto shared = weak.lock();
    // Nothing is heard before the other side has proved who it is.
    if (!shared || !shared->verified) {
        gst_sample_unref(sample);
        // The sample is dropped but the flow is reported as fine; an error here would stop the
        // stream before the check of the certificate is done.
        return GST_FLOW_OK;
    }
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    GstMapInfo map;
    std::vector<int16_t> samples;
    if (buffer && gst_buffer_map(buffer, &map, GST_MAP_READ)) {
        // Mapped memory is valid only until the unmap, so the samples are copied out. map.size is
        // in bytes: 1920 bytes make 960 samples.
        samples.assign(reinterpret_cast<const int16_t*>(map.data),
                       reinterpret_cast<const int16_t*>(map.data) + map.size / 2);
        gst_buffer_unmap(buffer, &map);
    }
    gst_sample_unref(sample);
    onMain(weak, [samples = std::move(samples)](WebrtcAudio::Impl& d) {
        // A copy: the handler may end the session, and the handlers with it.
        if (auto heard = d.handlers.heard) heard(samples.data(), samples.size());
    });
    return GST_FLOW_OK;
}

// The other side's sound: decoded from the stream webrtcbin hands out.
void onPadAdded(GstElement* webrtc, GstPad* pad, gpointer data) {
    // webrtcbin also announces the sink pad that the microphone branch is linked to; only source
    // pads carry sound from the other side.
    if (GST_PAD_DIRECTION(pad) != GST_PAD_SRC) return;
    GError* err = nullptr;
    // plc=true has the decoder fill in for lost packets, and sync=false hands sound on as it is
    // decoded instead of waiting for the clock. The TRUE below exposes the unlinked input as the
    // bin's "sink" pad, used for the link further down.
    GstElement* bin = gst_parse_bin_from_description(
        (std::string("rtpopusdepay ! opusdec plc=true ! audioconvert ! audioresample ! ") + kRawAudio +
         " ! appsink name=speaker sync=false")
            .c_str(),
        TRUE, &err);
    if (!bin) {
        std::string why = err ? err->message : "no decoder";
        if (err) g_error_free(err);
        onMain(*static_cast<Weak*>(data),
               [why](WebrtcAudio::Impl& d) { d.fail("The other side's sound cannot be decoded: " + why); });
        return;
    }
    GstElement* speaker = gst_bin_get_by_name(GST_BIN(bin), "speaker");
    GstAppSinkCallbacks callbacks{};
    callbacks.new_sample = onSample;
    gst_app_sink_set_callbacks(GST_APP_SINK(speaker), &callbacks, newWeak(static_cast<Weak*>(data)->lock()),
                               deleteWeakNotify);
    gst_object_unref(speaker);
    GstElement* pipeline = GST_ELEMENT(gst_element_get_parent(webrtc));
    gst_bin_add(GST_BIN(pipeline), bin);
    // The pipeline is already running, and a bin added to it does not follow by itself: without
    // this it would stay stopped and take no data.
    gst_element_sync_state_with_parent(bin);
    GstPad* sinkPad = gst_element_get_static_pad(bin, "sink");
    gst_pad_link(pad, sinkPad);
    gst_object_unref(sinkPad);
    gst_object_unref(pipeline);
}

GstBusSyncReply onBusMessage(GstBus*, GstMessage* message, gpointer data) {
    // A sync handler runs on the thread that posted the message, so the failure is passed on
    // through onMain() like the rest.
    if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
        GError* err = nullptr;
        gst_message_parse_error(message, &err, nullptr);
        std::string why = err ? err->message : "the sound stopped";
        if (err) g_error_free(err);
        onMain(*static_cast<Weak*>(data),
               [why](WebrtcAudio::Impl& d) { d.fail("The sound stopped: " + why); });
    }
    return GST_BUS_PASS;
}

}  // namespace

// Sets up the sending half and the connection; the receiving half is added by onPadAdded() when a
// stream arrives. On false, the caller must call fail(), which releases whatever was built.
bool WebrtcAudio::Impl::build(const RtpPayloadType& opus, std::string* error) {
    std::string rtpCaps =
        "application/x-rtp,media=audio,encoding-name=OPUS,clock-rate=48000,encoding-params=(string)2,"
        "payload=" +
        std::to_string(opus.id);
    for (const auto& [key, value] : opus.parameters) {
        // The caps become part of the text gst_parse_launch() reads, where a comma or "!" has a
        // meaning, so only lower-case names and values of digits pass. useinbandfec with "1" adds
        // ",useinbandfec=(string)1".
        const bool plain = !key.empty() &&
                           key.find_first_not_of("abcdefghijklmnopqrstuvwxyz-") == std::string::npos &&
                           value.find_first_not_of("0123456789") == std::string::npos && !value.empty();
        // The codec's own settings travel with the stream; anything else is left out.
        if (plain) rtpCaps += "," + key + "=(string)" + value;
    }
    GError* err = nullptr;
    pipeline = gst_parse_launch(
        ("webrtcbin name=rtc bundle-policy=max-bundle latency=60 "
         "appsrc name=mic is-live=true format=time caps=" +
         std::string(kRawAudio) + " ! audioconvert ! audioresample ! opusenc ! rtpopuspay pt=" +
         std::to_string(opus.id) + " ! " + rtpCaps + " ! rtc.")
            .c_str(),
        &err);
    // gst_parse_launch() can return a pipeline and an error together; that counts as a failure
    // too, and the partial pipeline is dropped.
    if (err || !pipeline) {
        if (error) *error = err ? err->message : "no pipeline";
        if (err) g_error_free(err);
        if (pipeline) gst_object_unref(pipeline);
        pipeline = nullptr;
        return false;
    }
    webrtc = gst_bin_get_by_name(GST_BIN(pipeline), "rtc");
    source = gst_bin_get_by_name(GST_BIN(pipeline), "mic");

    // UDP only, as the signalling carries it.
    GObject* ice = nullptr;
    g_object_get(webrtc, "ice-agent", &ice, nullptr);
    if (ice) {
        g_object_set(ice, "ice-tcp", FALSE, nullptr);
        reachLoopbackServers(ice, settings.servers);
        NiceAgent* agent = nullptr;
        g_object_get(ice, "agent", &agent, nullptr);
        if (agent) {
            g_signal_connect_data(agent, "initial-binding-request-received", G_CALLBACK(onFirstCheck),
                                  newWeak(shared), deleteWeak, GConnectFlags(0));
            g_object_unref(agent);
        }
        g_object_unref(ice);
    }
    for (const auto& server : settings.servers) {
        // An IPv6 address needs brackets to keep its colons apart from the port's: "::1" with port
        // 3478 becomes "[::1]:3478".
        const bool v6 = server.host.find(':') != std::string::npos;
        const std::string where =
            (v6 ? "[" + server.host + "]" : server.host) + ":" + std::to_string(server.port);
        if (server.kind == IceServer::Kind::Stun) {
            // The STUN server is a single property, so the last one listed is used, while each
            // TURN server is added to those before it.
            g_object_set(webrtc, "stun-server", ("stun://" + where).c_str(), nullptr);
        } else {
            gboolean added = FALSE;
            const std::string uri = "turn://" + percentEncoded(server.username) + ":" +
                                    percentEncoded(server.password) + "@" + where;
            g_signal_emit_by_name(webrtc, "add-turn-server", uri.c_str(), &added);
        }
    }
    if (settings.relayOnly)
        g_object_set(webrtc, "ice-transport-policy", GST_WEBRTC_ICE_TRANSPORT_POLICY_RELAY, nullptr);

    // The handlers are connected before the pipeline starts, so no candidate, state change or
    // stream goes by unheard.
    g_signal_connect_data(webrtc, "on-ice-candidate", G_CALLBACK(onIceCandidate), newWeak(shared), deleteWeak,
                          GConnectFlags(0));
    g_signal_connect_data(webrtc, "notify::ice-gathering-state", G_CALLBACK(onGatheringState),
                          newWeak(shared), deleteWeak, GConnectFlags(0));
    g_signal_connect_data(webrtc, "notify::connection-state", G_CALLBACK(onConnectionState), newWeak(shared),
                          deleteWeak, GConnectFlags(0));
    g_signal_connect_data(webrtc, "notify::ice-connection-state", G_CALLBACK(onConnectionState),
                          newWeak(shared), deleteWeak, GConnectFlags(0));
    g_signal_connect_data(webrtc, "pad-added", G_CALLBACK(onPadAdded), newWeak(shared), deleteWeak,
                          GConnectFlags(0));
    GstBus* bus = gst_element_get_bus(pipeline);
    gst_bus_set_sync_handler(bus, onBusMessage, newWeak(shared), deleteWeakNotify);
    gst_object_unref(bus);
    if (gst_element_set_state(pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        if (error) *error = "the sound pipeline does not start";
        return false;
    }
    return true;
}

// Runs from fail(), stop() and the destructor, possibly one after another, so each pointer is
// cleared once it is dropped. Clearing the owner comes first: calls already posted to the main
// thread then do nothing.
void WebrtcAudio::Impl::release() {
    shared->owner = nullptr;
    shared->verified = false;
    if (gatherTimer) gatherTimer->invalidate();
    if (connectTimer) connectTimer->invalidate();
    if (holdTimer) holdTimer->invalidate();
    if (dtls) gst_object_unref(dtls);
    dtls = nullptr;
    if (source) gst_object_unref(source);
    source = nullptr;
    if (webrtc) gst_object_unref(webrtc);
    webrtc = nullptr;
    if (pipeline) {
        // An element has to be in the NULL state before its last reference goes, and the change
        // also ends the streaming threads.
        gst_element_set_state(pipeline, GST_STATE_NULL);
        gst_object_unref(pipeline);
        pipeline = nullptr;
    }
}

void WebrtcAudio::Impl::fail(const std::string& why) {
    if (over) return;
    over = true;
    // Callbacks are taken into locals because either may destroy this object; nothing of it is
    // touched after they run. The over flag lets only the first failure through.
    auto failed = handlers.failed;
    auto done = std::move(pendingDone);
    pendingDone = nullptr;
    release();
    if (done)
        done(std::nullopt, why);
    else if (failed)
        failed(why);
}

void WebrtcAudio::Impl::describe(GstWebRTCSessionDescription* description) {
    // Setting the local description is what starts the gathering of candidates.
    g_signal_emit_by_name(webrtc, "set-local-description", description, nullptr);
    gchar* text = gst_sdp_message_as_text(description->sdp);
    std::string error;
    auto parsed = audioDescriptionOfSdp(text ? text : "", &error);
    g_free(text);
    if (!parsed) return fail("The call's sound cannot be described: " + error);
    // Candidates enter only through localCandidate(), so none is listed twice.
    parsed->candidates.clear();
    local = *parsed;
    // If the transport does not exist yet, verify() looks for it again.
    watchTransport();
    gatherTimer = HostTimer::after(shared->host, kGatherWait, [weak = Weak(shared)] {
        if (auto s = weak.lock(); s && s->owner) s->owner->finishDescribing();
    });
}

void WebrtcAudio::Impl::finishDescribing() {
    // Does nothing when the description was already given, when no one waits for it, or when
    // gathering ended before describe() filled `local`.
    if (described || !pendingDone || local.iceUfrag.empty()) return;
    described = true;
    if (gatherTimer) gatherTimer->invalidate();
    AudioDescription ready = local;
    ready.candidates = std::move(gathered);
    gathered.clear();
    // Moved out and called last, since the callback may end the session. The hold timer is started
    // before it for the same reason.
    auto done = std::move(pendingDone);
    pendingDone = nullptr;
    // The offering side shows it has the answer by its first check, or has had a second for
    // it by the time this side checks on its own (as it must, to open a way through a NAT).
    if (holdRemote)
        holdTimer = HostTimer::after(shared->host, kAnswerWait, [weak = Weak(shared)] {
            if (auto s = weak.lock(); s && s->owner) s->owner->releaseRemote();
        });
    done(ready, "");
}

void WebrtcAudio::Impl::localCandidate(const std::string& attribute) {
    auto candidate = candidateOfAttribute(attribute);
    // Component 1 is RTP; addCandidate() applies the same filter to the other side's candidates.
    if (!candidate || candidate->protocol != "udp" || candidate->component != 1) return;
    // Loopback is this machine's own: no one else reaches it there.
    if (candidate->type == "host" && isLoopbackAddress(candidate->ip)) return;
    if (!described)
        gathered.push_back(*candidate);
    else if (auto found = handlers.candidate)
        found(*candidate);
}

void WebrtcAudio::Impl::remoteDescribed() {
    remoteSet = true;
    if (!holdRemote) releaseRemote();
    // On the answering side this starts when the offer is accepted, so the 30 seconds include the
    // time the answer takes to reach the other side.
    connectTimer = HostTimer::after(shared->host, kConnectWait, [weak = Weak(shared)] {
        if (auto s = weak.lock(); s && s->owner && !s->owner->connected)
            s->owner->fail("No connection to the other side could be found.");
    });
}

void WebrtcAudio::Impl::releaseRemote() {
    // Cleared even when the description is not accepted yet: the candidates then stay queued, and
    // remoteDescribed() finds no hold and releases them. It must also precede the loop, or
    // addCandidate() would queue them again.
    holdRemote = false;
    if (holdTimer) holdTimer->invalidate();
    if (!remoteSet) return;
    // Moved to a local, so the loop does not walk a vector that addCandidate() may append to.
    auto candidates = std::move(pendingRemote);
    pendingRemote.clear();
    for (const auto& candidate : candidates) addCandidate(candidate);
}

void WebrtcAudio::Impl::addCandidate(const IceCandidate& candidate) {
    if (candidate.protocol != "udp" || candidate.component != 1) return;
    if (!remoteSet || holdRemote) {
        pendingRemote.push_back(candidate);
        return;
    }
    // The index 0 is the first media section; the descriptions used here carry only the audio one.
    g_signal_emit_by_name(webrtc, "add-ice-candidate", 0u, candidateAttribute(candidate).c_str());
}

// The DTLS transport of the stream, once a description made it: its certificate is checked
// as soon as it comes.
void WebrtcAudio::Impl::watchTransport() {
    // Called from describe() and again from verify(); once dtls is held, further calls return
    // here, so the certificate signal is connected once.
    if (dtls || !webrtc) return;
    GstWebRTCRTPTransceiver* transceiver = nullptr;
    g_signal_emit_by_name(webrtc, "get-transceiver", 0, &transceiver);
    if (!transceiver) return;
    GstWebRTCRTPReceiver* receiver = nullptr;
    g_object_get(transceiver, "receiver", &receiver, nullptr);
    if (receiver) {
        g_object_get(receiver, "transport", &dtls, nullptr);
        gst_object_unref(receiver);
    }
    gst_object_unref(transceiver);
    if (dtls)
        g_signal_connect_data(dtls, "notify::remote-certificate", G_CALLBACK(onConnectionState),
                              newWeak(shared), deleteWeak, GConnectFlags(0));
}

void WebrtcAudio::Impl::connectionChanged() {
    if (over || !webrtc) return;
    GstWebRTCPeerConnectionState state;
    GstWebRTCICEConnectionState ice;
    g_object_get(webrtc, "connection-state", &state, "ice-connection-state", &ice, nullptr);
    // ICE is looked at first, so a missing network path is reported as such and not as a failure
    // of encryption.
    if (ice == GST_WEBRTC_ICE_CONNECTION_STATE_FAILED)
        return fail("No network path to the other side works.");
    if (state == GST_WEBRTC_PEER_CONNECTION_STATE_FAILED)
        return fail("The encrypted connection to the other side failed.");
    if (state == GST_WEBRTC_PEER_CONNECTION_STATE_CONNECTED) verify();
}

// Needs both a connected state and a certificate, which may come in either order: each
// notification leads back here through connectionChanged().
void WebrtcAudio::Impl::verify() {
    watchTransport();
    if (connected || !dtls) return;
    gchar* pem = nullptr;
    g_object_get(dtls, "remote-certificate", &pem, nullptr);
    const std::string certificate = pem ? pem : "";
    g_free(pem);
    if (certificate.empty()) return;  // comes with its own notification
    // Both sides are in upper case, so an announced "ab:cd" matches a computed "AB:CD".
    if (fingerprintOf(certificate, remoteHash) != upper(remoteFingerprint))
        return fail("The other side's certificate does not match the fingerprint it announced.");
    // These two flags open the sound: `connected` lets send() push and shared->verified lets
    // onSample() deliver. They are set before the handler, which may send at once.
    connected = true;
    shared->verified = true;
    if (connectTimer) connectTimer->invalidate();
    // The handler is copied and called last because it may end the session.
    if (auto connectedNow = handlers.connected) connectedNow();
}

WebrtcAudio::WebrtcAudio(std::unique_ptr<Impl> d) : d_(std::move(d)) {}

WebrtcAudio::~WebrtcAudio() = default;

std::unique_ptr<WebrtcAudio> WebrtcAudio::create(const CallHost& host, SecureAudioSession::Settings settings,
                                                 SecureAudioSession::Handlers handlers, std::string* error) {
    if (!initGstreamer(error)) return nullptr;
    // Looked up beforehand, so a missing plugin is reported by name before any session exists.
    for (const char* element : {"webrtcbin", "nicesrc", "dtlssrtpenc", "srtpenc", "opusenc", "rtpopuspay"}) {
        GstElementFactory* factory = gst_element_factory_find(element);
        if (!factory) {
            if (error) *error = std::string("GStreamer's ") + element + " is missing";
            return nullptr;
        }
        gst_object_unref(factory);
    }
    auto d = std::make_unique<Impl>();
    d->settings = std::move(settings);
    d->handlers = std::move(handlers);
    // The host and owner are filled in before offer() or answer() can start a pipeline, and with
    // it the threads that read them.
    d->shared->host = host;
    d->shared->owner = d.get();
    return std::unique_ptr<WebrtcAudio>(new WebrtcAudio(std::move(d)));
}

// May be used once, and instead of answer(). After `done` is stored, errors reach it through
// fail().
void WebrtcAudio::offer(SecureAudioSession::Described done) {
    auto& d = *d_;
    if (d.pipeline || d.over) return done(std::nullopt, "The call's sound was set up already.");
    d.pendingDone = std::move(done);
    // Opus is always announced in RTP as 48000 Hz with 2 channels, even though the sound here is
    // mono.
    RtpPayloadType opus{SecureAudioSession::kOpusPayloadType, "opus", 48000, 2, {{"useinbandfec", "1"}}};
    std::string error;
    if (!d.build(opus, &error)) return d.fail("The call's sound cannot start: " + error);
    GstPromise* promise =
        gst_promise_new_with_change_func(onDescriptionCreated, newWeak(d.shared), deleteWeakNotify);
    // Only queued here; the result arrives in onDescriptionCreated() and goes on to describe().
    g_signal_emit_by_name(d.webrtc, "create-offer", nullptr, promise);
}

namespace {

// The other side's description as webrtcbin takes it: Opus alone, the mid this side uses, no
// candidates (they go to ICE when this side is ready for them).
std::shared_ptr<GstWebRTCSessionDescription> remoteDescription(const AudioDescription& description,
                                                               GstWebRTCSDPType type, std::string* error) {
    AudioDescription only = description;
    // The description must contain Opus: the result of opus() is used without a test.
    only.payloadTypes = {*description.opus()};
    only.candidates.clear();
    GstSDPMessage* sdp = nullptr;
    gst_sdp_message_new_from_text(sdpOf(only).c_str(), &sdp);
    if (!sdp) {
        if (error) *error = "The other side's description cannot be read.";
        return nullptr;
    }
    // The session description takes over `sdp`, so freeing the one frees both.
    return holdDescription(gst_webrtc_session_description_new(type, sdp));
}

}  // namespace

// The offer must contain Opus, whose payload number and settings are reused for sending. The
// fingerprint is noted before the pipeline starts, ready for verify().
void WebrtcAudio::answer(const AudioDescription& offer, SecureAudioSession::Described done) {
    auto& d = *d_;
    if (d.pipeline || d.over) return done(std::nullopt, "The call's sound was set up already.");
    d.pendingDone = std::move(done);
    // Set before the candidates are handed over below, so they queue until releaseRemote(), not
    // merely until the offer is accepted.
    d.holdRemote = true;
    d.remoteHash = offer.fingerprintHash;
    d.remoteFingerprint = offer.fingerprint;
    std::string error;
    if (!d.build(*offer.opus(), &error)) return d.fail("The call's sound cannot start: " + error);
    auto description = remoteDescription(offer, GST_WEBRTC_SDP_TYPE_OFFER, &error);
    if (!description) return d.fail(error);
    GstPromise* promise = gst_promise_new_with_change_func(onRemoteSet, newWeak(d.shared), deleteWeakNotify);
    g_signal_emit_by_name(d.webrtc, "set-remote-description", description.get(), promise);
    for (const auto& candidate : offer.candidates) d.addCandidate(candidate);
    // The answer follows the offer in webrtcbin's own order of operations.
    GstPromise* answered =
        gst_promise_new_with_change_func(onDescriptionCreated, newWeak(d.shared), deleteWeakNotify);
    g_signal_emit_by_name(d.webrtc, "create-answer", nullptr, answered);
}

// True means the answer was handed to webrtcbin. Should webrtcbin refuse it, that comes later
// through onRemoteSet() and fail().
bool WebrtcAudio::acceptAnswer(const AudioDescription& answer, std::string* error) {
    auto& d = *d_;
    auto refuse = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    // Requires an offer already given out and no other description accepted; a session that
    // answered has remoteSet once its offer is accepted, and is refused.
    if (!d.webrtc || d.over || d.remoteSet || !d.described) return refuse("No offer waits for an answer.");
    d.remoteHash = answer.fingerprintHash;
    d.remoteFingerprint = answer.fingerprint;
    AudioDescription named = answer;
    // webrtcbin matches media sections by this name, so the answer takes the one from this side's
    // offer.
    named.name = d.local.name;
    auto description = remoteDescription(named, GST_WEBRTC_SDP_TYPE_ANSWER, error);
    if (!description) return false;
    GstPromise* promise = gst_promise_new_with_change_func(onRemoteSet, newWeak(d.shared), deleteWeakNotify);
    g_signal_emit_by_name(d.webrtc, "set-remote-description", description.get(), promise);
    // The description is still being applied, so these wait in pendingRemote until
    // remoteDescribed().
    for (const auto& candidate : answer.candidates) d.addCandidate(candidate);
    return true;
}

// May be called before the description is accepted: early candidates are queued, and those coming
// after the end are dropped.
void WebrtcAudio::addRemoteCandidate(const IceCandidate& candidate) {
    if (!d_->over) d_->addCandidate(candidate);
}

void WebrtcAudio::send(const int16_t* samples, std::size_t count) {
    auto& d = *d_;
    // Sound from before the connection is dropped, not stored, so old speech is not sent late.
    if (!d.source || !d.connected || count == 0) return;
    if (!GST_CLOCK_TIME_IS_VALID(d.firstTime)) {
        // Time stamps go on from the pipeline's running time at the first piece.
        GstClock* clock = gst_element_get_clock(d.pipeline);
        // Running time is the clock's time less the pipeline's base time. Starting from it keeps
        // the first buffer from looking as late as the connection took.
        d.firstTime = clock ? gst_clock_get_time(clock) - gst_element_get_base_time(d.pipeline) : 0;
        if (clock) gst_object_unref(clock);
    }
    GstBuffer* buffer = gst_buffer_new_allocate(nullptr, count * 2, nullptr);
    gst_buffer_fill(buffer, 0, samples, count * 2);
    // Computed from the total count, so rounding does not add up: after kSampleRate samples the
    // next buffer is stamped exactly one second past firstTime.
    GST_BUFFER_PTS(buffer) =
        d.firstTime + gst_util_uint64_scale(d.sent, GST_SECOND, SecureAudioSession::kSampleRate);
    GST_BUFFER_DURATION(buffer) = gst_util_uint64_scale(count, GST_SECOND, SecureAudioSession::kSampleRate);
    d.sent += count;
    // The push takes over the buffer, so it is not released here.
    gst_app_src_push_buffer(GST_APP_SRC(d.source), buffer);
}

// Ends quietly: a waiting description callback is dropped without being called, and
// handlers.failed is not told. Calling it again does no more.
void WebrtcAudio::stop() {
    d_->over = true;
    d_->pendingDone = nullptr;
    d_->release();
}

}  // namespace media::call
