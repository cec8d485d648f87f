#pragma once

// The sample application server and a private Prosody for the app signed in from a benchmark,
// with a configuration of the app pointed at them.
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "platform/core/Value.h"
#include "tests/e2e/SampleServerProcess.h"

namespace e2e {
class ChatServerProcess;
}

namespace benchapp {

class ChatServers {
  public:
    // With `chatInMemory`, the chat server keeps its files in /dev/shm when the machine has it:
    // filling an archive of many messages then waits on no disk.
    explicit ChatServers(bool chatInMemory = false);
    bool ok() const { return !configFile_.empty(); }
    const std::string& error() const { return error_; }
    // A file in the benchmark's folder.
    std::string file(const std::string& name) const;
    // The app running this automation script, with its home in the folder `home` there.
    std::vector<std::string> appArguments(const std::string& script, const std::string& home = "home") const;
    e2e::ChatServerProcess& chat() const { return *chat_; }
    // The example configuration the app ships with.
    static core::Value exampleConfig();

  private:
    QTemporaryDir dir_;
    e2e::ChatServerProcess* chat_ = nullptr;
    e2e::SampleServerProcess server_;
    std::string configFile_;
    std::string error_;
};

}  // namespace benchapp
