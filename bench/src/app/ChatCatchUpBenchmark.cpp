// A parent signing in on a new device while her chat account has many messages waiting in its
// archive (10,000, 50,000 and 100,000 from the class teacher; none for the signed-in rest): the
// app binary signs in, catches up and comes to rest, and slixmpp, a standard client, pages the
// same archive on the same server just before and just after. Each size's counters:
// - app_s: the app's time from the tap on "登 录" to idle (the benchmark's time), app_cpu_s its
//   CPU time meanwhile; slixmpp_s the mean of slixmpp's two pagings, and their ratio;
// - peak_mb: the most the app was ever resident; rss_mb and anon_mb: its resident memory and
//   the part of it no file backs (the heap), 10 s after idle, beside rest_rss_mb and
//   rest_anon_mb of the signed-in rest (the run without messages);
// - unread: the messages the app holds unread at idle, and the machine's load.
// The chat server keeps its files in memory (/dev/shm), so that filling the archive waits on
// no disk; the app's home is an ordinary temporary folder.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "AppProcess.h"
#include "ChatServers.h"
#include "platform/chat/Message.h"
#include "platform/chat/MessageBody.h"
#include "platform/chat/XmppClient.h"
#include "platform/chat/XmppMessageCodec.h"
#include "platform/core/Json.h"
#include "tests/e2e/ChatServerProcess.h"
#include "tests/platform/chat/StandardPeer.h"
#include "tests/support/EventLoop.h"

namespace {

using Clock = std::chrono::steady_clock;

// The class-101 parent who signs in, and the teacher whose messages wait for her.
constexpr const char* kParentChat = "zel1001";
constexpr const char* kTeacherChat = "zel2001";
// Messages sent between acknowledgements: the server writes every message into two archives,
// and a flood would keep it from answering the connection's pings.
constexpr int kBatch = 200;
constexpr int kArchivePage = 250;  // as the app asks
constexpr auto kAfterIdle = std::chrono::seconds(10);

benchapp::ChatServers& servers() {
    static benchapp::ChatServers shared(true);
    return shared;
}

chat::ChatServerConfig chatConfig(const std::string& resource) {
    const e2e::ChatServerProcess& server = servers().chat();
    chat::ChatServerConfig config;
    config.port = server.port();
    config.domain = server.domain();
    config.password = server.password();
    config.caCertificatesFile = server.folder() + "/tls/server.crt";
    config.resource = resource;
    config.connectTimeout = config.requestTimeout = std::chrono::minutes(2);
    return config;
}

// The teacher's messages to the parent, sent until her archive holds as many as asked.
class TeacherMessages {
  public:
    int count() const { return sent_; }

    // False when the server stopped taking them.
    bool fillTo(int count) {
        if (!connect()) return false;
        const std::string to = std::string(kParentChat) + "@" + servers().chat().domain();
        const auto ext =
            core::Value::dictionary({{"userHead", "http://127.0.0.1/head/2001.png"}, {"nickName", "刘老师"}});
        while (sent_ < count) {
            chat::Message m;
            m.messageId = "archived-" + std::to_string(sent_);
            m.bodies.push_back(chat::MessageBody::makeText("第 " + std::to_string(sent_) +
                                                           " 条消息：明天上午九点开家长会。"));
            m.ext = ext;
            sender_->send(chat::XmppMessageCodec::encode(m, to));
            ++sent_;
            if (sent_ % kBatch != 0 && sent_ != count) continue;
            testsupport::waitUntil([&] { return acknowledged_ >= sent_ || !sender_->isReady(); }, 120000);
            if (acknowledged_ < sent_) return false;
        }
        return true;
    }

