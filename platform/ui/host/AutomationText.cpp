#include "platform/ui/host/AutomationText.h"

#include <algorithm>

#include "platform/core/Strings.h"
#include "platform/ui/base/TextLayout.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/TextView.h"

namespace ui {

namespace {

// Where the lines lie relative to the layout's origin, no wider than `width` (a shortened last
// line is measured before shortening).
Rect linesRect(const TextLayout& layout, std::size_t length, double width) {
    Rect r;
    for (const Rect& line : layout.selectionRects({0, length})) r = r.isEmpty() ? line : r.united(line);
    if (r.isEmpty()) return r;
    const double left = std::max(0.0, r.x());
    return Rect(left, r.y(), std::min(r.maxX(), width) - left, r.height());
}

// What of a text shows: all of it, or, when cut, what stands before the "…" that ends the last
// line. Found where the layout says a character lies: the one furthest right on the last line is
// the "…", and its index counts the characters kept before it.
std::string shownText(const TextLayout& layout, const std::string& text, double width) {
    if (!layout.isTruncated()) return text;
    const Size size = layout.size();
    const double y = size.height - 1;
    std::size_t ellipsis = 0;
    for (double x = 0.5; x < std::max(width, size.width); x += 1) {
        const std::size_t at = layout.characterIndexAt({x, y});
        if (at != NotFound) ellipsis = std::max(ellipsis, at);
    }
    return core::utf16Prefix(text, ellipsis) + "…";
}

std::optional<AutomationText> ofLabel(const Label& label) {
    if (label.attributedText().empty()) return std::nullopt;
    const Rect b = label.bounds();
    // The label's own layout, made again from what it is made of.
    const TextLayout layout(label.attributedText(), label.effectiveStyle(), b.width(), b.height());
    const Rect box = label.textRect();
    const Rect lines = linesRect(layout, label.attributedText().length(), b.width());
    return AutomationText{lines.offsetBy(box.x(), box.y()), layout.lineCount(), label.font().lineHeight(),
                          layout.isTruncated(),
                          shownText(layout, label.attributedText().string(), b.width())};
}

std::optional<AutomationText> ofTextView(const TextView& view) {
    const bool placeholder = view.text().empty();
    const std::string& text = placeholder ? view.placeholder() : view.text();
    if (text.empty()) return std::nullopt;
    const EdgeInsets inset = view.textContainerInset();
    const double width =
        std::max(0.0, view.bounds().width() - inset.left - inset.right - 2 * TextView::kLineFragmentPadding);
    TextStyle style;
    style.font = view.font();
    style.alignment = view.textAlignment();
    style.lineBreakMode = LineBreakMode::WordWrap;
    style.numberOfLines = 0;
    const AttributedString attributed(text);
    const TextLayout layout(attributed, style, width);
    const Rect lines = linesRect(layout, attributed.length(), width)
                           .offsetBy(view.bounds().x() + inset.left + TextView::kLineFragmentPadding,
                                     view.bounds().y() + inset.top);
    const bool cut = layout.laidOutLength() < attributed.length() ||
                     (!view.isScrollEnabled() && view.contentSize().height > view.bounds().height() + 1);
    return AutomationText{lines.intersected(view.bounds()), layout.lineCount(), view.font().lineHeight(), cut,
                          shownText(layout, text, width)};
}

}  // namespace

std::optional<AutomationText> AutomationText::of(const View& view) {
    if (const auto* label = dynamic_cast<const Label*>(&view)) return ofLabel(*label);
    if (const auto* text = dynamic_cast<const TextView*>(&view)) return ofTextView(*text);
    return std::nullopt;
}

}  // namespace ui
