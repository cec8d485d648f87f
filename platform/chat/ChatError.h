#pragma once

#include <string>

namespace chat {

// An error of the chat service: a numeric code the app tests and a text for people.
//
// Codes:
//   1001 the application key is not "<organisation>#<application>"
//   1002 the operation needs a logged-in account
//   1003 the server cannot be reached (refused, unknown host, network down, connection lost
//        while a request was waiting)
//   1004 the server did not answer in time
//   1005 the server refused (wrong account name or password, account disabled...); the
//        description says why
//   1006 the account name is empty or holds characters an account cannot have
//   1007 the server broke the protocol (malformed XML, unexpected answer)
//   1008 no secure connection (TLS failed, the certificate is not trusted, or the server
//        offers no encryption where it is required)
//   1009 the local store cannot be opened or written
//   1010 a login is already under way
//   1011 an account is logged in already
//   1012 the app has not registered with the service yet
//   1013 the session ended: the same account logged in elsewhere, or log-off came first
//   1014 the server answered a request with an error
//   1015 the server sent a stanza larger than the client accepts
//   1016 the server sent elements nested deeper than the client accepts
//   1017 the server sent an element with more attributes than the client accepts
//   1018 the server sent a text longer than the client accepts
//   1019 the server refused an attachment for its size; the description gives the limit
//   1020 an attachment could not be uploaded or downloaded (the description says why)
//   1021 no such message (or conversation) in the local store
//   1022 the message was refused: the recipient or the room does not take it, or it could
//        not reach the server before the session ended
//   1023 a file to send cannot be read
//   1030 a voice recording was too short
//   1031 a voice recording failed (no microphone, the file could not be written)
struct ChatError {
    enum Code : int {
        InvalidAppKey = 1001,
        NotLoggedIn = 1002,
        ServerNotReachable = 1003,
        ServerTimeout = 1004,
        ServerRefused = 1005,
        InvalidUsername = 1006,
        ProtocolError = 1007,
        InsecureConnection = 1008,
        StoreFailure = 1009,
        LoginInProgress = 1010,
        AlreadyLoggedIn = 1011,
        NotRegistered = 1012,
        SessionEnded = 1013,
        RequestFailed = 1014,
        StanzaTooLarge = 1015,
        NestingTooDeep = 1016,
        TooManyAttributes = 1017,
        TextTooLong = 1018,
        AttachmentTooLarge = 1019,
        TransferFailed = 1020,
        MessageNotFound = 1021,
        MessageRefused = 1022,
        FileUnreadable = 1023,
        RecordTooShort = 1030,
        RecordFailed = 1031,
    };

    int code = 0;
    std::string description;

    ChatError() = default;
    ChatError(int c, std::string text) : code(c), description(std::move(text)) {}
};

}  // namespace chat
