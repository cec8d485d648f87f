#pragma once

#include "platform/chat/ChatError.h"
#include "platform/media/VoiceRecorder.h"

namespace chat {

// The chat's error for the end of a voice recording: code 0 when it succeeded, 1030 when it
// was too short, 1031 when it failed otherwise (no microphone, the file not written).
ChatError voiceRecordingError(const media::VoiceRecorder::Result& result);

}  // namespace chat
