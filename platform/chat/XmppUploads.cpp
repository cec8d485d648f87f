/*
 * Finds the server's HTTP upload service by service discovery and gets upload slots from it.
 * discover() asks the domain for its items and then each item for its features, while searching_
 * counts the replies still due. Slot requests made before the count reaches zero wait in a queue,
 * which found() then passes to ask(). The reply callbacks hold a plain pointer to this object, so
 * it must outlive any reply the client may still deliver.
 */
#include "platform/chat/XmppUploads.h"

#include "platform/chat/XmppClient.h"
#include "platform/chat/XmppMessageCodec.h"

namespace chat {

namespace {

constexpr const char* kItemsNs = "http://jabber.org/protocol/disco#items";
constexpr const char* kInfoNs = "http://jabber.org/protocol/disco#info";
constexpr const char* kDataNs = "jabber:x:data";

XmlElement discoQuery(const std::string& to, const char* ns) {
    XmlElement iq("iq", XmppClient::kClientNs);
    iq.setAttribute("type", "get").setAttribute("to", to);
    iq.addChild(XmlElement("query", ns));
    return iq;
}

// The max-file-size of the service's form, 0 when it gives none.
long long sizeLimitOf(const XmlElement& query) {
    for (const auto& form : query.children()) {
        if (!form.is("x", kDataNs)) continue;
        for (const auto& field : form.children()) {
            if (field.attribute("var") != "max-file-size") continue;
            try {
                // stoll throws on an empty, non-numeric or overflowing value, and the result is
                // then 0, which later code treats as no known limit.
                return std::stoll(field.childText("value", kDataNs));
            } catch (...) {
                return 0;
            }
        }
    }
    return 0;
}

}  // namespace

void XmppUploads::discover(const std::string& domain) {
    // From here until the search ends, new slot requests are queued again.
    searched_ = false;
    service_.clear();
    ++searching_;
    client_.sendIq(
        discoQuery(domain, kItemsNs), [this](const XmlElement& reply, const std::optional<ChatError>& error) {
            const auto* query = reply.child("query", kItemsNs);
            // A failed query must count down too, or the queued requests would wait forever.
            if (error || !query) return found();
            for (const auto& item : query->children()) {
                auto jid = item.attribute("jid");
                if (item.name() != "item" || jid.empty()) continue;
                // Counted before sending, while the items query still holds its own count. With
                // two items the count goes from 1 to 3, then to 2 at the end of this loop, and to
                // 0 after both replies, so the search cannot end early.
                ++searching_;
                client_.sendIq(discoQuery(jid, kInfoNs), [this, jid](const XmlElement& info,
                                                                     const std::optional<ChatError>& error) {
                    const auto* query = info.child("query", kInfoNs);
                    // The first reply that offers uploads wins, whatever the order of the items;
                    // later ones only count down.
                    if (!error && query && service_.empty()) {
                        for (const auto& feature : query->children()) {
                            if (feature.name() == "feature" && feature.attribute("var") == kNs) {
                                service_ = jid;
                                sizeLimit_ = sizeLimitOf(*query);
                            }
                        }
                    }
                    found();
                });
            }
            found();
        });
}

void XmppUploads::found() {
    if (--searching_ > 0) return;
    searched_ = true;
    // The queue is moved out before the loop because ask() may call a request's callback at once,
    // and that callback may request another slot. As searched_ is already set, such a request goes
    // straight to ask() and leaves the list being walked alone.
    auto waiting = std::move(waiting_);
    waiting_.clear();
    for (auto& request : waiting) ask(std::move(request));
}

void XmppUploads::requestSlot(const std::string& name, long long size, const std::string& contentType,
                              SlotDone done) {
    Waiting request{name, size, contentType, std::move(done)};
    if (!searched_) {
        waiting_.push_back(std::move(request));
        return;
    }
    ask(std::move(request));
}

void XmppUploads::ask(Waiting request) {
    // The search has ended by now, so an empty service_ means that no item offered uploads.
    if (service_.empty()) {
        request.done(std::nullopt,
                     ChatError(ChatError::TransferFailed, "The chat server offers no upload service."));
        return;
    }
    XmlElement iq("iq", XmppClient::kClientNs);
    iq.setAttribute("type", "get").setAttribute("to", service_);
    iq.addChild(XmlElement("request", kNs))
        .setAttribute("filename", request.name.empty() ? "file" : request.name)
        .setAttribute("size", std::to_string(request.size))
        .setAttribute("content-type",
                      request.contentType.empty() ? "application/octet-stream" : request.contentType);
    // Moved out of the request so the reply callback can hold its own copy after the request is
    // gone.
    auto done = std::move(request.done);
    client_.sendIq(
        std::move(iq), [this, done](const XmlElement& reply, const std::optional<ChatError>& error) {
            if (error) {
                // The reply is read even on failure, since its error element tells a file that is
                // too large from other refusals.
                const auto* stanzaError = reply.child("error", XmppClient::kClientNs);
                const auto* tooLarge = stanzaError ? stanzaError->child("file-too-large", kNs) : nullptr;
                if (tooLarge) {
                    auto limit = tooLarge->childText("max-file-size", kNs);
                    // The limit in the refusal comes first, then the one found during discovery.
                    // If the refusal names none and discovery gave 5000, the message ends in
                    // "(5000 bytes)."; with neither it has no number.
                    if (limit.empty() && sizeLimit_ > 0) limit = std::to_string(sizeLimit_);
                    done(std::nullopt,
                         ChatError(ChatError::AttachmentTooLarge,
                                   "The file is larger than the server takes" +
                                       (limit.empty() ? std::string(".") : " (" + limit + " bytes).")));
                } else {
                    done(std::nullopt, ChatError(ChatError::TransferFailed,
                                                 "The server refused the upload: " + error->description));
                }
                return;
            }
            const auto* slot = reply.child("slot", kNs);
            // A missing slot, put or get leaves its address empty, so the check below turns every
            // incomplete reply into the same error.
            const auto* put = slot ? slot->child("put", kNs) : nullptr;
            const auto* get = slot ? slot->child("get", kNs) : nullptr;
            Slot result;
            result.putUrl = put ? put->attribute("url") : std::string();
            result.getUrl = get ? get->attribute("url") : std::string();
            if (put) {
                for (const auto& header : put->children()) {
                    if (header.name() == "header")
                        result.headers.emplace_back(header.attribute("name"), header.text());
                }
            }
            // Both addresses must pass: the file is sent to one and fetched from the other, so a
            // slot with only one is of no use.
            if (!XmppMessageCodec::isFetchableUrl(result.putUrl) ||
                !XmppMessageCodec::isFetchableUrl(result.getUrl)) {
                done(std::nullopt,
                     ChatError(ChatError::TransferFailed, "The upload service gave no usable address."));
                return;
            }
            done(result, std::nullopt);
        });
}

}  // namespace chat
