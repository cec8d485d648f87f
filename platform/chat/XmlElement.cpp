#include "platform/chat/XmlElement.h"

namespace chat {

namespace {

constexpr const char* kReplacement = "\xEF\xBF\xBD";  // U+FFFD
// Bound to the prefix "xml" in every document.
constexpr const char* kXmlNs = "http://www.w3.org/XML/1998/namespace";

bool continuation(const std::string& text, std::size_t at, unsigned char low = 0x80,
                  unsigned char high = 0xBF) {
    if (at >= text.size()) return false;
    auto c = static_cast<unsigned char>(text[at]);
    return c >= low && c <= high;
}

// Length of the well-formed UTF-8 character XML may carry at text[i] (lead byte >= 0x80),
// or 0 when the bytes there are not one.
std::size_t characterLength(const std::string& text, std::size_t i) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0xC2 && c <= 0xDF) return continuation(text, i + 1) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        unsigned char low = c == 0xE0 ? 0xA0 : 0x80;
        unsigned char high = c == 0xED ? 0x9F : 0xBF;  // no surrogates
        if (!continuation(text, i + 1, low, high) || !continuation(text, i + 2)) return 0;
        // U+FFFE and U+FFFF are not characters.
        if (c == 0xEF && static_cast<unsigned char>(text[i + 1]) == 0xBF &&
            static_cast<unsigned char>(text[i + 2]) >= 0xBE) {
            return 0;
        }
        return 3;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        unsigned char low = c == 0xF0 ? 0x90 : 0x80;
        unsigned char high = c == 0xF4 ? 0x8F : 0xBF;
        return continuation(text, i + 1, low, high) && continuation(text, i + 2) && continuation(text, i + 3)
                   ? 4
                   : 0;
    }
    return 0;
}

}  // namespace

XmlElement::~XmlElement() {
    if (children_.empty()) return;
    // Each element leaves here without children, so no destructor goes deeper than one level.
    auto pending = std::move(children_);
    while (!pending.empty()) {
        auto element = std::move(pending.back());
        pending.pop_back();
        for (auto& child : element.children_) pending.push_back(std::move(child));
        element.children_.clear();
    }
}

std::string XmlElement::attribute(const std::string& name) const {
    for (const auto& [key, value] : attributes_) {
        if (key == name) return value;
    }
    return {};
}

bool XmlElement::hasAttribute(const std::string& name) const {
    for (const auto& attribute : attributes_) {
        if (attribute.first == name) return true;
    }
    return false;
}

XmlElement& XmlElement::setAttribute(const std::string& name, std::string value) {
    for (auto& attribute : attributes_) {
        if (attribute.first == name) {
            attribute.second = std::move(value);
            return *this;
        }
    }
    attributes_.emplace_back(name, std::move(value));
    return *this;
}

XmlElement& XmlElement::setText(std::string text) {
    text_ = std::move(text);
    return *this;
}

XmlElement& XmlElement::addChild(XmlElement child) {
    children_.push_back(std::move(child));
    return children_.back();
}

const XmlElement* XmlElement::child(const std::string& name, const std::string& xmlns) const {
    for (const auto& c : children_) {
        if (c.name_ == name && (xmlns.empty() || c.xmlns_ == xmlns)) return &c;
    }
    return nullptr;
}

std::string XmlElement::childText(const std::string& name, const std::string& xmlns) const {
    auto* c = child(name, xmlns);
    return c ? c->text_ : std::string();
}

std::string XmlElement::escape(const std::string& text) {
    return escapeText(text, false);
}

std::string XmlElement::escapeAttribute(const std::string& text) {
    return escapeText(text, true);
}

std::string XmlElement::escapeText(const std::string& text, bool attribute) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&apos;";
                break;
            default:
                if (c >= 0x80) {
                    // Broken text would make the server end the stream: mend it.
                    auto length = characterLength(text, i);
                    if (length == 0) {
                        out += kReplacement;
                    } else {
                        out.append(text, i, length);
                        i += length - 1;
                    }
                    break;
                }
                // XML 1.0 has no place for control characters other than tab, LF and CR.
                if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') break;
                // A reader turns a bare CR into LF, and tab or LF in an attribute into a space:
                // written as references they arrive as they were.
                if (c == '\r' || (attribute && (c == '\t' || c == '\n'))) {
                    out += "&#" + std::to_string(c) + ";";
                    break;
                }
                out += static_cast<char>(c);
        }
    }
    return out;
}

std::string XmlElement::toXml(const std::string& parentXmlns) const {
    // The XML namespace may never be declared: its elements go by their prefix, and their
    // children keep the namespace in force around them.
    const bool xmlPrefixed = xmlns_ == kXmlNs;
    const std::string tag = xmlPrefixed ? "xml:" + name_ : name_;
    std::string out = "<" + tag;
    if (!xmlns_.empty() && !xmlPrefixed && xmlns_ != parentXmlns)
        out += " xmlns='" + escapeAttribute(xmlns_) + "'";
    for (const auto& [key, value] : attributes_) out += " " + key + "='" + escapeAttribute(value) + "'";
    if (text_.empty() && children_.empty()) return out + "/>";
    out += ">" + escape(text_);
    const std::string& ns = xmlns_.empty() || xmlPrefixed ? parentXmlns : xmlns_;
    for (const auto& c : children_) out += c.toXml(ns);
    return out + "</" + tag + ">";
}

}  // namespace chat
