/*
 * Picks the one-line summary from a message's last body, so a text followed by an image is summed
 * up as an image, while the row model takes the first body.
 */
#include "src/chat/model/MessageSummary.h"

#include "platform/core/Strings.h"
#include "src/chat/faces/ConvertToCommonEmoticonsHelper.h"

std::string MessageSummary::of(const chat::Message& message) {
    // back() below is undefined on an empty vector, so a message without bodies leaves here.
    if (message.bodies.empty()) return {};
    const chat::MessageBody& body = message.bodies.back();
    switch (body.kind) {
        case chat::BodyKind::Text:
            return ConvertToCommonEmoticonsHelper::convertToSystemEmoticons(std::string_view(body.text));
        case chat::BodyKind::Image:
            return core::localized("message.image1");
        case chat::BodyKind::Video:
            return core::localized("message.vidio1");
        case chat::BodyKind::Location:
            return core::localized("message.location1");
        case chat::BodyKind::Voice:
            return core::localized("message.voice1");
        case chat::BodyKind::File:
            return core::localized("message.file1") + " " + body.displayName;
        default:
            return {};
    }
}
