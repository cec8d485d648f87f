#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <string>

#include "platform/core/Json.h"
#include "platform/core/Value.h"

namespace {

// A reply as the application server sends it: {"code","message","result":[rows]} where each
// row has about ten text fields, some of them Chinese.
std::string makeReply(int rows) {
    using core::Value;
    Value result = Value::array();
    for (int i = 0; i < rows; ++i) {
        const std::string n = std::to_string(i);
        result.append(Value::dictionary({
            {"id", n},
            {"userid", std::to_string(100000 + i)},
            {"title", "关于期末考试安排的通知 第" + n + "期"},
            {"content", "各位家长：本周五下午三点召开家长会，请准时参加。Please be on time. #" + n},
            {"datetime", "2026-12-12 14:" + std::to_string(10 + i % 50)},
            {"name", "王老师"},
            {"headphoto", "http://127.0.0.1:8080/upload/head/" + n + ".jpg"},
            {"type", std::to_string(1 + i % 3)},
            {"sign", std::to_string(i % 40)},
            {"classid", "2051"},
        }));
    }
    Value envelope = Value::dictionary({{"code", "200"}, {"message", ""}, {"result", result}});
    return core::json::write(envelope);
}

const std::string& smallReply() {
    static const std::string text = makeReply(20);
    return text;
}

const std::string& largeReply() {
    // About 2 MB.
    static const std::string text = [] {
        std::string probe = makeReply(100);
        return makeReply(static_cast<int>(100.0 * (2 << 20) / static_cast<double>(probe.size())));
    }();
    return text;
}

void parseIntoValues(benchmark::State& state, const std::string& text) {
    for (auto _ : state) {
        core::Value v = core::json::parse(text);
        benchmark::DoNotOptimize(v);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

void simdjsonDom(benchmark::State& state, const std::string& text) {
    simdjson::dom::parser parser;
    simdjson::padded_string padded(text);
    for (auto _ : state) {
        simdjson::dom::element root;
        auto error = parser.parse(padded).get(root);
        benchmark::DoNotOptimize(error);
        benchmark::DoNotOptimize(root);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

void writeValues(benchmark::State& state, const std::string& text) {
    const core::Value v = core::json::parse(text);
    for (auto _ : state) {
        std::string out = core::json::write(v);
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

void BM_ParseReply20Rows(benchmark::State& state) {
    parseIntoValues(state, smallReply());
}
void BM_SimdjsonDomReply20Rows(benchmark::State& state) {
    simdjsonDom(state, smallReply());
}
void BM_ParseReply2MB(benchmark::State& state) {
    parseIntoValues(state, largeReply());
}
void BM_SimdjsonDomReply2MB(benchmark::State& state) {
    simdjsonDom(state, largeReply());
}
void BM_WriteReply2MB(benchmark::State& state) {
    writeValues(state, largeReply());
}

}  // namespace

BENCHMARK(BM_ParseReply20Rows);
BENCHMARK(BM_SimdjsonDomReply20Rows);
BENCHMARK(BM_ParseReply2MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SimdjsonDomReply2MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteReply2MB)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