  private:
    bool connect() {
        if (sender_ && sender_->isReady()) return true;
        chat::XmppClient::Handlers handlers;
        handlers.ready = [this](const std::string&, bool) { ready_ = true; };
        handlers.acknowledged = [this](const chat::XmlElement& stanza) {
            acknowledged_ += stanza.name() == "message";
        };
        sender_ = std::make_unique<chat::XmppClient>(chatConfig("filler"), handlers);
        sender_->start(kTeacherChat, servers().chat().password());
        return testsupport::waitUntil([&] { return ready_; }, 60000);
    }

    std::unique_ptr<chat::XmppClient> sender_;
    bool ready_ = false;
    int sent_ = 0;
    int acknowledged_ = 0;
};

TeacherMessages& teacher() {
    static TeacherMessages messages;
    return messages;
}

// slixmpp signed in as the parent paging her archive: seconds from its first request to its
// last page, and how many messages it read.
struct Paging {
    double seconds = -1;
    long messages = 0;
    std::string error;
};

Paging slixmppPages() {
    const e2e::ChatServerProcess& server = servers().chat();
    chattest::StandardPeer reference(
        {server.port(), server.domain(), server.password(), server.folder() + "/tls/server.crt"}, kParentChat,
        "reference");
    if (!reference.ready()) return {-1, 0, "slixmpp did not sign in: " + reference.transcript()};
    reference.command(core::Value::dictionary({{"do", "mam"}, {"page", kArchivePage}}));
    auto done = reference.waitFor(chattest::event("mam"), 1800000);
    if (!done) return {-1, 0, "slixmpp did not page the archive: " + reference.transcript()};
    return {done->get("seconds").toDouble(), static_cast<long>(done->get("count").toInt()), {}};
}

// Signs the parent in, tells the benchmark when it is about to tap "登 录" (READY), taps it once
// told to (GO), and says so again once idle (IDLE), with the chat's state.
const char* kSignInWhenTold = R"(idle
tap class=meHeaderView
idle
type placeholder=请输入手机号或用户名 13800000001
type placeholder=请输入登录密码 parent01
chat %s
waitfile %s 600000
tap text=登 录
idle 3600000
chat %s
wait 3600000
)";

std::optional<core::Value> readState(const std::string& path) {
    std::ifstream file(path);
    if (!file) return std::nullopt;
    std::stringstream text;
    text << file.rdbuf();
    if (text.str().empty()) return std::nullopt;  // not written yet
    core::Value state = core::json::parse(text.str());
    if (!state.isDictionary()) return std::nullopt;  // still being written
    return state;
}

