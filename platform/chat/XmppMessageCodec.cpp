/*
 * Turns a Message into an XMPP message stanza and back, and builds or reads the small stanzas and
 * stamps that go with it. encode writes the content in standard elements where it has them and
 * again, more exactly, in the app's own content element. decode trusts that element's kind first
 * and turns to standardBody when it is absent or its kind is unknown. Values read from a stanza
 * mostly pass range, length or id checks, and one that fails usually becomes empty, zero or a
 * fallback instead of rejecting the message. Nothing is kept between calls, so they may come in
 * any order.
 */
#include "platform/chat/XmppMessageCodec.h"

#include <QDateTime>
#include <QUrl>
#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/chat/FileNames.h"
#include "platform/core/Json.h"
#include "platform/core/Utf8.h"

namespace chat {

namespace {

// These limits apply to what is read; encode does not enforce them. Lengths count bytes, not
// characters.
constexpr std::size_t kMaxIdLength = 128;
constexpr std::size_t kMaxExtEntries = 256;
constexpr std::size_t kMaxNameLength = 255;
// Up to this value a double holds every whole number exactly. It bounds a file's size and also
// decides in extFrom whether a number may become an integer.
constexpr double kMaxFileLength = 9007199254740992.0;  // 2^53

// Writes the shortest digits that read back as the same double, with a dot whatever the locale, so
// parseNumber gets the exact value back. The buffer is ample for that form; "0" covers a failure.
std::string number(double value) {
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

// A number as text, strictly: nothing for anything else, or outside the range.
std::optional<double> parseNumber(const std::string& text, double low, double high) {
    double value = 0;
    // from_chars skips no white space and takes no leading plus, and the end check refuses
    // trailing text: " 5", "+5" and "5px" all give nothing.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars also accepts "inf" and "nan". The finite test is needed for the latter, since NaN
    // compares false with both limits and would slip through the range check.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value) ||
        value < low || value > high) {
        return std::nullopt;
    }
    return value;
}

// An empty value leaves the attribute out, so the stanza names only what is known.
void setIf(XmlElement& element, const char* name, const std::string& value) {
    if (!value.empty()) element.setAttribute(name, value);
}

// Zero means unknown here and is left out; decode falls back to 0 for a missing number, so the
// value survives the round trip.
void setIf(XmlElement& element, const char* name, double value) {
    if (value != 0) element.setAttribute(name, number(value));
}

// Text cut to a length, keeping whole UTF-8 characters.
std::string cut(std::string text, std::size_t length) {
    // Past this return text[length] is a valid index, which the loop below relies on. It steps
    // back while the first byte to be dropped is a UTF-8 continuation byte: "aé" (3 bytes) cut to
    // 2 would split the é, so it becomes "a".
    if (text.size() <= length) return text;
    while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
    text.resize(length);
    return text;
}

// An id is usable when it has 1 to 128 bytes and no space or control character. Bytes from 0x80 up
// pass, so non-ASCII ids are accepted.
bool saneId(const std::string& id) {
    if (id.empty() || id.size() > kMaxIdLength) return false;
    for (unsigned char c : id) {
        if (c < 0x21 || c == 0x7f) return false;
    }
    return true;
}

// Writes one entry per member, with its type beside the text so that extFrom can restore it. The
// types written here and those read there must stay in step.
XmlElement extElement(const core::Value& ext) {
    XmlElement element("ext", XmppMessageCodec::kAppNs);
    for (const auto& [key, value] : ext.members()) {
        XmlElement entry("entry", XmppMessageCodec::kAppNs);
        entry.setAttribute("key", std::string(key));
        switch (value.type()) {
            case core::Value::Type::Null:
                // Continues the outer loop, so the entry just begun is dropped: a null member is
                // not sent at all.
                continue;
            case core::Value::Type::Bool:
                entry.setAttribute("type", "boolean").setText(value.toBool() ? "true" : "false");
                break;
            case core::Value::Type::Number:
                // Integers take their own path to keep every digit and avoid an exponent, because
                // extFrom takes a "." or "e" as the sign of a fractional number.
                entry.setAttribute("type", "number")
                    .setText(value.isInteger() ? std::to_string(value.toInt()) : number(value.toDouble()));
                break;
            case core::Value::Type::String:
                entry.setAttribute("type", "string").setText(value.str());
                break;
            default:
                entry.setAttribute("type", "json").setText(core::json::write(value));
        }
        element.addChild(std::move(entry));
    }
    return element;
}

core::Value extFrom(const XmlElement& element) {
    auto ext = core::Value::dictionary();
    std::size_t count = 0;
    for (const auto& entry : element.children()) {
        // Only elements named entry count towards the limit, but those with an unusable key count
        // too. Entries past the 256th are ignored while the earlier ones are kept.
        if (entry.name() != "entry" || ++count > kMaxExtEntries) continue;
        auto key = entry.attribute("key");
        if (key.empty() || key.size() > kMaxNameLength) continue;
        auto type = entry.attribute("type");
        const auto& text = entry.text();
        // A boolean or number whose text does not parse is left out altogether, not stored as
        // false or 0.
        if (type == "boolean") {
            if (text == "true" || text == "1") {
                ext.set(key, true);
            } else if (text == "false" || text == "0") {
                ext.set(key, false);
            }
        } else if (type == "number") {
            if (auto n = parseNumber(text, -1e300, 1e300)) {
                // "42" becomes the integer 42, while "42.0" and "4e1" stay doubles. Whole numbers
                // of 2^53 or more stay doubles too, as their last digits may already be lost in
                // parsing.
                bool integral =
                    text.find_first_of(".eE") == std::string::npos && std::fabs(*n) < kMaxFileLength;
                ext.set(key, integral ? core::Value(static_cast<long long>(*n)) : core::Value(*n));
            }
        } else if (type == "json") {
            auto value = core::json::parse(text);
            // A null result is dropped, in line with extElement, which sends no nulls.
            if (!value.isNull()) ext.set(key, value);
        } else {
            // A missing or unknown type is read as a string, so an entry of a newer type still
            // arrives as its text.
            ext.set(key, text);
        }
    }
    return ext;
}

// Only white space (or nothing).
bool isBlank(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return c <= 0x20; });
}

