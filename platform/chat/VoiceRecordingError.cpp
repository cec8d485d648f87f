/*
 * Maps a recorder's result to the chat's error code and text; an error without a case of its own
 * counts as RecordFailed.
 */
#include "platform/chat/VoiceRecordingError.h"

namespace chat {

ChatError voiceRecordingError(const media::VoiceRecorder::Result& result) {
    switch (result.error) {
        case media::VoiceRecorder::Error::None:
            return {};
        case media::VoiceRecorder::Error::TooShort:
            return {ChatError::RecordTooShort, "录音时间太短"};
        default:
            return {ChatError::RecordFailed, "录音失败"};
    }
}

}  // namespace chat
