#pragma once

#include <cstddef>
#include <string>

#include "platform/core/Value.h"

// The name a screen shows for who wrote a message (or who a single chat is with). The chat user
// directory's name wins whenever the directory knows the account, so a message cannot name its
// writer 班主任; the name a message gives its writer (the app's "nickName" field, else the
// nickname a standard client carries) is shown only for an account the directory has answered
// it does not know; while the directory is being asked, the account's name shows. Every name is
// cleaned and cut (shown()). Never blank for a sender with an account. Main thread only (the
// directory is).
class SenderName {
  public:
    // A shown name is cut to this many characters.
    static constexpr std::size_t kMaxLength = 32;

    // ext: the extension of a message the person wrote (null when there is none); account:
    // their chat account name.
    static std::string of(const core::Value& ext, const std::string& account);
    // Any name as a screen shows it: without the controls that turn text around, on one line,
    // at most kMaxLength characters.
    static std::string shown(const std::string& name);
};
