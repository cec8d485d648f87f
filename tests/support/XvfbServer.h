#pragma once

#include <QProcess>
#include <string>

namespace testsupport {

// A private X server (Xvfb, 1024x768) on a display number it picks itself, so that parallel runs
// never collide; stopped when this object goes.
class XvfbServer {
  public:
    XvfbServer() = default;
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    // False when Xvfb is missing or does not come up.
    bool start();
    // ":N" once started.
    const std::string& display() const { return display_; }
    // Whether the server still runs, else how it ended and what it said: for a test's failure.
    std::string state();

  private:
    QProcess process_;
    std::string display_;
};

}  // namespace testsupport
