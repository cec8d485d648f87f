#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/view/View.h"

namespace ui {

// A view as the automation driver sees it: its path of child indexes from the root ("0/2/1",
// "" for the root) and the part of it that shows, in window coordinates.
struct AutomationTarget {
    View* view = nullptr;
    std::string id;
    Rect visibleRect;
};

// Which view a command means: "text=…", "placeholder=…", "image=…", "tag=N", "class=Name" or
// "id=0/2/1", with an optional "#N" for the N-th visible match (from 1).
class AutomationSelector {
  public:
    enum class Kind { Text, Placeholder, Image, Tag, Class, Id };

    // Nothing, with the reason in *error, when the text is not a selector.
    static std::optional<AutomationSelector> parse(std::string_view text, std::string* error);

    Kind kind() const { return kind_; }
    const std::string& value() const { return value_; }
    std::size_t nth() const { return nth_; }

    bool matches(const AutomationTarget& target) const;

    // The visible views under root in depth-first order (not hidden, alpha above 0, some part
    // inside the window and inside every clipping ancestor).
    static std::vector<AutomationTarget> visibleViews(View& root);
    // The N-th visible match, or nothing with the reason in *error.
    std::optional<AutomationTarget> find(View& root, std::string* error) const;

    std::string describe() const;

  private:
    Kind kind_ = Kind::Text;
    std::string value_;
    long tag_ = 0;
    std::size_t nth_ = 1;
};

}  // namespace ui
