/*
 * Keeps the current user's record in two places: the user defaults under kRecordKey, which decide
 * whether anyone is logged in, and record_, the memory copy that the getters read. logIn() and
 * logOut() change both, and isLogin() refills the memory copy from the stored one. The setters
 * that store a value go through update(), which reloads, changes one member and writes the whole
 * record back. The constructor also registers userid() as the source of the user id for requests.
 */
#include "src/common/controllers/userInfoManager.h"

#include <cstdlib>

#include "platform/core/Log.h"
#include "platform/core/UserDefaults.h"
#include "src/common/help/CreationUIItemHelper.h"
#include "src/common/help/SafeCollections.h"
#include "src/common/net/ZPRequest.h"
#include "src/common/net/netApi.h"

namespace {

constexpr const char* kRecordKey = "userInfo";

}  // namespace

userInfoManager& userInfoManager::shared() {
    // Allocated once and never deleted, so the `this` captured by the id source in the constructor
    // stays valid until the process ends.
    static userInfoManager* instance = new userInfoManager();
    return *instance;
}

userInfoManager::userInfoManager() {
    // Every request carries the id of whoever is logged in when it is built.
    ZPRequest::setUserIdSource([this] { return userid(); });
    // Called for its side effect: it loads a record left by an earlier run into record_, so the
    // getters work before any new logIn().
    isLogin();
}

void userInfoManager::logIn(const core::Value& record) {
    if (!record.isDictionary()) {
        core::debugLog("logIn: the user record is not a dictionary");
        return;
    }
    auto& defaults = core::UserDefaults::standard();
    // The defaults and record_ each get their own deep copy, so later edits to one, or to the
    // caller's record, do not show up in the other.
    defaults.setObject(record.deepCopy(), kRecordKey);
    defaults.synchronize();
    help::setDictionary1(record_, record.deepCopy());
}

bool userInfoManager::isLogin() {
    core::Value stored = core::UserDefaults::standard().objectForKey(kRecordKey);
    // record_ is left as it was when nothing usable is stored; only logOut() clears it.
    if (!stored.isDictionary()) return false;
    help::setDictionary1(record_, stored.deepCopy());
    return true;
}

void userInfoManager::logOut() {
    // Taken before the record goes, so the server learns who logged out.
    const std::string leaving = userid();
    auto& defaults = core::UserDefaults::standard();
    defaults.removeObject(kRecordKey);
    defaults.synchronize();
    record_.clear();

    core::Value values = core::Value::dictionary();
    // userid() already answers "" at this point because record_ was cleared, so the id saved in
    // `leaving` has to be passed explicitly.
    if (!leaving.empty()) values.set("userid", leaving);
    // The local log-out stands whatever the server answers.
    netApi::publicRequestWithValue(values, "userlogout", 0, [](std::shared_ptr<ZPResponse>) {});
}

std::string userInfoManager::text(const char* key) const {
    core::Value value = record_.get(key);
    return isEmptyString(value) ? std::string() : value.str();
}

std::string userInfoManager::userid() const {
    return text("userid");
}
std::string userInfoManager::username() const {
    return text("username");
}
std::string userInfoManager::email() const {
    return text("email");
}
std::string userInfoManager::name() const {
    return text("name");
}
std::string userInfoManager::mobile() const {
    return text("mobile");
}
std::string userInfoManager::nickname() const {
    return text("nickname");
}
std::string userInfoManager::noticeid() const {
    return text("noticeid");
}
std::string userInfoManager::classID() const {
    return text("classid");
}
std::string userInfoManager::stingUsertype() const {
    return text("usertype");
}
std::string userInfoManager::teach() const {
    return text("teach");
}

core::Value userInfoManager::headphoto() const {
    return record_.get("headphoto");
}

long long userInfoManager::point() const {
    core::Value value = record_.get("point");
    // The member may be a string or a number. A string is read by its leading decimal digits, so
    // "120" gives 120 and a text without digits gives 0.
    if (value.isString()) return std::strtoll(value.str().c_str(), nullptr, 10);
    return value.toInt(0);
}

int userInfoManager::usertype() const {
    const std::string type = text("usertype");
    // The length test keeps texts such as "12" from being read by their first character. "4"
    // becomes '4' - '1' = 3, while "", "0" and "6" fall through to 5.
    if (type.size() == 1 && type[0] >= '1' && type[0] <= '5') return type[0] - '1';
    return 5;
}

bool userInfoManager::isEducation() const {
    const int type = usertype();
    // These are the shifted numbers from usertype(): 3 stands for the stored "4" and 4 for the
    // stored "5".
    return type == 3 || type == 4;
}

int userInfoManager::joinclass() const {
    const std::string state = text("joinclass");
    if (state == "0") return 0;
    if (state == "1") return 1;
    if (state == "2") return 2;
    return 3;
}

void userInfoManager::update(const char* key, const std::string& value) {
    // A logged-out user must not become logged in with a stray one-member record.
    if (!isLogin()) return;
    record_.set(key, value);
    auto& defaults = core::UserDefaults::standard();
    defaults.setObject(record_.deepCopy(), kRecordKey);
    defaults.synchronize();
}

void userInfoManager::setJoinClassWaiting() {
    update("joinclass", "2");
}

void userInfoManager::setHeadphoto(const core::Value& url) {
    // An empty value is ignored, so the picture already in the record stays.
    if (!isEmptyString(url)) update("headphoto", url.str());
}

void userInfoManager::setPoint(const core::Value& point) {
    if (!isEmptyString(point)) update("point", point.str());
}

void userInfoManager::setNickName(const core::Value&) {}
