#include "src/chat/faces/Emoji.h"

#include "src/chat/faces/EmojiEmoticons.h"

std::string Emoji::emojiWithCode(int code) {
    // Bits from 18 up are not written: every face lies in U+1F000..U+1FFFF.
    std::string s(4, '\0');
    s[0] = static_cast<char>(0xF0);
    s[1] = static_cast<char>(0x80 + ((code >> 12) & 0x3F));
    s[2] = static_cast<char>(0x80 + ((code >> 6) & 0x3F));
    s[3] = static_cast<char>(0x80 + (code & 0x3F));
    return s;
}

std::vector<std::string> Emoji::allEmoji() {
    return EmojiEmoticons::allEmoticons();
}
