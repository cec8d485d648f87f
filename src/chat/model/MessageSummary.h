#pragma once

#include <string>

#include "platform/chat/Message.h"

// A message in one line, as the conversation list and the desktop's banners show it: a text
// with its face codes as emoji, "[图片]", "[视频]", "[位置]" or "[语音]" for the other kinds (the
// localised "message.image1" and its siblings), a file as "[文件] " and its name, nothing for
// kinds without a summary.
class MessageSummary {
  public:
    static std::string of(const chat::Message& message);
};
