#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Value.h"
#include "tools/sample-server/AlbumBook.h"
#include "tools/sample-server/ApprovalBook.h"
#include "tools/sample-server/CaptchaBook.h"
#include "tools/sample-server/ChatGroupBook.h"
#include "tools/sample-server/ClassHomeBook.h"
#include "tools/sample-server/ForumBook.h"
#include "tools/sample-server/JoinBook.h"
#include "tools/sample-server/LikeBook.h"
#include "tools/sample-server/MeetingBook.h"
#include "tools/sample-server/PlaceBook.h"
#include "tools/sample-server/PostBook.h"
#include "tools/sample-server/SharedFileShelf.h"
#include "tools/sample-server/UploadStore.h"
#include "tools/sample-server/UserDirectory.h"
#include "tools/sample-server/WebPages.h"

namespace sample {

// Everything the server knows, in memory; one request at a time works on it (the server
// serialises the operations). Started from a data folder:
//   users.json    array of user records (with "password")
//   classes.json  array of classes: "id", "classname", ..., "homenoread" {"noticecount", ...}
//   html/*.html   the web pages
//   upload/*      files served as if uploaded (sample avatars)
//   notices.json, classspace.json, topics.json   the posts (see PostBook)
//   approvals.json  application types, approvers and applications (optional)
//   files.json    the file manager's shared files, in files/ (optional)
//   classhome.json  adverts, class members, sign-ins and older class-space posts (optional)
//   albums.json   the class and time albums with their photos (optional)
//   forums.json   the community tab's adverts and forums (optional)
//   groups.json   the chat groups (optional)
//   meetings.json the classes' parents' meetings (optional)
//   places.json   places that reverse geocoding names (optional)
struct SampleState {
    UserDirectory users;
    core::Value classes = core::Value::array();
    LikeBook likes;
    CaptchaBook captchas;
    UploadStore uploads;
    WebPages pages;
    core::Value feedback = core::Value::array();
    PostBook posts;
    ApprovalBook approvals;
    SharedFileShelf sharedFiles;
    ClassHomeBook classHome;
    JoinBook joins;
    AlbumBook albums;
    ForumBook forums;
    ChatGroupBook groups;
    MeetingBook meetings;
    PlaceBook places;
    // Told the id of each account that "userregister" creates (to make its chat account).
    std::function<void(const std::string& userid)> onNewUser;
    // Told the state after every operation (to keep the chat rooms in step).
    std::function<void(const SampleState& state)> afterChange;

    // baseUrl ("http://127.0.0.1:8080") replaces "${baseurl}" in the data. On failure the
    // state may be partly loaded and error names the file and the fault.
    bool load(const std::filesystem::path& folder, std::string_view baseUrl, std::string* error);

    // Null when no class has that "id".
    core::Value findClass(std::string_view classId) const;

    // Everyone the app can chat with, each once: the sign-in accounts, then the classes' members.
    std::vector<std::string> chatUserIds() const;

    // The head teachers' answers that are due: each accepted user joins the class (the record
    // says "joinclass" "1" with the class's id, which the app sees at its next sign-in). Run
    // before every operation.
    void acceptDueJoins();
};

}  // namespace sample
