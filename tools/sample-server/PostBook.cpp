/*
 * Reads the three data files into the boards, hands out new ids and keeps which user has opened
 * which notice. The order inside load matters: ids and readers are collected from the raw lists
 * first, because the boards ask for new ids and take the replies out of the records while loading.
 * read_ is a set of notice and user pairs, so marking twice changes nothing.
 */
#include "tools/sample-server/PostBook.h"

#include <algorithm>

#include "tools/sample-server/SampleDataFile.h"

namespace sample {
namespace {

// The file's object, or an empty one when the file does not exist.
core::Value readOptional(const std::filesystem::path& file, std::string_view baseUrl, std::string* error,
                         bool* ok) {
    std::error_code ec;
    // With the error code given, exists does not throw, and a path that cannot be checked is
    // treated as missing.
    if (!std::filesystem::exists(file, ec)) return core::Value::dictionary();
    core::Value value = readDataFile(file, baseUrl, error);
    if (value.isNull()) {
        *ok = false;
    } else if (!value.isDictionary()) {
        *error = file.string() + " is not a JSON object";
        *ok = false;
    }
    return value;
}

}  // namespace

bool PostBook::load(const std::filesystem::path& folder, std::string_view baseUrl, std::string* error) {
    bool ok = true;
    const core::Value noticeFile = readOptional(folder / "notices.json", baseUrl, error, &ok);
    // Later files are not read after a failure, so error keeps the first reason.
    const core::Value spaceFile =
        ok ? readOptional(folder / "classspace.json", baseUrl, error, &ok) : core::Value();
    const core::Value topicFile =
        ok ? readOptional(folder / "topics.json", baseUrl, error, &ok) : core::Value();
    if (!ok) return false;

    const core::Value noticeList =
        noticeFile.contains("notices") ? noticeFile["notices"] : core::Value::array();
    const core::Value spaceList = spaceFile.contains("posts") ? spaceFile["posts"] : core::Value::array();
    const core::Value topicList = topicFile.contains("topics") ? topicFile["topics"] : core::Value::array();
    // New ids start above every id of the data, replies' included.
    for (const auto& list : {noticeList, spaceList, topicList}) {
        for (const auto& item : list.items()) {
            noteId(item["id"]);
            // The init statement keeps the replies value alive for the whole loop.
            for (const core::Value replies = item["replies"]; const auto& reply : replies.items())
                noteId(reply["id"]);
        }
    }
    for (const auto& notice : noticeList.items()) {
        for (const core::Value readers = notice["readby"]; const auto& user : readers.items())
            markRead(notice["id"].toString(), user.toString());
    }

    // Used for replies without an id; with 5012 as the highest id in the data the first one gets
    // "5013".
    const auto next = [this] { return newId(); };
    const struct {
        PostBoard& board;
        const core::Value& list;
        const char* file;
    } parts[] = {{notices, noticeList, "notices.json"},
                 {spaces, spaceList, "classspace.json"},
                 {topics, topicList, "topics.json"}};
    for (const auto& part : parts) {
        if (!part.board.load(part.list, next, error)) {
            *error = (folder / part.file).string() + ": " + *error;
            return false;
        }
    }
    // The loop copies handles, so this edits the board's own records. The readers are in read_ by
    // now, and the member would otherwise go out with the notice whenever it is sent.
    for (auto notice : notices.items()) notice.remove("readby");
    if (noticeFile.contains("categories")) categories = noticeFile["categories"];
    if (!categories.isArray()) {
        *error = (folder / "notices.json").string() + ": the categories are not an array";
        return false;
    }
    return true;
}

bool PostBook::addSpacePosts(const core::Value& posts, std::string* error) {
    // Must run before spaces.load, which may draw new ids and removes the replies from these
    // records.
    for (const auto& item : posts.items()) {
        noteId(item["id"]);
        for (const core::Value replies = item["replies"]; const auto& reply : replies.items())
            noteId(reply["id"]);
    }
    return spaces.load(
        posts, [this] { return newId(); }, error);
}

bool PostBook::isVisibleIn(const core::Value& notice, std::string_view classId) {
    const std::string classes = notice["classid"].toString();
    if (classes.empty()) return true;
    // Compares whole entries: "101,102" is cut at 0 to 3 and 4 to 7, so class "102" matches the
    // second and "10" matches neither. An empty class sees only notices without a class list.
    std::size_t start = 0;
    while (start <= classes.size()) {
        const std::size_t end = std::min(classes.find(',', start), classes.size());
        if (!classId.empty() && classes.compare(start, end - start, classId) == 0) return true;
        start = end + 1;
    }
    return false;
}

void PostBook::noteId(const core::Value& id) {
    const std::string text = id.toString();
    // A text with other characters cannot equal an id from newId, which holds digits only.
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return;
    // Seventeen digits always fit a long long, while stoll would throw on a value too large;
    // longer ids leave the counter alone.
    if (text.size() < 18) lastId_ = std::max(lastId_, std::stoll(text));
}

std::string PostBook::newId() {
    return std::to_string(++lastId_);
}

void PostBook::markRead(std::string_view noticeId, std::string_view userId) {
    if (noticeId.empty() || userId.empty()) return;
    read_.emplace(std::string(noticeId), std::string(userId));
}

bool PostBook::hasRead(std::string_view noticeId, std::string_view userId) const {
    return read_.count(std::make_pair(std::string(noticeId), std::string(userId))) > 0;
}

core::Value PostBook::findCategory(std::string_view categoryId) const {
    if (categoryId.empty()) return {};
    for (const auto& category : categories.items()) {
        if (category["id"].toString() == categoryId) return category;
    }
    return {};
}

}  // namespace sample
