#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <string>
#include <utility>
#include <vector>
#include "platform/core/Value.h"

namespace e2e {

// The sample application server (bin/sample-server) on a free loopback port, serving the
// checkout's sample data afresh: what one scenario registers or changes stays in its server.
class SampleServerProcess {
  public:
    SampleServerProcess() = default;
    ~SampleServerProcess();
    SampleServerProcess(const SampleServerProcess&) = delete;
    SampleServerProcess& operator=(const SampleServerProcess&) = delete;

    // Starts the server with these extra arguments and environment, its stderr going to logFile;
    // false (reason in *error) when it did not report its port in time.
    bool start(const QStringList& extraArgs, const QProcessEnvironment& environment,
               const std::string& logFile, std::string* error);
    void stop();
    int port() const { return port_; }
    // Its stderr so far: one line per request (operation and form keys, never the values).
    std::string log() const;
    // Posts an operation to the server as another client would (a teacher deciding, say) and
    // answers the parsed reply; null when there was none.
    core::Value call(const std::string& acttype,
                     const std::vector<std::pair<std::string, std::string>>& fields) const;

    static std::string program();
    static std::string sampleData();
    // The user ids of the sample data (sample-server --list-users).
    static std::vector<std::string> userIds(std::string* error);

  private:
    QProcess process_;
    std::string logFile_;
    int port_ = 0;
};

}  // namespace e2e
