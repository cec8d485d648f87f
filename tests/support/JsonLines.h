#pragma once

#include <QByteArray>
#include <QObject>
#include <QProcess>
#include <vector>

#include "platform/core/Value.h"

namespace testsupport {

// What a helper process (a Python peer, say) prints on standard output as one JSON value a line,
// gathered as it comes while the event loop runs.
class JsonLines {
  public:
    explicit JsonLines(QProcess& process);

    const std::vector<core::Value>& lines() const { return lines_; }
    // The first line that has the key, or nullptr while none has.
    const core::Value* withKey(const char* key) const;

  private:
    // Ends the connection with this object, should the process outlive it.
    QObject context_;
    QByteArray pending_;
    std::vector<core::Value> lines_;
};

}  // namespace testsupport