// The state file, once the app has written it whole; nothing when the app ended or took longer.
std::optional<core::Value> waitForState(const benchapp::Child& app, const std::string& path,
                                        std::chrono::seconds limit) {
    const auto end = Clock::now() + limit;
    while (Clock::now() < end && app.running()) {
        if (auto state = readState(path)) return state;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return std::nullopt;
}

struct SignIn {
    double seconds = 0;
    double cpuSeconds = 0;
    double peakMb = 0;
    double residentMb = 0;
    double anonymousMb = 0;
    long unread = 0;
    std::string error;
};

SignIn signInAndCatchUp(const std::string& name) {
    benchapp::ChatServers& s = servers();
    const std::string ready = s.file(name + "-ready.json"), go = s.file(name + "-go"),
                      idle = s.file(name + "-idle.json"), script = s.file(name + "-script.txt");
    {
        char text[2048];
        std::snprintf(text, sizeof text, kSignInWhenTold, ready.c_str(), go.c_str(), idle.c_str());
        std::ofstream(script) << text;
    }
    SignIn run;
    benchapp::Child app(s.appArguments(script, "home-" + name));
    if (!waitForState(app, ready, std::chrono::seconds(120))) {
        run.error = "the app did not come to its sign-in";
        return run;
    }
    const double cpuBefore = app.cpuSeconds();
    const auto start = Clock::now();
    std::ofstream(go) << "go\n";
    const auto state = waitForState(app, idle, std::chrono::hours(1));
    if (!state) {
        run.error = "the app did not come to rest after signing in";
        return run;
    }
    run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    run.cpuSeconds = app.cpuSeconds() - cpuBefore;
    run.unread = static_cast<long>((*state)["unread"].toInt());
    if ((*state)["connection"].str() != "connected") run.error = "the chat is not connected at rest";
    std::this_thread::sleep_for(kAfterIdle);
    run.peakMb = app.memoryMb("VmHWM");
    run.residentMb = app.residentMb();
    run.anonymousMb = app.memoryMb("RssAnon");
    return run;
}

// The signed-in rest, from the run without messages.
struct Rest {
    double residentMb = 0;
    double anonymousMb = 0;
    long unread = 0;
};
std::optional<Rest>& signedInRest() {
    static std::optional<Rest> rest;
    return rest;
}

void BM_SignInCatchingUpFromTheArchive(benchmark::State& state) {
    const int messages = static_cast<int>(state.range(0));
    if (!servers().ok()) {
        state.SkipWithError(("the servers did not start: " + servers().error()).c_str());
        return;
    }
    const int before = teacher().count();
    if (!teacher().fillTo(messages)) {
        state.SkipWithError("the chat server did not take the teacher's messages");
        return;
    }
    // The server's first reading of what was just written is slow (a run read 121 s where the
    // next read 38 s): slixmpp pages the archive once before anything is measured.
    if (teacher().count() > before) {
        if (const Paging drained = slixmppPages(); !drained.error.empty()) {
            state.SkipWithError(drained.error.c_str());
            return;
        }
    }
    for (auto _ : state) {
        const Paging before = messages ? slixmppPages() : Paging{0, 0, {}};
        const SignIn app = signInAndCatchUp(std::to_string(messages));
        const Paging after = messages ? slixmppPages() : Paging{0, 0, {}};
        for (const std::string& error : {before.error, app.error, after.error}) {
            if (!error.empty()) {
                state.SkipWithError(error.c_str());
                return;
            }
        }
        state.SetIterationTime(app.seconds);
        state.counters["messages"] = messages;
        state.counters["app_s"] = app.seconds;
        state.counters["app_cpu_s"] = app.cpuSeconds;
        state.counters["peak_mb"] = app.peakMb;
        state.counters["rss_mb"] = app.residentMb;
        state.counters["anon_mb"] = app.anonymousMb;
        state.counters["load"] = benchapp::loadAverage();
        if (messages == 0) signedInRest() = Rest{app.residentMb, app.anonymousMb, app.unread};
        if (const auto& rest = signedInRest()) {
            state.counters["rest_rss_mb"] = rest->residentMb;
            state.counters["rest_anon_mb"] = rest->anonymousMb;
            state.counters["unread"] = static_cast<double>(app.unread - rest->unread);
            if (app.unread - rest->unread != messages)
                state.SkipWithError(("the app holds " + std::to_string(app.unread - rest->unread) +
                                     " of the " + std::to_string(messages) + " messages")
                                        .c_str());
        }
        if (messages > 0) {
            const double slixmpp = (before.seconds + after.seconds) / 2;
            state.counters["slixmpp_s"] = slixmpp;
            state.counters["slixmpp_before_s"] = before.seconds;
            state.counters["slixmpp_after_s"] = after.seconds;
            state.counters["ratio"] = app.seconds / slixmpp;
            if (before.messages != messages || after.messages != messages)
                state.SkipWithError(("slixmpp read " + std::to_string(before.messages) + " and " +
                                     std::to_string(after.messages) + " messages of " +
                                     std::to_string(messages))
                                        .c_str());
        }
    }
}
BENCHMARK(BM_SignInCatchingUpFromTheArchive)
    ->Arg(0)
    ->Arg(10000)
    ->Arg(50000)
    ->Arg(100000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // The servers' helpers use Qt's process classes; the filling client runs on its event loop.
    QCoreApplication application(argc, argv);
    return benchapp::runBenchmarks(argc, argv);
}
