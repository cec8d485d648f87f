#include "tools/sample-server/PageWindow.h"

#include <charconv>
#include <string>

namespace sample {
namespace {

constexpr std::size_t kMaxPageSize = 100;
// Far beyond any list here, and small enough that page × size never overflows.
constexpr std::size_t kMaxPage = 1000000;

std::size_t positive(const std::string& text, std::size_t fallback, std::size_t most) {
    std::size_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value == 0) return fallback;
    return value < most ? value : most;
}

}  // namespace

PageWindow PageWindow::fromForm(const FormFields& form) {
    return PageWindow{positive(form.get("startpage"), 1, kMaxPage),
                      positive(form.get("pagecount"), 20, kMaxPageSize)};
}

}  // namespace sample
