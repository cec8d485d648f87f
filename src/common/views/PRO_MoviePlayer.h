#pragma once

#include "platform/media/pickers/MoviePlayerController.h"

// The done button of the movie player's controls was tapped.
class PRO_MoviePlayer : public media::MoviePlayerDoneReceiver {};
