#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/base/AttributedString.h"

namespace ui {

// Finds what a person would tap in a text: web addresses (with or without "http://", or a
// bare host such as "www.example.com" or "example.cn/path"), e-mail addresses and telephone
// numbers. Ranges are UTF-16, as the text layout counts them.
class LinkDetector {
  public:
    enum Types : unsigned {
        Link = 1u << 0,         // web and e-mail addresses
        PhoneNumber = 1u << 1,  // numbers of seven digits or more, with "+", spaces or dashes
    };
    enum class Kind { Web, Email, Phone };

    struct Match {
        TextRange range;
        // What to open: "http://..." (a bare host gets "http://"), "mailto:...", "tel:...".
        std::string url;
        Kind kind = Kind::Web;
        friend bool operator==(const Match&, const Match&) = default;
    };

    explicit LinkDetector(unsigned types = Link) : types_(types) {}
    // The matches in order of position; they never overlap.
    std::vector<Match> matches(std::string_view text) const;

  private:
    unsigned types_;
};

}  // namespace ui
