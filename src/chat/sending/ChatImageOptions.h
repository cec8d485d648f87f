#pragma once

#include "platform/chat/MessageBody.h"

// How the service writes an outgoing chat picture: JPEG at this quality (0 to 1).
class ChatImageOptions {
  public:
    double compressionQuality() const { return quality_; }
    void setCompressionQuality(double quality) { quality_ = quality; }
    chat::ImageOptions serviceOptions() const { return {quality_}; }

  private:
    double quality_ = 0.6;
};
