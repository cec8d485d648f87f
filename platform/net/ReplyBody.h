#pragma once

#include <QtGlobal>
#include <string>
#include <string_view>

class QIODevice;

namespace net {

// A reply body read straight from the network layer's buffers into one string that keeps room
// after its end for the JSON reader, so the reply is parsed where it lies: no copy on the way
// from the socket to the values. It is carried whole from the transfer to whoever reads it.
//
// The storage of a small body goes back to its thread when the body goes, and the next reply
// read there takes it: its bytes are read over the old ones rather than into fresh memory that
// is zeroed first (a std::string cannot grow without writing its new characters).
class ReplyBody {
  public:
    ReplyBody() = default;
    // From bytes at hand (tests, fuzzing): copied, with the room after them.
    explicit ReplyBody(std::string_view bytes);
    ~ReplyBody();
    ReplyBody(ReplyBody&& other) noexcept;
    ReplyBody& operator=(ReplyBody&& other) noexcept;
    ReplyBody(const ReplyBody&) = delete;
    ReplyBody& operator=(const ReplyBody&) = delete;

    // While the body arrives: the length the server announced (Content-Length), when it did, so
    // room for it is made at once; then whatever the device has, as it comes.
    void expect(qint64 length);
    void readFrom(QIODevice& device);
    // All has come: the bytes are text() from now on.
    void finish();

    std::size_t size() const { return length_; }
    bool empty() const { return length_ == 0; }
    // The bytes (once finished), with at least the reader's padding of room after them.
    const std::string& text() const { return bytes_; }
    // The bytes for a reader that keeps them: they stay theirs.
    std::string release();

  private:
    // Room for `length` bytes and the padding after them; the bytes read so far stay.
    void makeRoom(std::size_t length);

    // While reading, longer than the body when its storage held a longer one before.
    std::string bytes_;
    std::size_t length_ = 0;
    bool stored_ = false;  // has taken storage (a kept one when there was one)
};

}  // namespace net
