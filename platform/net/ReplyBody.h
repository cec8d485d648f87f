#pragma once

#include <QtGlobal>
#include <string>

class QIODevice;

namespace net {

// A reply body read once, straight from the network layer's buffers into one string that keeps
// room after its end for the JSON reader, so the reply is parsed where it lies: no copy on the
// way from the socket to the values.
class ReplyBody {
  public:
    // The length the server announced (Content-Length), when it did: room for it is made at once.
    void expect(qint64 length);
    // Takes whatever the device has now.
    void readFrom(QIODevice& device);
    std::size_t size() const { return bytes_.size(); }
    // The bytes, with the room after them; the body is empty afterwards.
    std::string take();

  private:
    std::string bytes_;
};

}  // namespace net
