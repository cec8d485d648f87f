#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// Every fuzz target defines this entry point (libFuzzer's name). The same source is linked either
// with libFuzzer (-DPARENTS_FUZZ=ON, clang) or with the corpus runner that ctest starts.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace fuzz {

inline std::string_view bytes(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// A broken invariant: abort so that libFuzzer (or the corpus run) reports the input.
[[noreturn]] void fail(const char* what);

// Silences the debug log: hostile input is logged often and the log would slow the run down.
void quietLog();

}  // namespace fuzz
