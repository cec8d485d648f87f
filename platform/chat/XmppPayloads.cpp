/*
 * Builds the iq stanzas for the roster and the stored push options, and turns the server's answers
 * into BuddyEntry and PushOptions values. It keeps no state: a caller sends what a builder returns
 * and hands the answering element to the matching reader. The readers go on past bad input, so one
 * odd item or number does not cost the rest of the answer.
 */
#include "platform/chat/XmppPayloads.h"

#include <charconv>

#include "platform/chat/XmppClient.h"

namespace chat {

namespace {

XmlElement iq(const char* type) {
    XmlElement element("iq", XmppClient::kClientNs);
    element.setAttribute("type", type);
    return element;
}

// The whole text must be a decimal number from low to high. With 0 and 23, "22" gives 22, while
// "24", "7x", " 7", an empty text or a number too big for an int give nothing.
std::optional<int> number(const std::string& text, int low, int high) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < low || value > high)
        return std::nullopt;
    return value;
}

BuddyEntry::Subscription subscriptionFrom(const std::string& text) {
    if (text == "to") return BuddyEntry::Subscription::To;
    if (text == "from") return BuddyEntry::Subscription::From;
    if (text == "both") return BuddyEntry::Subscription::Both;
    return BuddyEntry::Subscription::None;
}

}  // namespace

XmlElement XmppPayloads::rosterGet() {
    auto element = iq("get");
    element.addChild(XmlElement("query", kRosterNs));
    return element;
}

std::vector<BuddyEntry> XmppPayloads::rosterItems(const XmlElement& query, const std::string& domain,
                                                  std::vector<std::string>* removed) {
    std::vector<BuddyEntry> buddies;
    for (const auto& item : query.children()) {
        if (item.name() != "item") continue;
        auto jid = item.attribute("jid");
        // Drops a resource; without a slash, find gives npos and substr keeps the whole address.
        jid = jid.substr(0, jid.find('/'));
        auto at = jid.find('@');
        if (jid.empty() || at == 0) continue;
        auto username = at != std::string::npos && jid.substr(at + 1) == domain ? jid.substr(0, at) : jid;
        // A removal never joins the buddies, even when the caller passed no list for it.
        if (item.attribute("subscription") == "remove") {
            if (removed) removed->push_back(username);
            continue;
        }
        buddies.push_back({username, item.attribute("name"), subscriptionFrom(item.attribute("subscription")),
                           item.attribute("ask") == "subscribe"});
    }
    return buddies;
}

XmlElement XmppPayloads::pushOptionsGet() {
    auto element = iq("get");
    element.addChild(XmlElement("query", kPrivateNs)).addChild(XmlElement("push", kPushOptionsNs));
    return element;
}

XmlElement XmppPayloads::pushOptionsSet(const PushOptions& options) {
    auto element = iq("set");
    auto& push =
        element.addChild(XmlElement("query", kPrivateNs)).addChild(XmlElement("push", kPushOptionsNs));
    push.addChild(XmlElement("noDisturb", kPushOptionsNs))
        .setAttribute("status", std::to_string(options.noDisturbStatus))
        .setAttribute("start", std::to_string(options.noDisturbStartHour))
        .setAttribute("end", std::to_string(options.noDisturbEndHour));
    push.addChild(XmlElement("nickname", kPushOptionsNs)).setText(options.nickname);
    return element;
}

std::optional<PushOptions> XmppPayloads::pushOptions(const XmlElement& result) {
    auto* query = result.child("query", kPrivateNs);
    auto* push = query ? query->child("push", kPushOptionsNs) : nullptr;
    // Private storage answers with the bare element when nothing was stored, so an empty push
    // counts as no options.
    if (!push || push->children().empty()) return std::nullopt;
    PushOptions options;
    if (auto* quiet = push->child("noDisturb", kPushOptionsNs)) {
        // Each number falls back alone: a status of "5" keeps the default, and a start of "22"
        // beside it is still taken.
        options.noDisturbStatus = number(quiet->attribute("status"), 0, 2).value_or(options.noDisturbStatus);
        options.noDisturbStartHour =
            number(quiet->attribute("start"), 0, 23).value_or(options.noDisturbStartHour);
        options.noDisturbEndHour = number(quiet->attribute("end"), 0, 23).value_or(options.noDisturbEndHour);
    }
    options.nickname = push->childText("nickname", kPushOptionsNs);
    return options;
}

}  // namespace chat
