#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/core/Value.h"
#include "platform/ui/lists/table/TableView.h"

// The directory of chat partners: the nickname and avatar the application server holds for a
// person's chat account, and a group chat's name, picture and parents'-meeting data. Lookups
// answer from memory at once; a miss starts one "getnickheadlist" request, and its answer (with
// records or without) reloads the one registered table. Records live for the process. Main
// thread only.
class chartUserInfoManager {
  public:
    enum InfoType { kHeadPhoto = 0, kNickName = 1 };

    static chartUserInfoManager& shared();

    // The id a name is kept under: a chat account's user id ("zel" stripped), else the name.
    static std::string idOfName(const std::string& name);

    // The record's "headphoto" / "nickname", or "" (then a request may have started).
    std::string getHeaderImageUrlByName(const std::string& name);
    std::string getNickNameByName(const std::string& name);
    std::string getInfoByName(const std::string& name, int type);
    // Whether the server gave a record of the name, and whether it is being asked for it (a name
    // neither is unknown to the directory, or its lookup failed).
    bool knows(const std::string& name) const;
    bool isAsking(const std::string& name) const { return pending_.count(idOfName(name)) > 0; }
    // The meeting's "status" / "meetid" of a group's record, or ""; never asks the server.
    std::string getStatus(const std::string& name) const;
    std::string getMeetingID(const std::string& name) const;

    // Asks once for every name of the list not already being asked for, records or not.
    void checkHeader(const std::vector<std::string>& names);
    // Asks for one id or ids joined by ","; an empty text sends nothing.
    void getImageUrlByIds(const std::string& ids);
    // Hands `answer` the nickname of the name: at once when the directory holds it, else once
    // the server has answered ("" when it knows no such name or did not answer).
    void nickNameWhenKnown(const std::string& name, std::function<void(const std::string&)> answer);
    // Asks the server for a group's record again and calls done once the request has ended,
    // whatever its outcome, so a group chat opens with the meeting's current status.
    void refreshGroup(const std::string& name, std::function<void()> done);

    // The table reloaded when an answer comes (held weakly; the last setter wins).
    void setViewTableReload(const std::shared_ptr<ui::TableView>& table) { viewTableReload_ = table; }
    std::shared_ptr<ui::TableView> viewTableReload() const { return viewTableReload_.lock(); }

    // For tests: the record of an id (null when none), whether an id is being asked for, and a
    // directory as it was at start-up.
    core::Value record(const std::string& id) const;
    bool isPending(const std::string& id) const { return pending_.count(id) > 0; }
    void clear();

  private:
    chartUserInfoManager() = default;
    void send(const std::vector<std::string>& ids, std::function<void()> done = {});
    void takeAnswer(const core::Value& userlist);

    std::map<std::string, core::Value> dic_;
    std::set<std::string> pending_;
    std::weak_ptr<ui::TableView> viewTableReload_;
    // Bumped by clear(), so answers to requests from before it are dropped.
    unsigned generation_ = 0;
};
