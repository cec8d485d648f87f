// Replies into values beside simdjson's own DOM parse of the same bytes, for a page of 20 rows
// and a list of about 2 MB: the parse alone, and the parse followed by reading every field of
// every row (as a screen that shows them all would); the writer for scale.
#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <string>

#include "bench/support/ReplySamples.h"
#include "platform/core/Json.h"
#include "platform/core/Value.h"

namespace {

using benchsupport::largeReply;
using benchsupport::smallReply;

// The parser and the padded copy are made once, before the loop, so an iteration times the parse
// alone and later parses can reuse the parser's buffers. The root element points into the parser's
// memory and is valid only until its next parse.
void simdjsonDom(benchmark::State& state, const std::string& text) {
    simdjson::dom::parser parser;
    // simdjson may read a little past the end of its input, so the text is copied into a buffer
    // with spare bytes after it.
    simdjson::padded_string padded(text);
    for (auto _ : state) {
        simdjson::dom::element root;
        auto error = parser.parse(padded).get(root);
        benchmark::DoNotOptimize(error);
        benchmark::DoNotOptimize(root);
    }
    // Counts the bytes of the text without the padding, so the rate compares directly with the
    // other benchmarks over the same reply.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

// Every field's text and length, the way cells read them.
void parseAndReadEveryField(benchmark::State& state, const std::string& text) {
    for (auto _ : state) {
        // The reply is built and destroyed inside the iteration, so freeing its values is timed
        // too.
        core::Value reply = core::json::parse(text);
        std::size_t total = 0;
        for (const core::Value& row : reply["result"].items()) {
            for (const auto& [key, value] : row.members()) total += key.size() + value.text().size();
        }
        // Keeps the compiler from dropping the reads, whose only result is this sum.
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

void simdjsonDomReadEveryField(benchmark::State& state, const std::string& text) {
    simdjson::dom::parser parser;
    simdjson::padded_string padded(text);
    for (auto _ : state) {
        simdjson::dom::element root;
        simdjson::dom::array rows;
        std::size_t total = 0;
        // An error code of zero means success, hence the negations: "result" is looked up only
        // after a parse that worked, and a failure of either leaves the total at 0.
        if (!parser.parse(padded).get(root) && !root["result"].get(rows)) {
            for (simdjson::dom::element row : rows) {
                simdjson::dom::object fields;
                // A nonzero error means the row is not an object; it is passed over.
                if (row.get(fields)) continue;
                for (auto field : fields) {
                    std::string_view value;
                    // Only string values yield a string_view; for a number, bool or null neither
                    // the key nor the value is added.
                    if (!field.value.get(value)) total += field.key.size() + value.size();
                }
            }
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

void writeValues(benchmark::State& state, const std::string& text) {
    // Parsed once outside the loop, so only the writing is timed.
    const core::Value v = core::json::parse(text);
    for (auto _ : state) {
        std::string out = core::json::write(v);
        benchmark::DoNotOptimize(out);
    }
    // The rate is per byte of the source text, not of the written output, whose length may differ.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

void BM_ParseReply20Rows(benchmark::State& state) {
    benchsupport::parseReply(state, smallReply());
}
void BM_SimdjsonDomReply20Rows(benchmark::State& state) {
    simdjsonDom(state, smallReply());
}
void BM_ParseReply2MB(benchmark::State& state) {
    benchsupport::parseReply(state, largeReply());
}
void BM_SimdjsonDomReply2MB(benchmark::State& state) {
    simdjsonDom(state, largeReply());
}
void BM_ParseAndReadReply2MB(benchmark::State& state) {
    parseAndReadEveryField(state, largeReply());
}
void BM_SimdjsonDomParseAndReadReply2MB(benchmark::State& state) {
    simdjsonDomReadEveryField(state, largeReply());
}
void BM_WriteReply2MB(benchmark::State& state) {
    writeValues(state, largeReply());
}

}  // namespace

BENCHMARK(BM_ParseReply20Rows);
BENCHMARK(BM_SimdjsonDomReply20Rows);
BENCHMARK(BM_ParseReply2MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SimdjsonDomReply2MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseAndReadReply2MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SimdjsonDomParseAndReadReply2MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteReply2MB)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