// A name on one line: line breaks and other control characters become spaces.
std::string oneLineText(std::string text) {
    // Bytes of 0x80 and above are left alone, so multi-byte UTF-8 characters stay whole and the
    // length does not change.
    for (auto& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
    return text;
}

std::string fileNameOf(const std::string& url) {
    QUrl parsed(QString::fromStdString(url));
    // The percent-decoding comes first so that encoded direction controls pass through the filter
    // as well. A path ending in a slash has no file name and yields "file"; ".../a%20b.png" yields
    // "a b.png".
    auto name = withoutDirectionControls(parsed.fileName(QUrl::FullyDecoded).toStdString());
    return cut(name.empty() ? "file" : name, kMaxNameLength);
}

}  // namespace

// Only the first body is sent; a message without bodies is written from a default MessageBody.
XmlElement XmppMessageCodec::encode(const Message& message, const std::string& to) {
    XmlElement stanza("message", kClientNs);
    stanza.setAttribute("to", to)
        .setAttribute("type", message.isGroup ? "groupchat" : "chat")
        .setAttribute("id", message.messageId);
    const MessageBody empty;
    const auto& body = message.bodies.empty() ? empty : message.bodies.front();
    std::string text;
    switch (body.kind) {
        case BodyKind::Text:
            text = body.text;
            break;
        case BodyKind::Location:
            text = geoUri(body.latitude, body.longitude);
            break;
        case BodyKind::Image:
        case BodyKind::Video:
        case BodyKind::Voice:
        case BodyKind::File:
            // The body repeats the address given out of band below. standardBody relies on this
            // convention: it takes a message for an upload when its body is blank or equals that
            // address.
            text = body.remotePath;
            break;
        default:
            break;
    }
    if (body.kind != BodyKind::Command) stanza.addChild(XmlElement("body", kClientNs)).setText(text);
    if (body.hasAttachment() && !body.remotePath.empty()) {
        auto& oob = stanza.addChild(XmlElement("x", kOobNs));
        oob.addChild(XmlElement("url", kOobNs)).setText(body.remotePath);
        if (!body.displayName.empty()) oob.addChild(XmlElement("desc", kOobNs)).setText(body.displayName);
    }
    // The same id goes into the stanza's id and the origin-id; messageIdOf prefers the latter.
    stanza.addChild(XmlElement("origin-id", kStanzaIdNs)).setAttribute("id", message.messageId);
    // Receipts are requested in one-to-one chats only; in a group each member would answer.
    if (!message.isGroup) stanza.addChild(XmlElement("request", kReceiptsNs));
    // A command has no body, which an archive would otherwise skip.
    if (body.kind == BodyKind::Command) stanza.addChild(XmlElement("store", kHintsNs));

    auto& content = stanza.addChild(XmlElement("content", kAppNs));
    // The enumerator's number is the wire format, so renumbering BodyKind would change the meaning
    // of messages already sent or archived. decode accepts 0 up to Command, so a kind numbered
    // above Command would be read as None.
    content.setAttribute("kind", std::to_string(static_cast<int>(body.kind)));
    if (body.hasAttachment()) {
        auto& file = content.addChild(XmlElement("file", kAppNs));
        setIf(file, "name", body.displayName);
        setIf(file, "type", body.mimeType);
        setIf(file, "size", static_cast<double>(body.fileLength));
        setIf(file, "width", body.width);
        setIf(file, "height", body.height);
        setIf(file, "duration", body.duration);
        setIf(file, "url", body.remotePath);
        if (!body.thumbnailRemotePath.empty()) {
            auto& thumbnail = content.addChild(XmlElement("thumbnail", kAppNs));
            thumbnail.setAttribute("url", body.thumbnailRemotePath);
            setIf(thumbnail, "width", body.thumbnailWidth);
            setIf(thumbnail, "height", body.thumbnailHeight);
        }
    } else if (body.kind == BodyKind::Location) {
        // Coordinates are written even when zero, unlike the file's facts, because 0 is a real
        // latitude or longitude.
        content.addChild(XmlElement("location", kAppNs))
            .setAttribute("latitude", number(body.latitude))
            .setAttribute("longitude", number(body.longitude))
            .setAttribute("address", body.address);
    } else if (body.kind == BodyKind::Command) {
        content.addChild(XmlElement("command", kAppNs)).setAttribute("action", body.text);
    }
    // An empty dictionary still produces an empty ext element; any other type of value is not
    // sent.
    if (message.ext.isDictionary()) content.addChild(extElement(message.ext));
    return stanza;
}

