#include "platform/chat/XmlStreamGuard.h"

namespace chat {

namespace {

constexpr std::string_view kCDataStart = "[CDATA[";

}  // namespace

void XmlStreamGuard::reset() {
    *this = XmlStreamGuard(limits_);
}

std::optional<ChatError> XmlStreamGuard::scan(std::string_view bytes, std::size_t* accepted) {
    *accepted = 0;
    if (failure_) return failure_;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (auto error = step(static_cast<unsigned char>(bytes[i]))) {
            failure_ = error;
            *accepted = i;
            return error;
        }
    }
    *accepted = bytes.size();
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

std::optional<ChatError> XmlStreamGuard::step(unsigned char c) {
    if (!utf8(c)) return ChatError(ChatError::ProtocolError, "bytes that are not UTF-8 text XML allows");
    // Text between top-level elements (white space keeping the connection alive) belongs to no
    // element; everything else counts towards the element it is part of.
    if (state_ == State::Text || state_ == State::CData) {
        if (state_ == State::Text && c == '<') {
            textBytes_ = 0;
            if (depth_ <= 1) elementBytes_ = 0;
        } else if (++textBytes_ > limits_.textBytes) {
            return ChatError(ChatError::TextTooLong,
                             "a text longer than " + std::to_string(limits_.textBytes) + " bytes");
        }
    }
    if (state_ != State::Text || depth_ >= 2 || c == '<') {
        if (++elementBytes_ > limits_.elementBytes) {
            return ChatError(ChatError::StanzaTooLarge,
                             "an element larger than " + std::to_string(limits_.elementBytes) + " bytes");
        }
    }

    switch (state_) {
        case State::Text:
            if (c == '<') {
                state_ = State::MarkupStart;
            } else if (c == '>' && matched_ >= 2) {
                // The parser finds "]]>" in text only when one read holds all of it.
                return ChatError(ChatError::ProtocolError, "\"]]>\" in text");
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
                    return ChatError(
                        ChatError::TooManyAttributes,
                        "an element with more than " + std::to_string(limits_.attributes) + " attributes");
                }
            } else if (c == '>') {
                state_ = State::Text;
                if (previous_ != '/') {
                    if (++depth_ > limits_.depth) {
                        return ChatError(
                            ChatError::NestingTooDeep,
                            "elements nested deeper than " + std::to_string(limits_.depth) + " levels");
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
                return ChatError(ChatError::ProtocolError, "a processing instruction");
            }
            if (c == '>' && previous_ == '?') state_ = State::Text;
            break;
        case State::Bang:
            if (c != static_cast<unsigned char>(kCDataStart[matched_])) {
                return ChatError(ChatError::ProtocolError, "a comment or document type declaration");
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
    return std::nullopt;
}

}  // namespace chat
