#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/core/Value.h"

// The URL of an address from the server: none when the value is empty (isEmptyString) or not a
// valid URL (spaces and other characters that must be escaped included).
std::optional<std::string> urlFromString(const core::Value& text);

// Asks the system to open the URL made from the text (a telephone link, a web page). Answers
// whether something took it: false for an invalid text, and false when nothing on this computer
// handles that kind of address (a desktop without a telephony app cannot dial), so that the
// caller can tell the user.
bool openURLString(const std::string& text);

// Who opens URLs: the desktop by default; tests and the app frame put their own. It answers
// whether it took the URL.
using URLOpener = std::function<bool(const std::string& url)>;
void setURLOpener(URLOpener opener);
// Whether an opener of the app's own (not the desktop) takes the URLs now.
bool hasURLOpener();