std::optional<XmppMessageCodec::Content> XmppMessageCodec::decode(const XmlElement& message) {
    const auto* bodyElement = message.child("body", kClientNs);
    const auto* content = message.child("content", kAppNs);
    const auto* oob = message.child("x", kOobNs);
    const std::string oobUrl = oob ? oob->childText("url", kOobNs) : std::string();
    // With no body, content or out-of-band address there is nothing to show. Receipts and markers
    // as built below end here, so callers must look for those separately.
    if (!bodyElement && !content && oobUrl.empty()) return std::nullopt;
    const std::string text = bodyElement ? bodyElement->text() : std::string();

    MessageBody body;
    Content result;
    if (content) {
        // The range check comes before the cast, so only numbers from 0 to Command reach the enum.
        // A missing kind, "2.5" or a number above Command becomes None and is tried as a standard
        // message further down.
        auto kind = parseNumber(content->attribute("kind"), 0, static_cast<int>(BodyKind::Command));
        body.kind = kind && *kind == std::floor(*kind) ? static_cast<BodyKind>(static_cast<int>(*kind))
                                                       : BodyKind::None;
        // Read before the kind is acted on, so the extension survives even when the body is then
        // taken from the standard elements.
        if (const auto* ext = content->child("ext", kAppNs)) result.ext = extFrom(*ext);
    }
    if (body.kind == BodyKind::Text) {
        body.text = text;
    } else if (body.kind == BodyKind::Command) {
        const auto* command = content->child("command", kAppNs);
        body.text = cut(command ? command->attribute("action") : std::string(), kMaxNameLength);
    } else if (body.kind == BodyKind::Location) {
        const auto* location = content->child("location", kAppNs);
        // Both numbers must be usable or neither is taken: latitude 91 with longitude 10 and the
        // body "geo:48.2,16.3" gives 48.2, 16.3. If the body is no help either, the position is 0,
        // 0.
        auto latitude = location ? parseNumber(location->attribute("latitude"), -90, 90) : std::nullopt;
        auto longitude = location ? parseNumber(location->attribute("longitude"), -180, 180) : std::nullopt;
        // Without usable numbers of its own, the geo: body says where.
        auto where = latitude && longitude ? std::make_pair(*latitude, *longitude)
                                           : parseGeoUri(text).value_or(std::make_pair(0.0, 0.0));
        body.latitude = where.first;
        body.longitude = where.second;
        body.address = location ? location->attribute("address") : std::string();
    } else if (body.hasAttachment()) {
        const auto* file = content->child("file", kAppNs);
        auto attribute = [&](const char* name) { return file ? file->attribute(name) : std::string(); };
        // The address is sought in the app's file element, then out of band, then in the body. One
        // that is not fetchable leaves remotePath empty, yet the message is still returned with
        // its name and other facts.
        std::string url = attribute("url");
        if (url.empty()) url = oobUrl.empty() ? text : oobUrl;
        body.remotePath = isFetchableUrl(url) ? url : std::string();
        body.displayName = cut(withoutDirectionControls(attribute("name")), kMaxNameLength);
        if (body.displayName.empty() && !body.remotePath.empty()) body.displayName = fileNameOf(url);
        body.mimeType = cut(attribute("type"), kMaxNameLength);
        // The limits keep the conversions to integer types in range. A value outside them, or no
        // number at all, counts as 0; a fraction is cut off, so "12.7" gives 12.
        body.fileLength =
            static_cast<long long>(parseNumber(attribute("size"), 0, kMaxFileLength).value_or(0));
        body.width = parseNumber(attribute("width"), 0, 100000).value_or(0);
        body.height = parseNumber(attribute("height"), 0, 100000).value_or(0);
        body.duration = static_cast<int>(parseNumber(attribute("duration"), 0, 86400).value_or(0));
        if (const auto* thumbnail = content->child("thumbnail", kAppNs)) {
            auto thumbnailUrl = thumbnail->attribute("url");
            body.thumbnailRemotePath = isFetchableUrl(thumbnailUrl) ? thumbnailUrl : std::string();
            body.thumbnailWidth = parseNumber(thumbnail->attribute("width"), 0, 100000).value_or(0);
            body.thumbnailHeight = parseNumber(thumbnail->attribute("height"), 0, 100000).value_or(0);
        }
    } else if (auto standard = standardBody(message, text, oobUrl)) {
        // What a standard client sends, or a kind of ours this version does not know: read as a
        // standard client's message, so it shows its text or its address.
        body = std::move(*standard);
    } else if (body.kind == BodyKind::None) {
        return std::nullopt;  // nothing a person could read
    }
    result.bodies.push_back(std::move(body));
    if (const auto* nick = message.child("nick", kNickNs)) {
        if (std::string name = core::shownName(nick->text(), kMaxNicknameLength); !name.empty()) {
            // A message without an app extension has no dictionary yet, so one is made to carry
            // the nickname.
            if (!result.ext.isDictionary()) result.ext = core::Value::dictionary();
            result.ext.set(Message::kCarriedNicknameKey, name);
        }
    }
    return result;
}

