#include "platform/chat/XmlStreamGuard.h"

#include <algorithm>

namespace chat {

namespace {

constexpr std::string_view kCDataStart = "[CDATA[";

}  // namespace

void XmlStreamGuard::reset() {
    *this = XmlStreamGuard(limits_);
}

std::size_t XmlStreamGuard::plainRun(std::string_view bytes) const {
    // Text within a stanza, an attribute's value, or the rest of a tag: what a byte there
    // changes is counts alone, unless it is markup, a bracket of "]]>", a quote, an attribute's
    // '=', a control character or part of a character beyond ASCII (those take the byte-by-byte
    // way, as do bytes near a limit).
    const bool text = state_ == State::Text && depth_ >= 2;
    const bool tag = state_ == State::StartTag || state_ == State::EndTag;
    if (continuations_ > 0 || !(text || tag || state_ == State::Quoted)) return 0;
    std::size_t room = elementBytes_ < limits_.elementBytes ? limits_.elementBytes - elementBytes_ : 0;
    if (text) room = std::min(room, textBytes_ < limits_.textBytes ? limits_.textBytes - textBytes_ : 0);
    const std::size_t most = std::min(room, bytes.size());
    std::size_t n = 0;
    while (n < most) {
        const auto c = static_cast<unsigned char>(bytes[n]);
        if (c < 0x20 || c > 0x7E || c == '<' || c == '>' || c == ']') break;
        if (state_ == State::Quoted ? c == static_cast<unsigned char>(quote_)
                                    : tag && (c == '"' || c == '\'' || c == '='))
            break;
        ++n;
    }
    return n;
}

std::optional<ChatError> XmlStreamGuard::scan(std::string_view bytes, std::vector<Segment>* segments) {
    if (failure_) return failure_;
    using Kind = Segment::Kind;
    auto add = [&](Kind kind, std::optional<ChatError> dropped, std::size_t length = 1) {
        if (!dropped && !segments->empty() && segments->back().kind == kind && !segments->back().ends) {
            segments->back().length += length;
        } else {
            segments->push_back(Segment{kind, length, false, std::move(dropped)});
        }
    };
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        if (const std::size_t n = plainRun(bytes.substr(at))) {
            // The same as stepping through them one by one.
            elementBytes_ += n;
            if (state_ == State::Text) {
                textBytes_ += n;
                matched_ = 0;
            }
            previous_ = static_cast<unsigned char>(bytes[at + n - 1]);
            add(dropping_ ? Kind::Dropped : inElement_ ? Kind::Element : Kind::Between, std::nullopt, n);
            at += n - 1;
            continue;
        }
        const auto c = static_cast<unsigned char>(bytes[at]);
        const bool wasInElement = inElement_;
        auto verdict = step(c);
        if (verdict.fatal) {
            failure_ = verdict.fatal;
            return failure_;
        }
        const bool ended = wasInElement && !inElement_;
        if (verdict.limit) {
            dropping_ = true;
            add(Kind::Dropped, verdict.limit);
        } else if (dropping_) {
            add(Kind::Dropped, std::nullopt);
        } else if (wasInElement || inElement_) {
            add(Kind::Element, std::nullopt);
            segments->back().ends = ended;
        } else {
            add(Kind::Between, std::nullopt);
        }
        if (ended) dropping_ = false;
    }
    return std::nullopt;
}

bool XmlStreamGuard::utf8(unsigned char c) {
    if (continuations_ > 0) {
        if (c < nextLow_ || c > nextHigh_) return false;
        --continuations_;
        nextLow_ = 0x80;
        nextHigh_ = 0xBF;
        // U+FFFE and U+FFFF (EF BF BE, EF BF BF) are no characters XML allows.
        if (continuations_ == 1 && previous_ == 0xEF && c == 0xBF) nextHigh_ = 0xBD;
        return true;
    }
    // Control characters other than tab, line feed and carriage return are not XML either.
    if (c < 0x20) return c == '\t' || c == '\n' || c == '\r';
    if (c < 0x80) return true;
    // The well-formed sequences: no overlong forms, no surrogates, nothing past U+10FFFF.
    if (c >= 0xC2 && c <= 0xDF) {
        continuations_ = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
        continuations_ = 2;
        if (c == 0xE0) nextLow_ = 0xA0;
        if (c == 0xED) nextHigh_ = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        continuations_ = 3;
        if (c == 0xF0) nextLow_ = 0x90;
        if (c == 0xF4) nextHigh_ = 0x8F;
    } else {
        return false;
    }
    return true;
}

