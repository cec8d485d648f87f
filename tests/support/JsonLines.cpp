/*
 * Cuts a process's output into lines as it arrives and parses each complete one.
 */
#include "tests/support/JsonLines.h"

#include "platform/core/Json.h"

namespace testsupport {

JsonLines::JsonLines(QProcess& process) {
    QObject::connect(&process, &QProcess::readyReadStandardOutput, &context_, [this, &process] {
        pending_ += process.readAllStandardOutput();
        qsizetype end;
        // Output comes in arbitrary pieces, so an unfinished line stays in pending_ until its
        // newline arrives.
        while ((end = pending_.indexOf('\n')) >= 0) {
            lines_.push_back(core::json::parse(pending_.left(end).toStdString()));
            pending_.remove(0, end + 1);
        }
    });
}

// The pointer goes into lines_, so gathering another line may invalidate it.
const core::Value* JsonLines::withKey(const char* key) const {
    for (const auto& line : lines_)
        if (line.contains(key)) return &line;
    return nullptr;
}

}  // namespace testsupport
