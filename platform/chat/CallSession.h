#pragma once

#include <string>

namespace chat {

// Where a voice call stands, numbered as the app tests them (only 0 and 6 matter to it):
//   0 disconnected  over, or never reached the other side
//   1 ringing       an outgoing call waits for the other side to answer; an incoming one for
//                   this user
//   2 answered      accepted, the sound is being set up
//   6 connected     both sides can talk
enum class CallStatus : int { Disconnected = 0, Ringing = 1, Answered = 2, Connected = 6 };

// Why a call changed, numbered as the app tests them:
//   0 none       a change on the way (ringing, answered, connected)
//   1 failure    the sound could not be set up or the connection was lost
//   2 no answer  nobody answered in time
//   3 hang-up    ended (or cancelled before the answer) by the side that sent it
//   4 rejected   the called side turned the call down
//   5 busy       the called side is in another call
//   6 answered elsewhere   another device of this account took the incoming call
//   7 declined elsewhere   another device of this account turned it down
enum class CallReason : int {
    None = 0,
    Failure = 1,
    NoAnswer = 2,
    Hangup = 3,
    Reject = 4,
    Busy = 5,
    AnsweredElsewhere = 6,
    DeclinedElsewhere = 7,
};

// One call as the service reports it: a copy of its state at that moment.
struct CallSession {
    std::string sessionId;
    // The other party's chat account name.
    std::string sessionChatter;
    bool isIncoming = false;
    CallStatus status = CallStatus::Disconnected;
};

}  // namespace chat
