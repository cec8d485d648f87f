#pragma once

#include <optional>
#include <string>

namespace share {

// The targets the kit shares to, in the order its sheet lists them.
enum class SharePlatform { WeChatSession, WeChatTimeline, QQ, QZone };

// The kit's own name of a target ("wxsession", "wxtimeline", "qq", "qzone") and back; none for
// a name the kit does not know.
std::string platformName(SharePlatform platform);
std::optional<SharePlatform> platformNamed(const std::string& name);
// What the sheet calls it: "微信好友", "微信朋友圈", "QQ", "QQ空间".
std::string platformTitle(SharePlatform platform);
// WeChat's targets need WeChat on the device; QQ's and Qzone's need QQ.
bool needsWeChat(SharePlatform platform);

}  // namespace share
