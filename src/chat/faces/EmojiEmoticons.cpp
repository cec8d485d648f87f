#include "src/chat/faces/EmojiEmoticons.h"

#include <array>

#include "src/chat/faces/Emoji.h"

namespace {

// The conversion table's order, except that 😍 comes before 😚 here.
constexpr std::array<int, 35> kPanelOrder = {
    0x1F60A, 0x1F603, 0x1F609, 0x1F62E, 0x1F60B, 0x1F60E, 0x1F621, 0x1F616, 0x1F633,
    0x1F61E, 0x1F62D, 0x1F610, 0x1F607, 0x1F62C, 0x1F606, 0x1F631, 0x1F385, 0x1F634,
    0x1F615, 0x1F637, 0x1F62F, 0x1F60F, 0x1F611, 0x1F496, 0x1F494, 0x1F319, 0x1F31F,
    0x1F31E, 0x1F308, 0x1F60D, 0x1F61A, 0x1F48B, 0x1F339, 0x1F342, 0x1F44D,
};

}  // namespace

std::vector<std::string> EmojiEmoticons::allEmoticons() {
    std::vector<std::string> faces;
    faces.reserve(kPanelOrder.size());
    for (int code : kPanelOrder) faces.push_back(Emoji::emojiWithCode(code));
    return faces;
}
