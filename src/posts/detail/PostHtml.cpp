/*
 * Produces HTML for display from two kinds of input: plain text, which is escaped character by
 * character, and notice markup, which is filtered tag by tag. The filter makes one pass over the
 * source, copies text through, and finds the end of each tag with tagEnd. It then skips the tag,
 * skips it together with its content through pastClosing, or writes it anew with rebuiltTag.
 * rebuiltTag asks isUnsafeAttribute about each attribute and writes only those that pass.
 */
#include "src/posts/detail/PostHtml.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace {

// Elements dropped with everything inside them.
constexpr std::array<std::string_view, 9> kDroppedWithContent{
    "script", "style", "iframe", "object", "noscript", "template", "frame", "frameset", "svg"};
// Elements dropped on their own: they load something, embed something or submit something.
constexpr std::array<std::string_view, 13> kDropped{"img",   "link",    "meta",  "base",  "video",
                                                    "audio", "source",  "track", "embed", "input",
                                                    "form",  "picture", "applet"};

// Works byte by byte and keeps the length, so a position found in the lowered text is valid in the
// original too.
std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

bool contains(const auto& list, std::string_view name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

bool isNameChar(char c) {
    // The cast is needed because isalnum is undefined for negative values, which bytes of UTF-8
    // text can be where char is signed.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == ':' || c == '_';
}

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// An address value with its blanks and control characters taken out, lower case, so that
// "java\tscript:" and " JavaScript:" read as what a browser would make of them.
std::string squeezed(std::string_view value) {
    std::string out;
    for (char c : value) {
        // Without the cast, bytes of UTF-8 text could count as negative and be dropped along with
        // the blanks.
        if (static_cast<unsigned char>(c) > ' ')
            out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

// Attributes whose address a tap follows out of the notice.
bool isLinkAttribute(const std::string& name) {
    return name == "href" || name == "xlink:href" || name == "cite" || name == "longdesc" || name == "action";
}

bool isUnsafeAttribute(const std::string& name, std::string_view value) {
    // A prefix test: "onclick", "onload" and any other name that begins with "on" are refused
    // whatever the value.
    if (name.rfind("on", 0) == 0) return true;
    if (name == "src" || name == "srcset" || name == "background" || name == "poster" || name == "formaction")
        return true;
    const std::string v = squeezed(value);
    // Only web pages leave the notice: no local file, share or other program's address.
    if (isLinkAttribute(name)) return v.rfind("http://", 0) != 0 && v.rfind("https://", 0) != 0;
    if (name == "style")
        return v.find("url(") != std::string::npos || v.find("expression(") != std::string::npos;
    return v.rfind("javascript:", 0) == 0 || v.rfind("vbscript:", 0) == 0 || v.rfind("data:", 0) == 0;
}

// rebuiltTag puts values in double quotes, so title='a"b' has to become title="a&quot;b" or the
// value would end early. "&" is left alone, which keeps entities already in the value from being
// escaped twice.
std::string escapedAttribute(std::string_view value) {
    std::string out;
    for (char c : value) {
        if (c == '"') {
            out += "&quot;";
        } else if (c == '<') {
            out += "&lt;";
        } else {
            out += c;
        }
    }
    return out;
}

// One tag from '<' (at `at`) to its '>', quotes respected; npos when it never ends.
std::size_t tagEnd(std::string_view html, std::size_t at) {
    // Holds the quote character that is open, or 0. In <a title="x>y"> the first ">" is inside
    // quotes, so the tag ends at the second.
    char quote = 0;
    for (std::size_t i = at + 1; i < html.size(); ++i) {
        const char c = html[i];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return i;
        }
    }
    return std::string_view::npos;
}

// The tag rebuilt with its safe attributes only.
std::string rebuiltTag(std::string_view tag, bool closing, const std::string& name) {
    // A closing tag is reduced to its name; anything else written in it is lost.
    if (closing) return "</" + name + ">";
    std::string out = "<" + name;
    // The tag has to begin with "<" and its name and end with ">". The loops below stop at that
    // last character, so reading tag[i] stays in range.
    std::size_t i = 1 + name.size();
    const bool selfClosing = tag.size() >= 2 && tag[tag.size() - 2] == '/';
    while (i < tag.size() - 1) {
        while (i < tag.size() - 1 && (isSpace(tag[i]) || tag[i] == '/')) ++i;
        const std::size_t nameStart = i;
        while (i < tag.size() - 1 && !isSpace(tag[i]) && tag[i] != '=' && tag[i] != '/' && tag[i] != '>') ++i;
        // A "=" without a name is let through with an empty attribute name, so that its value is
        // consumed here and then discarded below. In the other cases the step forward guarantees
        // progress, and at the final ">" it ends the loop.
        if (i == nameStart && tag[i] != '=') {
            ++i;  // a stray character ('>' in a broken tag): skipped
            continue;
        }
        const std::string attribute = lower(tag.substr(nameStart, i - nameStart));
        while (i < tag.size() - 1 && isSpace(tag[i])) ++i;
        std::string_view value;
        // Tells a bare attribute such as "disabled" from one with an empty value, so each is
        // written back in its own form.
        bool hasValue = false;
        if (i < tag.size() - 1 && tag[i] == '=') {
            hasValue = true;
            ++i;
            while (i < tag.size() - 1 && isSpace(tag[i])) ++i;
            if (i < tag.size() - 1 && (tag[i] == '"' || tag[i] == '\'')) {
                const char quote = tag[i];
                const std::size_t start = ++i;
                while (i < tag.size() - 1 && tag[i] != quote) ++i;
                value = tag.substr(start, i - start);
                // Steps over the closing quote, which would otherwise be read as the start of the
                // next name.
                if (i < tag.size() - 1) ++i;
            } else {
                const std::size_t start = i;
                while (i < tag.size() - 1 && !isSpace(tag[i]) && tag[i] != '>') ++i;
                value = tag.substr(start, i - start);
            }
        }
        // The name is tested only after its value has been consumed, so a refused attribute leaves
        // no remains to be parsed as another one.
        if (attribute.empty() || !std::all_of(attribute.begin(), attribute.end(), isNameChar)) continue;
        if (isUnsafeAttribute(attribute, value)) continue;
        out += " " + attribute;
        if (hasValue) out += "=\"" + escapedAttribute(value) + "\"";
    }
    return out + (selfClosing ? " />" : ">");
}

// Where the element that opened before `from` ends: past its closing tag, or the end. `lowered`
// is the whole text in lower case.
std::size_t pastClosing(std::string_view html, const std::string& lowered, std::size_t from,
                        const std::string& name) {
    std::size_t at = from;
    while ((at = lowered.find("</" + name, at)) != std::string::npos) {
        const std::size_t after = at + 2 + name.size();
        // The name must end here: while looking for the end of "frame", "</frameset>" is passed
        // over.
        if (after >= lowered.size() || !isNameChar(lowered[after])) {
            const std::size_t end = tagEnd(html, at);
            return end == std::string_view::npos ? html.size() : end + 1;
        }
        at = after;
    }
    // An element that is never closed takes the rest of the text with it.
    return html.size();
}

}  // namespace

// The body goes in as it is, so plain text has to pass through fromPlainText first.
std::string PostHtml::wrapped(std::string_view body) {
    return "<div id=\"webview_content_wrapper\">" + std::string(body) + "</div>";
}

std::string PostHtml::fromPlainText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Each source character is looked at once, so the "&" of an entity just written is not
        // escaped again.
        const char c = text[i];
        switch (c) {
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '&':
                out += "&amp;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            case '\r':
                // "\r\n" is taken as one break; a lone "\r" also gives one.
                if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
                out += "<br>";
                break;
            case '\n':
                out += "<br>";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string PostHtml::sanitizedNotice(std::string_view html) {
    std::string out;
    out.reserve(html.size());
    const std::string lowered = lower(html);
    std::size_t i = 0;
    while (i < html.size()) {
        if (html[i] != '<') {
            out += html[i++];
            continue;
        }
        if (html.substr(i, 4) == "<!--") {
            // A comment that never ends drops everything after it.
            const std::size_t end = html.find("-->", i + 4);
            i = end == std::string_view::npos ? html.size() : end + 3;
            continue;
        }
        const std::size_t end = tagEnd(html, i);
        const bool closing = i + 1 < html.size() && html[i + 1] == '/';
        std::size_t nameStart = i + (closing ? 2 : 1);
        std::size_t nameEnd = nameStart;
        while (nameEnd < html.size() && isNameChar(html[nameEnd])) ++nameEnd;
        // A tag without its ">" also lands here: "<b" at the end of the text comes out as "&lt;b".
        // Only the "<" is consumed, and the scan goes on right behind it.
        if (end == std::string_view::npos || nameEnd == nameStart) {
            // Not a tag (a lone "<" or "<!doctype"): text, or nothing for a declaration.
            if (end != std::string_view::npos && (html[i + 1] == '!' || html[i + 1] == '?')) {
                i = end + 1;
            } else {
                out += "&lt;";
                ++i;
            }
            continue;
        }
        const std::string name = lower(html.substr(nameStart, nameEnd - nameStart));
        const std::string_view tag = html.substr(i, end - i + 1);
        // Moved on before the filters, so that a plain continue drops the tag.
        i = end + 1;
        if (contains(kDroppedWithContent, name)) {
            // A closing tag met on its own is dropped alone, since skipping onward from it would
            // swallow unrelated text.
            if (!closing && tag[tag.size() - 2] != '/') i = pastClosing(html, lowered, i, name);
            continue;
        }
        // Only the tag goes; what stands between <form> and </form> is still processed and kept.
        if (contains(kDropped, name)) continue;
        out += rebuiltTag(tag, closing, name);
    }
    return out;
}
