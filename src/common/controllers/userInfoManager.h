#pragma once

#include <string>

#include "platform/core/Value.h"

// The logged-in user's record, exactly as the server sent it, kept whole in the user defaults
// under "userInfo" and mirrored in memory. Being logged in is nothing but that record being
// stored. Main thread only.
class userInfoManager {
  public:
    static userInfoManager& shared();

    void logIn(const core::Value& record);
    // True when a "userInfo" record is stored; reloads the memory record from it.
    bool isLogin();
    // Removes the record, then tells the server ("userlogout") which user left.
    void logOut();

    // Texts of the record; "" whenever the stored value is empty (isEmptyString).
    std::string userid() const;
    std::string username() const;
    std::string email() const;
    std::string name() const;
    std::string mobile() const;
    std::string nickname() const;
    std::string noticeid() const;
    std::string classID() const;
    std::string stingUsertype() const;
    std::string teach() const;
    // The stored value as it came (the avatar URL); null when the record has none.
    core::Value headphoto() const;
    // "point" read as an integer; 0 when absent.
    long long point() const;
    // "1".."5" → 0..4; anything else → 5.
    int usertype() const;
    // Education-office users ("4" and "5").
    bool isEducation() const;
    // "0" not joined, "1" joined, "2" waiting for the head teacher; anything else → 3.
    int joinclass() const;

    // These change the stored record; they do nothing while nobody is logged in.
    void setJoinClassWaiting();
    void setHeadphoto(const core::Value& url);
    void setPoint(const core::Value& point);
    void setNickName(const core::Value& nickname);

    // The memory record (tests, debugging).
    const core::Value& record() const { return record_; }

  private:
    userInfoManager();
    std::string text(const char* key) const;
    void update(const char* key, const std::string& value);
    core::Value record_ = core::Value::dictionary();
};
