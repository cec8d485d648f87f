/*
 * Times encoding a form's body, first with twelve short text fields, then with the same fields and
 * a photo. The request is built before the loop, so each iteration measures only encodedBody().
 */
#include <benchmark/benchmark.h>

#include "platform/net/FormRequest.h"

namespace {

std::shared_ptr<net::FormRequest> typicalForm() {
    auto request = net::FormRequest::create("http://127.0.0.1/api");
    for (int i = 0; i < 12; ++i)
        request->setPostValue("key" + std::to_string(i), "家长 value & more " + std::to_string(i));
    return request;
}

void UrlEncodedBody(benchmark::State& state) {
    auto request = typicalForm();
    for (auto _ : state) benchmark::DoNotOptimize(request->encodedBody());
}
BENCHMARK(UrlEncodedBody);

// A photo upload: most of the cost is choosing a boundary absent from the bytes and copying them.
void MultipartBodyWithPhoto(benchmark::State& state) {
    auto request = typicalForm();
    std::string photo(static_cast<std::size_t>(state.range(0)), '\0');
    // Fills the photo with a repeatable pattern: 0, 131, 11 (262 - 251), 142 and so on, through
    // all 251 values below 251 before it repeats.
    for (std::size_t i = 0; i < photo.size(); ++i) photo[i] = static_cast<char>(i * 131 % 251);
    request->addFile(net::FilePart{photo, "photo.jpg", "image/jpeg", "pic"});
    for (auto _ : state) benchmark::DoNotOptimize(request->encodedBody());
    // Counts the photo's bytes only, not the fields around it.
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(MultipartBodyWithPhoto)->Arg(64 << 10)->Arg(4 << 20);

}  // namespace

BENCHMARK_MAIN();
