#pragma once

#include <string>

#include "platform/chat/ChatError.h"

// What the call screen tells the parent when a call fails, in the app's words: the service's
// own descriptions are for the log.
std::string callFailureText(const chat::ChatError& error);
