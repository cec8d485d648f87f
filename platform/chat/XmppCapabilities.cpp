/*
 * Holds one sorted feature set and derives from it both the hash that a presence carries and the
 * discovery answer that peers check against that hash. Nothing is cached: the hash is computed
 * anew at each use, so a change to the set shows in the next element or answer built.
 */
#include "platform/chat/XmppCapabilities.h"

#include <QByteArray>
#include <QCryptographicHash>

namespace chat {

XmppCapabilities::XmppCapabilities(std::string node, Identity identity, std::vector<std::string> features)
    : node_(std::move(node)), identity_(std::move(identity)), features_(features.begin(), features.end()) {}

bool XmppCapabilities::add(const std::vector<std::string>& features) {
    bool changed = false;
    // `|=` does not short-circuit, so later features still go in after the first change. Adding
    // "a", "a" and "" to an empty set stores one entry and returns true.
    for (const auto& feature : features) changed |= !feature.empty() && features_.insert(feature).second;
    return changed;
}

bool XmppCapabilities::remove(const std::vector<std::string>& features) {
    bool changed = false;
    // Additions are not counted: one removal drops a feature however often it was added.
    for (const auto& feature : features) changed |= features_.erase(feature) > 0;
    return changed;
}

std::string XmppCapabilities::ver() const {
    // One identity without a language: "category/type//name<", then each feature and "<".
    std::string text = identity_.category + "/" + identity_.type + "//" + identity_.name + "<";
    // Features "b" and "a" append "a<b<", whatever order they were added in.
    for (const auto& feature : features_) text += feature + "<";
    return QCryptographicHash::hash(QByteArray::fromStdString(text), QCryptographicHash::Sha1)
        .toBase64()
        .toStdString();
}

XmlElement XmppCapabilities::capsElement() const {
    XmlElement c("c", kCapsNs);
    c.setAttribute("hash", "sha-1").setAttribute("node", node_).setAttribute("ver", ver());
    return c;
}

std::optional<XmlElement> XmppCapabilities::infoQuery(const std::string& node) const {
    // A node with an earlier hash gets nothing once the features have changed, since the answer
    // would no longer match it.
    if (!node.empty() && node != node_ + "#" + ver()) return std::nullopt;
    XmlElement query("query", kInfoNs);
    if (!node.empty()) query.setAttribute("node", node);
    query.addChild(XmlElement("identity", kInfoNs))
        .setAttribute("category", identity_.category)
        .setAttribute("type", identity_.type)
        .setAttribute("name", identity_.name);
    for (const auto& feature : features_)
        query.addChild(XmlElement("feature", kInfoNs)).setAttribute("var", feature);
    return query;
}

}  // namespace chat
