#pragma once

#include <vector>

#include "platform/chat/MessageBody.h"
#include "platform/core/Value.h"

namespace chat {

// Message bodies as the local store keeps them: a JSON array of one dictionary per body, with
// only the fields that hold something.
class MessageBodyCodec {
  public:
    static core::Value toValue(const std::vector<MessageBody>& bodies);
    // Whatever the value holds: unknown kinds read as kind 0, fields of the wrong type as empty.
    static std::vector<MessageBody> fromValue(const core::Value& list);
};

}  // namespace chat
