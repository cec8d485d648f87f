#pragma once

#include <string>
#include <vector>

// Faces as one-character strings (UTF-8).
class Emoji {
  public:
    // The character of a code point from U+10000 to U+3FFFF, written as four UTF-8 bytes.
    static std::string emojiWithCode(int code);
    // The face list the face panel shows, in its order.
    static std::vector<std::string> allEmoji();
};
