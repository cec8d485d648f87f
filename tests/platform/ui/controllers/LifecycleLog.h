/*
 * Lets tests check lifecycle order across several screens, as controllers given the same log write
 * into one list. A test makes the log, builds its screens on it, acts, then drains it and compares
 * the entries, so that each check sees just what happened since the last drain.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/controllers/ViewController.h"

namespace testui {

// A shared record of lifecycle callbacks, "name.event" in the order they happened.
using Log = std::shared_ptr<std::vector<std::string>>;

class LoggingController : public ui::ViewController {
  public:
    LoggingController(std::string name, Log log) : name_(std::move(name)), log_(std::move(log)) {}
    std::string className() const override { return "LoggingController"; }
    void viewDidLoad() override { note("load"); }
    void viewWillAppear(bool) override { note("willAppear"); }
    void viewDidAppear(bool) override { note("didAppear"); }
    void viewWillDisappear(bool) override { note("willDisappear"); }
    void viewDidDisappear(bool) override { note("didDisappear"); }
    const std::string& name() const { return name_; }

  private:
    // Writes through the shared pointer, so the log outlives a controller that is already gone.
    void note(const std::string& event) { log_->push_back(name_ + "." + event); }
    std::string name_;
    Log log_;
};

Log newLog();
std::shared_ptr<LoggingController> screen(const std::string& name, const Log& log);
// Takes and clears what was logged.
std::vector<std::string> drain(const Log& log);

}  // namespace testui
