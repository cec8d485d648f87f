#pragma once

#include <string>

#include "platform/core/Value.h"
#include "tools/sample-server/SampleState.h"

namespace sample {

// The chat server's rooms for the sample's groups, as the application server keeps them: one per
// group of groups.json and per parents' meeting, named by its group id, with the chat accounts
// ("zel<id>") of its members: for a class's group or meeting, the class's teacher, the users who
// joined the class and the people of its roster; otherwise the group's own list.
//   {"groups": [{"id", "name", "members": ["zel1001", ...]}]}
core::Value chatRooms(const SampleState& state);

// Keeps the chat server's rooms in step with the sample: writes the list to a file whenever it
// changed and runs a program with the file's path (scripts/run's applies it through
// scripts/prosody-rooms). The program reads the file as it is then, so a later run applies the
// latest list whatever order the runs end in.
class ChatRoomPublisher {
  public:
    ChatRoomPublisher(std::string file, std::string program)
        : file_(std::move(file)), program_(std::move(program)) {}
    // With `wait`, returns once the program has ended: a change an operation made (a meeting
    // called, a parent accepted into a class) is applied before the operation is answered, as
    // the room of a new meeting must be there with the meeting.
    void publish(const SampleState& state, bool wait);

  private:
    std::string file_;
    std::string program_;
    std::string last_;
};

}  // namespace sample
