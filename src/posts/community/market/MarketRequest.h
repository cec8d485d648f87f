#pragma once

#include <functional>

#include "platform/core/Value.h"

// The one request of the market's screens: the community's forum list for the signed-in user,
// under the busy overlay. Nothing is sent while nobody is signed in.
class MarketRequest {
  public:
    static constexpr const char* kFailure = "获取社区分类列表失败";
    // The reply's forums (an empty list when it has none) go to the handler; a failure shows
    // the server's message or the fixed text.
    static void send(std::function<void(const core::Value& forums)> onForums);
};