// Tries an upload, then a geo: position, then plain text, then a bare address, and answers nothing
// if none fits. The order matters: a geo: body would otherwise be shown as text.
std::optional<MessageBody> XmppMessageCodec::standardBody(const XmlElement& message, const std::string& text,
                                                          const std::string& oobUrl) {
    // A body that says something else, such as "look at this" beside an address, makes the message
    // plain text, and the address is then not used.
    if (isFetchableUrl(oobUrl) && (isBlank(text) || text == oobUrl)) {
        // An upload: its kind read from its name, the facts from a file metadata element when
        // the sender gave one.
        MessageBody body;
        body.kind = kindOfUrl(oobUrl);
        body.remotePath = oobUrl;
        body.displayName = fileNameOf(oobUrl);
        // A file element directly in the message wins; the one inside file-sharing is used only
        // when there is none.
        const XmlElement* metadata = message.child("file", kFileMetadataNs);
        if (const auto* sharing = message.child("file-sharing", kFileSharingNs); sharing && !metadata)
            metadata = sharing->child("file", kFileMetadataNs);
        if (metadata) {
            auto name =
                cut(withoutDirectionControls(oneLineText(metadata->childText("name", kFileMetadataNs))),
                    kMaxNameLength);
            // An empty name keeps the one taken from the address.
            if (!name.empty()) body.displayName = name;
            body.fileLength = static_cast<long long>(
                parseNumber(metadata->childText("size", kFileMetadataNs), 0, kMaxFileLength).value_or(0));
            body.mimeType = cut(metadata->childText("media-type", kFileMetadataNs), kMaxNameLength);
        }
        return body;
    }
    if (auto geo = parseGeoUri(text)) return MessageBody::makeLocation(geo->first, geo->second, "");
    if (!isBlank(text)) return MessageBody::makeText(text);
    // An address alone, given only out of band: shown as it is.
    if (!oobUrl.empty()) return MessageBody::makeText(cut(oobUrl, 4096));
    return std::nullopt;
}

