/*
 * Fills the server's in-memory state from a data folder and looks up classes and chat users across
 * its stores. Loading runs in a fixed sequence, the required users and classes first, and stops at
 * the first fault, leaving what was loaded before it in place. The helpers treat an absent
 * optional file or folder as success and put the path in front of a store's own error text. Once
 * loaded, the class list and the class members together give the chat ids, and due join
 * applications go into both the user record and the class.
 */
#include "tools/sample-server/SampleState.h"

#include <set>

#include "tools/sample-server/SampleDataFile.h"

namespace sample {
namespace {

// A missing folder counts as no uploads. Subfolders are not entered, and one file that cannot be
// read fails the whole load.
bool loadUploads(const std::filesystem::path& folder, UploadStore& uploads, std::string* error) {
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) return true;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (!entry.is_regular_file()) continue;
        const std::string name = entry.path().filename().string();
        // put expects a name that is already URL-safe, so a file whose name safeName would change
        // is passed over without an error: "my photo.png" would become "my_photo.png" and is
        // skipped.
        if (UploadStore::safeName(name) != name) continue;
        auto bytes = readFileBytes(entry.path(), error);
        if (!bytes) return false;
        uploads.put(name, std::move(*bytes));
    }
    return true;
}

bool loadApprovals(const std::filesystem::path& file, std::string_view baseUrl, ApprovalBook& approvals,
                   std::string* error) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return true;
    const core::Value data = readDataFile(file, baseUrl, error);
    // Null is how readDataFile signals failure; its error text is passed on as it stands, while a
    // fault found by approvals.load gets the path put in front.
    if (data.isNull()) return false;
    if (!approvals.load(data, error)) {
        *error = file.string() + ": " + *error;
        return false;
    }
    return true;
}

// The list is files.json, but the bytes come from the "files" folder beside it, which is not
// touched when the list is absent.
bool loadSharedFiles(const std::filesystem::path& folder, std::string_view baseUrl, SharedFileShelf& shelf,
                     std::string* error) {
    const std::filesystem::path file = folder / "files.json";
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return true;
    const core::Value data = readDataFile(file, baseUrl, error);
    if (data.isNull()) return false;
    if (!shelf.load(data, folder / "files", error)) {
        *error = file.string() + ": " + *error;
        return false;
    }
    return true;
}

// An optional JSON object of the data folder handed to `take`; a fault names the file.
template <typename Take>
bool loadOptional(const std::filesystem::path& file, std::string_view baseUrl, std::string* error,
                  Take take) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return true;
    const core::Value data = readDataFile(file, baseUrl, error);
    if (data.isNull()) return false;
    // The type test comes first so that take is handed nothing but an object. The inner test then
    // tells the two failures apart, because take writes its own reason and the type test does not.
    if (!data.isDictionary() || !take(data, error)) {
        if (!data.isDictionary()) *error = "not a JSON object";
        *error = file.string() + ": " + *error;
        return false;
    }
    return true;
}

}  // namespace

bool SampleState::load(const std::filesystem::path& folder, std::string_view baseUrl, std::string* error) {
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        *error = folder.string() + " is not a folder";
        return false;
    }
    const core::Value userList = readDataFile(folder / "users.json", baseUrl, error);
    if (userList.isNull()) return false;
    if (!users.load(userList, error)) {
        *error = (folder / "users.json").string() + ": " + *error;
        return false;
    }
    const core::Value classList = readDataFile(folder / "classes.json", baseUrl, error);
    if (classList.isNull()) return false;
    if (!classList.isArray()) {
        *error = (folder / "classes.json").string() + " is not a JSON array";
        return false;
    }
    // Assigned only after the array check, since findClass and chatUserIds walk it with items().
    classes = classList;
    // Each step runs only if those before it succeeded, so error keeps the first fault. Keep
    // posts.load ahead of the classhome.json step, whose lambda adds to the same posts.
    return pages.load(folder / "html", error) && loadUploads(folder / "upload", uploads, error) &&
           posts.load(folder, baseUrl, error) &&
           loadApprovals(folder / "approvals.json", baseUrl, approvals, error) &&
           loadSharedFiles(folder, baseUrl, sharedFiles, error) &&
           loadOptional(folder / "classhome.json", baseUrl, error,
                        [this](const core::Value& data, std::string* why) {
                            // The "posts" key is optional: without it an empty array is passed on.
                            // These entries go to posts, not classHome, and only after classHome
                            // has accepted the object.
                            const core::Value older =
                                data.contains("posts") ? data["posts"] : core::Value::array();
                            return classHome.load(data, why) && posts.addSpacePosts(older, why);
                        }) &&
           loadOptional(
               folder / "albums.json", baseUrl, error,
               [this](const core::Value& data, std::string* why) { return albums.load(data, why); }) &&
           loadOptional(
               folder / "forums.json", baseUrl, error,
               [this](const core::Value& data, std::string* why) { return forums.load(data, why); }) &&
           loadOptional(
               folder / "groups.json", baseUrl, error,
               [this](const core::Value& data, std::string* why) { return groups.load(data, why); }) &&
           loadOptional(
               folder / "meetings.json", baseUrl, error,
               [this](const core::Value& data, std::string* why) { return meetings.load(data, why); }) &&
           loadOptional(folder / "places.json", baseUrl, error,
                        [this](const core::Value& data, std::string* why) { return places.load(data, why); });
}

core::Value SampleState::findClass(std::string_view classId) const {
    // Answered at once, so that a class whose "id" reads as empty text is not matched.
    if (classId.empty()) return {};
    for (const auto& item : classes.items()) {
        if (item["id"].str() == classId) return item;
    }
    return {};
}

std::vector<std::string> SampleState::chatUserIds() const {
    std::vector<std::string> ids = users.userIds();
    // Starting with the accounts keeps a member who also has one from being added again; insert
    // also refuses a member already met in an earlier class. Accounts a, b and members b, c, c
    // give a, b, c.
    std::set<std::string> seen(ids.begin(), ids.end());
    for (const auto& theClass : classes.items()) {
        for (const auto& member : classHome.members(theClass["id"].str())) {
            const std::string id = member["userid"].str();
            if (!id.empty() && seen.insert(id).second) ids.push_back(id);
        }
    }
    return ids;
}

void SampleState::acceptDueJoins() {
    for (const auto& application : joins.takeAccepted()) {
        core::Value user = users.findById(application.userId);
        // An application whose user is not in the directory is skipped whole: neither the record
        // nor the class membership changes.
        if (user.isNull()) continue;
        user.set("joinclass", "1");
        user.set("classid", application.classId);
        classHome.addMember(application.classId, application.userId, application.name);
    }
}

}  // namespace sample
