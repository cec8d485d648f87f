#pragma once

#include <string>
#include <vector>

// The 35 faces of the face panel.
class EmojiEmoticons {
  public:
    static std::vector<std::string> allEmoticons();
};
