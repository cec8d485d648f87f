#include "platform/net/ReplyBody.h"

#include <QIODevice>
#include <algorithm>
#include <utility>
#include <vector>

#include "platform/core/Json.h"

namespace net {

namespace {

// A server may announce any length: room is made at once only up to this much.
constexpr qint64 kMostReservedAtOnce = 16 << 20;

// Storage kept for the thread's next replies: as many as run at once, each no larger than a
// page of rows (larger replies are rare, and would hold their memory at rest).
constexpr std::size_t kKeptCount = 4;
constexpr std::size_t kLargestKept = 64 * 1024;

// Set as the thread's kept storage goes (the thread ends): a body that goes after it frees its own.
thread_local bool keptGone = false;

struct KeptStorage {
    // Each keeps its last reply's length: those characters were written once, and the next
    // reply's bytes are read over them.
    std::vector<std::string> strings;
    ~KeptStorage() { keptGone = true; }
};

std::vector<std::string>* keptStorage() {
    if (keptGone) return nullptr;
    thread_local KeptStorage kept;
    return &kept.strings;
}

}  // namespace

ReplyBody::ReplyBody(std::string_view bytes) : bytes_(bytes), length_(bytes.size()), stored_(true) {
    core::json::reserveForParse(bytes_);
}

ReplyBody::~ReplyBody() {
    if (!stored_ || bytes_.capacity() > kLargestKept) return;
    auto* kept = keptStorage();
    if (kept && kept->size() < kKeptCount) kept->push_back(std::move(bytes_));
}

ReplyBody::ReplyBody(ReplyBody&& other) noexcept
    : bytes_(std::move(other.bytes_)),
      length_(std::exchange(other.length_, 0)),
      stored_(std::exchange(other.stored_, false)) {
    other.bytes_.clear();
}

ReplyBody& ReplyBody::operator=(ReplyBody&& other) noexcept {
    if (this != &other) {
        ReplyBody gone(std::move(*this));
        bytes_ = std::move(other.bytes_);
        length_ = std::exchange(other.length_, 0);
        stored_ = std::exchange(other.stored_, false);
        other.bytes_.clear();
    }
    return *this;
}

void ReplyBody::makeRoom(std::size_t length) {
    if (!stored_) {
        stored_ = true;
        auto* kept = keptStorage();
        if (kept && !kept->empty()) {
            bytes_ = std::move(kept->back());
            kept->pop_back();
        }
    }
    const std::size_t wanted = length + core::json::parsePadding();
    if (wanted > bytes_.capacity()) {
        // Only the bytes read so far move to the larger storage.
        bytes_.resize(length_);
        bytes_.reserve(std::max(wanted, bytes_.capacity() * 2));
    }
    // Growing writes only the characters past the storage's earlier length.
    if (bytes_.size() < length) bytes_.resize(length);
}

void ReplyBody::expect(qint64 length) {
    if (length <= 0 || length_ != 0) return;
    makeRoom(0);
    const std::size_t wanted =
        static_cast<std::size_t>(std::min(length, kMostReservedAtOnce)) + core::json::parsePadding();
    if (wanted > bytes_.capacity()) {
        bytes_.clear();  // nothing read yet: nothing to move
        bytes_.reserve(wanted);
    }
}

void ReplyBody::readFrom(QIODevice& device) {
    for (qint64 available = device.bytesAvailable(); available > 0; available = device.bytesAvailable()) {
        makeRoom(length_ + static_cast<std::size_t>(available));
        const qint64 got = device.read(bytes_.data() + length_, available);
        if (got <= 0) break;
        length_ += static_cast<std::size_t>(got);
    }
}

void ReplyBody::finish() {
    bytes_.resize(length_);
}

std::string ReplyBody::release() {
    finish();
    stored_ = false;
    length_ = 0;
    return std::exchange(bytes_, std::string());
}

}  // namespace net
