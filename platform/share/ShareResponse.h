#pragma once

#include <optional>
#include <string>

#include "platform/share/SharePlatform.h"

namespace share {

enum class ShareState { Success, Fail, Cancel };

enum class ShareError {
    None,
    // The kit was asked with a key other than the one it was registered with (or none).
    NotRegistered,
    // The target's connector was not set up with its credentials.
    NotConnected,
    // The app that shares to the target (WeChat, QQ) is not on this device.
    ClientNotInstalled,
};

// How a share ended, as the kit reports it to whoever asked: the target chosen (none when the
// sheet was cancelled) and, for a failure, why, with a text for the user.
struct ShareResponse {
    ShareState state = ShareState::Cancel;
    std::optional<SharePlatform> platform;
    ShareError error = ShareError::None;
    std::string errorDescription;
};

// What is shared: a text, a picture named from the app's images, and the link it leads to.
struct ShareContent {
    std::string text;
    std::string imageName;
    std::string url;
};

}  // namespace share