// Prefers the origin-id and falls back to the stanza's own id when that is missing or unusable.
// Empty means the message has no usable id.
std::string XmppMessageCodec::messageIdOf(const XmlElement& message) {
    if (const auto* origin = message.child("origin-id", kStanzaIdNs)) {
        if (saneId(origin->attribute("id"))) return origin->attribute("id");
    }
    auto id = message.attribute("id");
    return saneId(id) ? id : std::string();
}

// Empty stands both for no receipt and for a receipt with an unusable id.
std::string XmppMessageCodec::receiptFor(const XmlElement& message) {
    const auto* received = message.child("received", kReceiptsNs);
    if (!received) return {};
    auto id = received->attribute("id");
    return saneId(id) ? id : std::string();
}

bool XmppMessageCodec::asksForReceipt(const XmlElement& message) {
    return message.child("request", kReceiptsNs) != nullptr;
}

XmlElement XmppMessageCodec::receipt(const std::string& to, const std::string& messageId) {
    XmlElement stanza("message", kClientNs);
    stanza.setAttribute("to", to).setAttribute("type", "chat");
    stanza.addChild(XmlElement("received", kReceiptsNs)).setAttribute("id", messageId);
    return stanza;
}

// Tells whether the sender allows chat markers for this message, apart from any request for a
// receipt.
bool XmppMessageCodec::isMarkable(const XmlElement& message) {
    return message.child("markable", kMarkersNs) != nullptr;
}

// The name becomes the element's name in the markers namespace. A "received" marker is therefore
// not mistaken by receiptFor for a receipt, which has the same name in another namespace.
XmlElement XmppMessageCodec::marker(const char* name, const std::string& to, const std::string& messageId) {
    XmlElement stanza("message", kClientNs);
    stanza.setAttribute("to", to).setAttribute("type", "chat");
    stanza.addChild(XmlElement(name, kMarkersNs)).setAttribute("id", messageId);
    // A marker is for the devices online now; an archive would only grow by it.
    stanza.addChild(XmlElement("no-store", kHintsNs));
    return stanza;
}

XmlElement XmppMessageCodec::receivedMarker(const std::string& to, const std::string& messageId) {
    return marker("received", to, messageId);
}

XmlElement XmppMessageCodec::displayedMarker(const std::string& to, const std::string& messageId) {
    return marker("displayed", to, messageId);
}

std::string XmppMessageCodec::displayedFor(const XmlElement& message) {
    const auto* displayed = message.child("displayed", kMarkersNs);
    if (!displayed) return {};
    auto id = displayed->attribute("id");
    return saneId(id) ? id : std::string();
}

// A message may carry ids from several archives, so only one whose "by" equals the given address
// exactly is taken. An unusable id is passed over and the search goes on.
std::string XmppMessageCodec::archiveIdOf(const XmlElement& message, const std::string& by) {
    for (const auto& child : message.children()) {
        if (child.is("stanza-id", kStanzaIdNs) && child.attribute("by") == by &&
            saneId(child.attribute("id")))
            return child.attribute("id");
    }
    return {};
}

