#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/core/Value.h"

// The URL of an address from the server: none when the value is empty (isEmptyString) or not a
// valid URL (spaces and other characters that must be escaped included).
std::optional<std::string> urlFromString(const core::Value& text);

// Asks the system to open the URL made from the text (a telephone link, a web page). Invalid
// texts are ignored.
void openURLString(const std::string& text);

// Who opens URLs: the desktop by default; tests and the app frame put their own.
using URLOpener = std::function<void(const std::string& url)>;
void setURLOpener(URLOpener opener);
