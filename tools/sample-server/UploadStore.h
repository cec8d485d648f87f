#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sample {

// Uploaded files, kept in memory and served back under /talvo/upload/<name>. A stored file
// never changes, so a reader may keep its bytes while others upload.
class UploadStore {
  public:
    struct File {
        std::string contentType;
        std::shared_ptr<const std::string> bytes;
    };

    explicit UploadStore(std::size_t capacityBytes = std::size_t{512} << 20);

    // Stores the bytes under a new name made from a counter and the client's file name (only
    // URL-safe characters kept). Nothing when the store is full.
    std::optional<std::string> store(std::string_view clientName, std::string bytes);
    bool fits(std::size_t bytes) const { return bytes <= capacity_ - used_; }
    // A file of the sample data under its own name (already URL-safe, replacing any earlier one).
    void put(std::string name, std::string bytes);
    std::optional<File> find(std::string_view name) const;

    // The addresses uploaded for one content item ("type" and "contentid" of the upload), so
    // that the operations listing that content can show its pictures and video.
    void attach(std::string_view type, std::string_view contentId, std::string url);
    std::vector<std::string> attachments(std::string_view type, std::string_view contentId) const;

    // The clients send every part as application/octet-stream; the bytes tell what it is.
    static std::string sniffContentType(std::string_view bytes);
    static std::string safeName(std::string_view clientName);

  private:
    std::size_t capacity_;
    std::size_t used_ = 0;
    unsigned long long counter_ = 0;
    std::map<std::string, File, std::less<>> files_;
    std::map<std::string, std::vector<std::string>, std::less<>> attachments_;
};

}  // namespace sample
