/*
 * Maps share targets to the kit's names and sheet titles, and names back to targets, all through
 * one table.
 */
#include "platform/share/SharePlatform.h"

#include <array>

namespace share {

namespace {

struct PlatformNames {
    SharePlatform platform;
    const char* name;
    const char* title;
};

// Rows must keep the enum's order with one row per value, as namesOf() uses the enum's number as
// the index: QQ is 2 and reads the third row.
constexpr std::array<PlatformNames, 4> kNames{{
    {SharePlatform::WeChatSession, "wxsession", "微信好友"},
    {SharePlatform::WeChatTimeline, "wxtimeline", "微信朋友圈"},
    {SharePlatform::QQ, "qq", "QQ"},
    {SharePlatform::QZone, "qzone", "QQ空间"},
}};

const PlatformNames& namesOf(SharePlatform platform) {
    return kNames[static_cast<std::size_t>(platform)];
}

}  // namespace

std::string platformName(SharePlatform platform) {
    return namesOf(platform).name;
}

// The match is exact, case included: "qq" is found, "QQ" is not.
std::optional<SharePlatform> platformNamed(const std::string& name) {
    for (const auto& names : kNames) {
        if (name == names.name) return names.platform;
    }
    return std::nullopt;
}

std::string platformTitle(SharePlatform platform) {
    return namesOf(platform).title;
}

bool needsWeChat(SharePlatform platform) {
    return platform == SharePlatform::WeChatSession || platform == SharePlatform::WeChatTimeline;
}

}  // namespace share
