#pragma once

#include <string>

// What a conversation screen shows for a parents' meeting held as a group chat, decided once
// from what its opener set: whether an ended meeting closes the input, and which right button
// the bar gets.
struct MeetingRules {
    enum class RightButton {
        None,      // no button
        Close,     // "关闭": stops the meeting
        File,      // "文件": the meeting's files
        FileIcon,  // the file-manager icon of users who are not parents, in their own groups
    };

    bool endedOverlay = false;
    RightButton rightButton = RightButton::None;

    // meetingID: not empty for a meeting chat. enableChart: false when the meetings list knows
    // the meeting ended. status: the chat user directory's "0" ended, "1" running (anything
    // else, or nothing, counts as running). isInMessageList: opened from the user's own groups.
    // usertype: 0 for a parent.
    static MeetingRules decide(const std::string& meetingID, bool enableChart, const std::string& status,
                               bool isInMessageList, int usertype);
};
