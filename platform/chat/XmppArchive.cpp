/*
 * Reads archives page by page: one IQ asks for a page, its items arrive as separate messages, and
 * the IQ's reply closes the page. read() files a query under a new id and ask() sends the request;
 * offer() adds the results that name that id, and the reply's handler hands them over and asks for
 * the next page. The methods share queries_, keyed by the query id, so several reads can be under
 * way at once.
 */
#include "platform/chat/XmppArchive.h"

#include "platform/chat/Jid.h"
#include "platform/chat/XmppClient.h"
#include "platform/chat/XmppMessageCodec.h"

namespace chat {

namespace {

constexpr const char* kRsmNs = "http://jabber.org/protocol/rsm";
constexpr const char* kForwardNs = "urn:xmpp:forward:0";

}  // namespace

void XmppArchive::read(const std::string& with, const std::string& afterId, Page page, Failed failed) {
    auto id = "mam" + std::to_string(++next_);
    queries_[id] = Query{with, {}, {}, std::move(page), std::move(failed)};
    ask(id, afterId);
}

void XmppArchive::ask(const std::string& queryId, const std::string& afterId) {
    XmlElement iq("iq", XmppClient::kClientNs);
    iq.setAttribute("type", "set");
    const auto& with = queries_[queryId].with;
    if (!with.empty()) iq.setAttribute("to", with);
    auto& query = iq.addChild(XmlElement("query", kNs));
    query.setAttribute("queryid", queryId);
    auto& set = query.addChild(XmlElement("set", kRsmNs));
    set.addChild(XmlElement("max", kRsmNs)).setText(std::to_string(kPageSize));
    if (!afterId.empty()) set.addChild(XmlElement("after", kRsmNs)).setText(afterId);
    queries_[queryId].requestId = client_.sendIq(
        std::move(iq), [this, queryId](const XmlElement& reply, const std::optional<ChatError>& error) {
            auto it = queries_.find(queryId);
            if (it == queries_.end()) return;
            // The query leaves the map before a callback runs, so after an error or the last page
            // it no longer counts in busy().
            auto query = std::move(it->second);
            queries_.erase(it);
            if (error) {
                if (query.failed) query.failed(*error);
                return;
            }
            const auto* fin = reply.child("fin", kNs);
            const auto* set = fin ? fin->child("set", kRsmNs) : nullptr;
            auto last = set ? set->childText("last", kRsmNs) : std::string();
            // A page without items, or without an id to go on after, is the last whatever the
            // server says: asking after an empty id would start again from the first item.
            bool complete =
                !fin || fin->attribute("complete") == "true" || query.items.empty() || last.empty();
            // An empty last has already made the page complete above, so this only gives the
            // caller an id to resume from later.
            if (last.empty() && !query.items.empty()) last = query.items.back().archiveId;
            // The page goes on under the same query id, so later results still count.
            auto page = query.page;
            auto items = std::move(query.items);
            if (!complete) {
                query.items.clear();
                queries_[queryId] = std::move(query);
                ask(queryId, last);
            }
            page(items, last, complete);
        });
}

bool XmppArchive::offer(const XmlElement& stanza) {
    if (stanza.name() != "message") return false;
    const auto* result = stanza.child("result", kNs);
    if (!result) return false;
    auto it = queries_.find(result->attribute("queryid"));
    if (it == queries_.end()) return true;  // not ours: dropped
    // Our own archive speaks as our account (or without a sender); a room's as the room.
    auto from = stanza.attribute("from");
    const auto& with = it->second.with;
    auto sender = Jid::parse(from);
    // The sender must be the bare address of the archive asked. A room's occupant writes with a
    // resource, so such a message cannot pass for the room's history.
    bool fromArchive =
        with.empty()
            ? (from.empty() || (sender && sender->bare() == client_.bareJid() && sender->resource.empty()))
            : (sender && sender->bare() == with && sender->resource.empty());
    const auto* forwarded = result->child("forwarded", kForwardNs);
    const auto* message = forwarded ? forwarded->child("message", XmppClient::kClientNs) : nullptr;
    auto archiveId = result->attribute("id");
    // A result that fails a check is dropped but still answered with true, and it does not restart
    // the request's time-out.
    if (!fromArchive || !message || archiveId.empty() || archiveId.size() > 256) return true;
    it->second.items.push_back({archiveId, *message, XmppMessageCodec::delayOf(*forwarded)});
    client_.stillAnswering(it->second.requestId);
    return true;
}

}  // namespace chat
