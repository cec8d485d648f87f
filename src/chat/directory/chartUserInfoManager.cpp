#include "src/chat/directory/chartUserInfoManager.h"

#include "src/common/net/netApi.h"

namespace {

constexpr const char* kAccountPrefix = "zel";

std::string joined(const std::vector<std::string>& ids) {
    std::string text;
    for (const std::string& id : ids) {
        if (!text.empty()) text += ',';
        text += id;
    }
    return text;
}

// An id with a comma would split into others on the server's side.
bool isAskable(const std::string& id) {
    return !id.empty() && id.find(',') == std::string::npos;
}

std::string field(const core::Value& record, const char* key) {
    const core::Value value = record.get(key);
    return value.isString() ? value.str() : std::string();
}

}  // namespace

chartUserInfoManager& chartUserInfoManager::shared() {
    static chartUserInfoManager* directory = new chartUserInfoManager();
    return *directory;
}

std::string chartUserInfoManager::idOfName(const std::string& name) {
    return name.rfind(kAccountPrefix, 0) == 0 ? name.substr(3) : name;
}

std::string chartUserInfoManager::getHeaderImageUrlByName(const std::string& name) {
    return getInfoByName(name, kHeadPhoto);
}

std::string chartUserInfoManager::getNickNameByName(const std::string& name) {
    return getInfoByName(name, kNickName);
}

std::string chartUserInfoManager::getInfoByName(const std::string& name, int type) {
    const std::string id = idOfName(name);
    const char* key = type == kHeadPhoto ? "headphoto" : "nickname";
    if (auto it = dic_.find(id); it != dic_.end()) return field(it->second, key);
    if (pending_.count(id)) return {};
    // The empty record answers every later lookup until the server's record replaces it.
    dic_[id] = core::Value::dictionary();
    if (!isAskable(id)) return {};
    pending_.insert(id);
    send({id});
    return {};
}

bool chartUserInfoManager::knows(const std::string& name) const {
    auto it = dic_.find(idOfName(name));
    return it != dic_.end() && it->second.isDictionary() && !it->second.empty();
}

std::string chartUserInfoManager::getStatus(const std::string& name) const {
    auto it = dic_.find(idOfName(name));
    return it == dic_.end() ? std::string() : field(it->second, "status");
}

std::string chartUserInfoManager::getMeetingID(const std::string& name) const {
    auto it = dic_.find(idOfName(name));
    return it == dic_.end() ? std::string() : field(it->second, "meetid");
}

void chartUserInfoManager::checkHeader(const std::vector<std::string>& names) {
    std::vector<std::string> ids;
    std::set<std::string> taken;
    for (const std::string& name : names) {
        const std::string id = idOfName(name);
        if (!isAskable(id) || taken.count(id) || pending_.count(id)) continue;
        taken.insert(id);
        pending_.insert(id);
        ids.push_back(id);
    }
    send(ids);
}

void chartUserInfoManager::getImageUrlByIds(const std::string& ids) {
    std::vector<std::string> list;
    std::string::size_type start = 0;
    while (start <= ids.size()) {
        const auto comma = ids.find(',', start);
        const std::string id =
            ids.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (!id.empty()) list.push_back(id);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    for (const std::string& id : list) pending_.insert(id);
    send(list);
}

void chartUserInfoManager::nickNameWhenKnown(const std::string& name,
                                             std::function<void(const std::string&)> answer) {
    const std::string id = idOfName(name);
    const std::string known = field(record(id), "nickname");
    if (!known.empty() || !isAskable(id)) {
        answer(known);
        return;
    }
    // As a lookup does: the empty record says, once answered, that the server knows no such name.
    dic_.try_emplace(id, core::Value::dictionary());
    pending_.insert(id);
    send({id}, [this, id, answer = std::move(answer)] { answer(field(record(id), "nickname")); });
}

void chartUserInfoManager::refreshGroup(const std::string& name, std::function<void()> done) {
    const std::string id = idOfName(name);
    if (!isAskable(id)) {
        if (done) done();
        return;
    }
    pending_.insert(id);
    send({id}, std::move(done));
}

void chartUserInfoManager::send(const std::vector<std::string>& ids, std::function<void()> done) {
    if (ids.empty()) {
        if (done) done();
        return;
    }
    const unsigned generation = generation_;
    netApi::publicRequestWithValue(
        core::Value::dictionary({{"msgid", joined(ids)}}), "getnickheadlist", 0,
        [this, ids, generation, done = std::move(done)](std::shared_ptr<ZPResponse> response) {
            if (generation == generation_) {
                const bool succeeded = ZPResponse::succeeded(response);
                if (succeeded) takeAnswer(response->result.get("userlist"));
                // Every id of the request may be asked for again, whatever came back.
                for (const std::string& id : ids) {
                    pending_.erase(id);
                    // A lookup that failed leaves no empty record behind, so the next lookup
                    // asks again; one the server answered without the id keeps it.
                    auto it = dic_.find(id);
                    if (!succeeded && it != dic_.end() && it->second.empty()) dic_.erase(it);
                }
                // Records or not, an answer changes what a row shows: the directory's name, or the
                // name a message gives someone the directory does not know.
                if (succeeded) {
                    if (auto table = viewTableReload_.lock()) table->reloadData();
                }
            }
            if (done) done();
        });
}

void chartUserInfoManager::takeAnswer(const core::Value& userlist) {
    if (!userlist.isArray()) return;
    for (const core::Value& record : userlist.items()) {
        if (!record.isDictionary()) continue;
        // A record that names no id cannot be found again.
        const std::string id = record.get("msgid").toString();
        if (id.empty()) continue;
        dic_[id] = record;
        pending_.erase(id);
    }
}

core::Value chartUserInfoManager::record(const std::string& id) const {
    auto it = dic_.find(id);
    return it == dic_.end() ? core::Value() : it->second;
}

void chartUserInfoManager::clear() {
    dic_.clear();
    pending_.clear();
    viewTableReload_.reset();
    ++generation_;
}