XmlStreamGuard::Verdict XmlStreamGuard::step(unsigned char c) {
    Verdict verdict;
    if (!utf8(c)) {
        verdict.fatal = ChatError(ChatError::ProtocolError, "bytes that are not UTF-8 text XML allows");
        return verdict;
    }
    // A limit passed within a stanza drops the stanza (once, and nothing is counted while it is
    // skipped); anywhere else it ends the stream. The byte still moves the structure on.
    auto passed = [&](ChatError error) {
        if (dropping_ || verdict.limit) return;
        (inElement_ ? verdict.limit : verdict.fatal) = std::move(error);
    };
    // Text between top-level elements (white space keeping the connection alive) belongs to no
    // element; everything else counts towards the element it is part of.
    if (state_ == State::Text || state_ == State::CData) {
        if (state_ == State::Text && c == '<') {
            textBytes_ = 0;
            if (depth_ <= 1) {
                elementBytes_ = 0;
                // A stanza (or the stream's end) starts here, once the stream is open.
                if (depth_ == 1) inElement_ = true;
            }
        } else if (++textBytes_ > limits_.textBytes) {
            passed(ChatError(ChatError::TextTooLong,
                             "a text longer than " + std::to_string(limits_.textBytes) + " bytes"));
        }
    }
    if (state_ != State::Text || depth_ >= 2 || c == '<') {
        if (++elementBytes_ > limits_.elementBytes) {
            passed(ChatError(ChatError::StanzaTooLarge,
                             "an element larger than " + std::to_string(limits_.elementBytes) + " bytes"));
        }
    }
    if (verdict.fatal) return verdict;

    switch (state_) {
        case State::Text:
            if (c == '<') {
                state_ = State::MarkupStart;
            } else if (c == '>' && matched_ >= 2) {
                // The parser finds "]]>" in text only when one read holds all of it.
                verdict.fatal = ChatError(ChatError::ProtocolError, "\"]]>\" in text");
                return verdict;
            }
            matched_ = c == ']' ? matched_ + 1 : 0;
            break;
        case State::MarkupStart:
            if (c == '/') {
                state_ = State::EndTag;
            } else if (c == '?') {
                state_ = State::Declaration;
            } else if (c == '!') {
                state_ = State::Bang;
                matched_ = 0;
            } else {
                state_ = State::StartTag;
                attributes_ = 0;
            }
            break;
        case State::StartTag:
            if (c == '"' || c == '\'') {
                quote_ = static_cast<char>(c);
                state_ = State::Quoted;
            } else if (c == '=') {
                if (++attributes_ > limits_.attributes) {
                    passed(ChatError(
                        ChatError::TooManyAttributes,
                        "an element with more than " + std::to_string(limits_.attributes) + " attributes"));
                }
            } else if (c == '>') {
                state_ = State::Text;
                if (previous_ != '/') {
                    if (++depth_ > limits_.depth) {
                        passed(ChatError(
                            ChatError::NestingTooDeep,
                            "elements nested deeper than " + std::to_string(limits_.depth) + " levels"));
                    }
                    streamOpened_ = true;
                }
            }
            break;
        case State::Quoted:
            if (c == static_cast<unsigned char>(quote_)) state_ = State::StartTag;
            break;
        case State::EndTag:
            if (c == '>') {
                state_ = State::Text;
                if (depth_ > 0) --depth_;
            }
            break;
        case State::Declaration:
            // Only the XML declaration may stand before the stream; processing instructions
            // have no place in XMPP.
            if (streamOpened_) {
                verdict.fatal = ChatError(ChatError::ProtocolError, "a processing instruction");
                return verdict;
            }
            if (c == '>' && previous_ == '?') state_ = State::Text;
            break;
        case State::Bang:
            if (c != static_cast<unsigned char>(kCDataStart[matched_])) {
                verdict.fatal = ChatError(ChatError::ProtocolError, "a comment or document type declaration");
                return verdict;
            }
            if (++matched_ == kCDataStart.size()) {
                state_ = State::CData;
                matched_ = 0;
            }
            break;
        case State::CData:
            // "]]>" ends the section, also after more brackets ("]]]>").
            if (c == ']') {
                if (matched_ < 2) ++matched_;
            } else if (c == '>' && matched_ == 2) {
                state_ = State::Text;
                matched_ = 0;
            } else {
                matched_ = 0;
            }
            break;
    }
    previous_ = c;
    // The element is whole once the structure is back at the stream's level.
    if (inElement_ && state_ == State::Text && depth_ <= 1) inElement_ = false;
    return verdict;
}

}  // namespace chat
