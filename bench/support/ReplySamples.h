#pragma once

#include <benchmark/benchmark.h>

#include <string>

#include "platform/core/Json.h"
#include "platform/core/Value.h"

namespace benchsupport {

// A reply as the application server sends it: {"code","message","result":[rows]} where each
// row has about ten text fields, some of them Chinese.
inline std::string makeReply(int rows) {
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
    std::string text = core::json::write(envelope);
    core::json::reserveForParse(text);  // as a body comes from the network
    return text;
}

// A page of 20 rows.
inline const std::string& smallReply() {
    static const std::string text = makeReply(20);
    return text;
}

// About 2 MB.
inline const std::string& largeReply() {
    static const std::string text = [] {
        const std::string probe = makeReply(100);
        return makeReply(static_cast<int>(100.0 * (2 << 20) / static_cast<double>(probe.size())));
    }();
    return text;
}

// The reference both reply benchmarks compare with: the text parsed into values.
inline void parseReply(benchmark::State& state, const std::string& text) {
    for (auto _ : state) {
        core::Value v = core::json::parse(text);
        benchmark::DoNotOptimize(v);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

}  // namespace benchsupport
