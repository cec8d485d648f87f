#pragma once

#include "platform/core/Value.h"

namespace chat {

// The content kinds of a message, numbered as the app tests them.
enum class BodyKind : int {
    None = 0,
    Text = 1,
    Image = 2,
    Video = 3,
    Location = 4,
    Voice = 5,
    File = 6,
    Command = 7
};

// One body of a message: its kind and the kind's fields ("text"; "localPath", "remotePath",
// "thumbnailLocalPath", "width", "height"; "latitude", "longitude", "address"; "duration"...).
struct MessageBody {
    BodyKind kind = BodyKind::None;
    core::Value fields = core::Value::dictionary();
};

}  // namespace chat
