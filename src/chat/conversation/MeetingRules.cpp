/*
 * Works out from the arguments alone whether a chat is covered as ended and which right-hand
 * button it gets.
 */
#include "src/chat/conversation/MeetingRules.h"

MeetingRules MeetingRules::decide(const std::string& meetingID, bool enableChart, const std::string& status,
                                  bool isInMessageList, int usertype) {
    MeetingRules rules;
    const bool meeting = !meetingID.empty();
    rules.endedOverlay = meeting && (!enableChart || status == "0");
    // Tested first, so it holds without a meeting too: usertype 2 in the message list gets
    // FileIcon even with an empty meetingID.
    if (usertype != 0 && isInMessageList) {
        rules.rightButton = RightButton::FileIcon;
    } else if (!meeting) {
        // An ordinary chat has nothing a button could stop.
        rules.rightButton = RightButton::None;
    } else if (isInMessageList) {
        rules.rightButton = RightButton::File;
    } else if (!enableChart && status != "1") {
        rules.rightButton = RightButton::None;
    } else {
        rules.rightButton = RightButton::Close;
    }
    return rules;
}
