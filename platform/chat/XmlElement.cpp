#include "platform/chat/XmlElement.h"

namespace chat {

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
                // XML 1.0 has no place for control characters other than tab, LF and CR.
                if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') break;
                out += static_cast<char>(c);
        }
    }
    return out;
}

std::string XmlElement::toXml(const std::string& parentXmlns) const {
    std::string out = "<" + name_;
    if (!xmlns_.empty() && xmlns_ != parentXmlns) out += " xmlns='" + escape(xmlns_) + "'";
    for (const auto& [key, value] : attributes_) out += " " + key + "='" + escape(value) + "'";
    if (text_.empty() && children_.empty()) return out + "/>";
    out += ">" + escape(text_);
    const std::string& ns = xmlns_.empty() ? parentXmlns : xmlns_;
    for (const auto& c : children_) out += c.toXml(ns);
    return out + "</" + name_ + ">";
}

}  // namespace chat
