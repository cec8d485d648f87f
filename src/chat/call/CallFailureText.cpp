/*
 * Chooses the user's text by error code: four call errors have a sentence each, four login and
 * server errors share the one about the lost connection, and any other code gets the general
 * failure text.
 */
#include "src/chat/call/CallFailureText.h"

#include "platform/chat/CallService.h"

std::string callFailureText(const chat::ChatError& error) {
    switch (error.code) {
        case chat::CallService::CallUnreachable:
            return "对方不在线，暂时无法接通";
        case chat::CallService::AlreadyInCall:
            return "正在通话中";
        case chat::CallService::CallMicrophoneFailed:
            return "麦克风无法使用，通话已结束";
        case chat::CallService::CallMediaFailed:
            return "通话的声音没有接通，通话已结束";
        case chat::ChatError::NotLoggedIn:
        case chat::ChatError::SessionEnded:
        case chat::ChatError::ServerNotReachable:
        case chat::ChatError::ServerTimeout:
            return "与聊天服务器的连接已断开，通话已结束";
        default:
            return "语音通话失败";
    }
}
