#pragma once

#include <string>
#include <utility>
#include <vector>

namespace chat {

// The namespace of a client's stanzas (message, presence, iq).
inline constexpr const char* kClientNs = "jabber:client";

// One XML element of an XMPP stanza: name, namespace, attributes, text and children.
class XmlElement {
  public:
    XmlElement() = default;
    explicit XmlElement(std::string name, std::string xmlns = {})
        : name_(std::move(name)), xmlns_(std::move(xmlns)) {}
    XmlElement(const XmlElement&) = default;
    XmlElement(XmlElement&&) noexcept = default;
    XmlElement& operator=(const XmlElement&) = default;
    XmlElement& operator=(XmlElement&&) noexcept = default;
    // Takes the tree apart without recursion, however deep it is.
    ~XmlElement();

    const std::string& name() const { return name_; }
    const std::string& xmlns() const { return xmlns_; }
    bool is(const std::string& name, const std::string& xmlns) const {
        return name_ == name && xmlns_ == xmlns;
    }

    // "" when absent.
    std::string attribute(const std::string& name) const;
    bool hasAttribute(const std::string& name) const;
    XmlElement& setAttribute(const std::string& name, std::string value);
    // Adds an attribute without looking for one of the same name (the parser has refused
    // repeats already).
    void appendAttribute(std::string name, std::string value) {
        attributes_.emplace_back(std::move(name), std::move(value));
    }
    void reserveAttributes(std::size_t count) { attributes_.reserve(count); }
    const std::vector<std::pair<std::string, std::string>>& attributes() const { return attributes_; }

    const std::string& text() const { return text_; }
    XmlElement& setText(std::string text);
    void appendText(const std::string& text) { text_ += text; }

    const std::vector<XmlElement>& children() const { return children_; }
    XmlElement& addChild(XmlElement child);
    // The first child with that name (and namespace, when given); nullptr when none.
    const XmlElement* child(const std::string& name, const std::string& xmlns = {}) const;
    // The first child's text, "" when absent.
    std::string childText(const std::string& name, const std::string& xmlns = {}) const;

    // The element as XML text. The namespace is written where it differs from the parent's
    // (for a stanza, from the stream's "jabber:client"). Control characters XML cannot carry
    // are dropped, broken UTF-8 replaced.
    std::string toXml(const std::string& parentXmlns = "jabber:client") const;

    // Escapes text for element content and quoted attribute values; bytes that are not UTF-8
    // become U+FFFD.
    static std::string escape(const std::string& text);
    // The same for a quoted attribute value, whose tabs and line breaks a reader would
    // otherwise turn into spaces.
    static std::string escapeAttribute(const std::string& text);

  private:
    static std::string escapeText(const std::string& text, bool attribute);

    std::string name_;
    std::string xmlns_;
    std::vector<std::pair<std::string, std::string>> attributes_;
    std::string text_;
    std::vector<XmlElement> children_;
};

}  // namespace chat
