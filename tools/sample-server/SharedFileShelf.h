#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Value.h"

namespace sample {

// The class's shared files of the file manager, served under /talvo/files/<file>, and who has
// downloaded which. Started from files.json and the files/ folder beside it.
class SharedFileShelf {
  public:
    struct Entry {
        std::string id, name, kind, file, image, datetime;
        std::size_t bytes = 0;
    };
    struct Served {
        std::string contentType;
        std::shared_ptr<const std::string> bytes;
    };

    // files.json: {"files": [{"id", "name", "kind" ("1" document, "2" picture, "3" movie,
    // "4" sound), "file", "image", "datetime"}], "members": [user ids]}; "file" and "image" name
    // files of the folder. On a fault nothing is taken and error says why.
    bool load(const core::Value& data, const std::filesystem::path& folder, std::string* error);

    // Kind "0" (or empty) lists every kind; newest first as in the data.
    std::vector<const Entry*> list(std::string_view kind) const;
    const Entry* find(std::string_view id) const;
    std::optional<Served> serve(std::string_view file) const;
    const std::vector<std::string>& members() const { return members_; }

    void markDownloaded(std::string_view id, std::string_view userId);
    bool hasDownloaded(std::string_view id, std::string_view userId) const;

    // "356.0K", "1.2M": the size as the list shows it.
    static std::string sizeText(std::size_t bytes);
    static std::string contentTypeOf(std::string_view file);

  private:
    std::vector<Entry> entries_;
    std::map<std::string, Served, std::less<>> served_;
    std::vector<std::string> members_;
    std::map<std::string, std::set<std::string>, std::less<>> downloads_;
};

}  // namespace sample
