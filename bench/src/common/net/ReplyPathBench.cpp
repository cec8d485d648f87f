// The whole reply path beside the parse alone, for a page of 20 rows and a list of about 2 MB:
// the body read from the network layer's buffer into the reply buffer, handed on to the
// gateway, parsed (UTF-8 checked on the way) and made into the response its handler gets.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QByteArray>
#include <optional>
#include <string>

#include "bench/support/ReplySamples.h"
#include "platform/core/Json.h"
#include "platform/net/ReplyBody.h"
#include "src/common/net/netApi.h"

namespace {

void replyPath(benchmark::State& state, const std::string& text) {
    // The network layer's buffer, as a reply holds it when its bytes have arrived.
    QBuffer socket;
    socket.setData(QByteArray(text.data(), static_cast<qsizetype>(text.size())));
    socket.open(QIODevice::ReadOnly);
    for (auto _ : state) {
        socket.seek(0);
        net::ReplyBody body;
        body.expect(socket.size());
        body.readFrom(socket);
        body.finish();
        auto response = netApi::responseFromBody(body);
        benchmark::DoNotOptimize(response);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

void BM_ReplyPath20Rows(benchmark::State& state) {
    replyPath(state, benchsupport::smallReply());
}
void BM_ParseOnly20Rows(benchmark::State& state) {
    benchsupport::parseReply(state, benchsupport::smallReply());
}
void BM_ReplyPath2MB(benchmark::State& state) {
    replyPath(state, benchsupport::largeReply());
}
void BM_ParseOnly2MB(benchmark::State& state) {
    benchsupport::parseReply(state, benchsupport::largeReply());
}

}  // namespace

BENCHMARK(BM_ReplyPath20Rows);
BENCHMARK(BM_ParseOnly20Rows);
BENCHMARK(BM_ReplyPath2MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseOnly2MB)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
