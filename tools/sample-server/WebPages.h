#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace sample {

// The server's web pages (/talvo/html/<name>.html), read once from a folder of .html files.
class WebPages {
  public:
    // A missing folder gives no pages; an unreadable file is an error.
    bool load(const std::filesystem::path& folder, std::string* error);
    std::optional<std::string> find(std::string_view name) const;

  private:
    std::map<std::string, std::string, std::less<>> pages_;
};

}  // namespace sample