// Milliseconds since the epoch, or 0 when there is no delay element or its stamp cannot be read.
// sentAt takes that 0 as unknown.
long long XmppMessageCodec::delayOf(const XmlElement& element) {
    const auto* delay = element.child("delay", kDelayNs);
    if (!delay) return 0;
    auto stamp = QDateTime::fromString(QString::fromStdString(delay->attribute("stamp")), Qt::ISODateWithMs);
    return stamp.isValid() ? stamp.toMSecsSinceEpoch() : 0;
}

// The archive's time goes before the delay stamp, and now stands in when both are unknown. A stamp
// ahead of the local clock is held to now: archived 5000 with now 4000 gives 4000, so no message
// is dated in the future.
long long XmppMessageCodec::sentAt(const XmlElement& message, long long archived, long long now) {
    const long long stamp = archived != 0 ? archived : delayOf(message);
    return stamp != 0 ? std::min(stamp, now) : now;
}

BodyKind XmppMessageCodec::kindOfUrl(const std::string& url) {
    // Only the path is examined, in lower case, so a query cannot mislead: "/a.JPG?x=b.mp4" is an
    // image. A dot in a directory, as in "/v1.2/photo", gives the extension "2/photo", which
    // matches no list and ends as File.
    auto name = QUrl(QString::fromStdString(url)).path().toLower();
    auto dot = name.lastIndexOf('.');
    auto extension = dot < 0 ? QString() : name.mid(dot + 1);
    static const QStringList images{"jpg", "jpeg", "png", "gif", "webp", "bmp", "heic", "heif"};
    static const QStringList movies{"mp4", "mov", "m4v", "webm", "3gp", "mkv"};
    static const QStringList sounds{"m4a", "mp3", "aac", "ogg", "oga", "opus", "wav", "amr", "flac"};
    if (images.contains(extension)) return BodyKind::Image;
    if (movies.contains(extension)) return BodyKind::Video;
    if (sounds.contains(extension)) return BodyKind::Voice;
    return BodyKind::File;
}

// Accepts http and https addresses with a host, without a user name or password, up to 4096 bytes.
// Strict parsing refuses malformed addresses instead of repairing them.
bool XmppMessageCodec::isFetchableUrl(const std::string& url) {
    if (url.empty() || url.size() > 4096) return false;
    QUrl parsed(QString::fromStdString(url), QUrl::StrictMode);
    auto scheme = parsed.scheme().toLower();
    return parsed.isValid() && (scheme == "http" || scheme == "https") && !parsed.host().isEmpty() &&
           parsed.userInfo().isEmpty();
}

std::optional<std::pair<double, double>> XmppMessageCodec::parseGeoUri(const std::string& text) {
    // The shortest possible form, "geo:1,2", has 7 characters. This check also comes before the
    // prefix is cut out below.
    if (text.size() < 7 || text.size() > 256) return std::nullopt;
    auto lower = QString::fromStdString(text.substr(0, 4)).toLower();
    if (lower != "geo:") return std::nullopt;
    auto rest = text.substr(4);
    // For "geo:48.2,16.37,150;u=10" this leaves "48.2,16.37,150"; the first comma then gives
    // latitude 48.2, and the tail up to its next comma gives longitude 16.37. Without a semicolon
    // or altitude, find answers npos and substr keeps everything.
    rest = rest.substr(0, rest.find(';'));  // parameters (uncertainty, reference system)
    auto comma = rest.find(',');
    if (comma == std::string::npos) return std::nullopt;
    auto latitude = parseNumber(rest.substr(0, comma), -90, 90);
    auto tail = rest.substr(comma + 1);
    auto longitude = parseNumber(tail.substr(0, tail.find(',')), -180, 180);  // an altitude may follow
    if (!latitude || !longitude) return std::nullopt;
    return std::make_pair(*latitude, *longitude);
}

// Both numbers are written so that parseGeoUri reads back the same doubles, provided they lie
// within its ranges.
std::string XmppMessageCodec::geoUri(double latitude, double longitude) {
    return "geo:" + number(latitude) + "," + number(longitude);
}

}  // namespace chat
