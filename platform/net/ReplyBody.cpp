#include "platform/net/ReplyBody.h"

#include <QIODevice>
#include <algorithm>

#include "platform/core/Json.h"

namespace net {

namespace {

// A server may announce any length: room is made at once only up to this much.
constexpr qint64 kMostReservedAtOnce = 16 << 20;

}  // namespace

void ReplyBody::expect(qint64 length) {
    if (length <= 0 || !bytes_.empty()) return;
    bytes_.reserve(static_cast<std::size_t>(std::min(length, kMostReservedAtOnce)) +
                   core::json::parsePadding());
}

void ReplyBody::readFrom(QIODevice& device) {
    for (qint64 available = device.bytesAvailable(); available > 0; available = device.bytesAvailable()) {
        const std::size_t old = bytes_.size();
        const std::size_t wanted = old + static_cast<std::size_t>(available) + core::json::parsePadding();
        if (wanted > bytes_.capacity()) bytes_.reserve(std::max(wanted, bytes_.capacity() * 2));
        bytes_.resize(old + static_cast<std::size_t>(available));
        const qint64 got = device.read(bytes_.data() + old, available);
        bytes_.resize(old + static_cast<std::size_t>(std::max<qint64>(got, 0)));
        if (got <= 0) break;
    }
}

std::string ReplyBody::take() {
    core::json::reserveForParse(bytes_);
    return std::exchange(bytes_, std::string());
}

}  // namespace net
