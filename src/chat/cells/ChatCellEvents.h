#pragma once

// Taps in message rows travel up the responder chain as named events (ui::Responder::
// routerEvent) until the conversation screen takes them. The user information names the
// message by its id under "message" (the screen holds the row models); a link tap adds the
// link's address under "url"; the resend button names its row's message under
// "kShouldResendCell".
inline constexpr const char* kRouterEventChatHeadImageTapEventName = "kRouterEventChatHeadImageTapEventName";
inline constexpr const char* kRouterEventChatCellBubbleTapEventName =
    "kRouterEventChatCellBubbleTapEventName";
inline constexpr const char* kRouterEventTextURLTapEventName = "kRouterEventTextURLTapEventName";
inline constexpr const char* kRouterEventImageBubbleTapEventName = "kRouterEventImageBubbleTapEventName";
inline constexpr const char* kRouterEventChatCellVideoTapEventName = "kRouterEventChatCellVideoTapEventName";
inline constexpr const char* kRouterEventAudioBubbleTapEventName = "kRouterEventAudioBubbleTapEventName";
inline constexpr const char* kRouterEventLocationBubbleTapEventName =
    "kRouterEventLocationBubbleTapEventName";
inline constexpr const char* kRouterEventFileBubbleTapEventName = "kRouterEventFileBubbleTapEventName";
inline constexpr const char* kResendButtonTapEventName = "kResendButtonTapEventName";

inline constexpr const char* kMessageKey = "message";
inline constexpr const char* kURLKey = "url";
inline constexpr const char* kShouldResendCell = "kShouldResendCell";
