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

std::optional<ChatError> XmlStreamGuard::step(unsigned char c) {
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
            if (c == '<') state_ = State::MarkupStart;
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
            } else {
                matched_ = 0;
            }
            break;
    }
    previous_ = c;
    return std::nullopt;
}

}  // namespace chat
