#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/core/NotificationCenter.h"
#include "platform/core/Observable.h"

// The application delegate's shared state: the active class and the unread counters of notices
// and class space that several screens follow. The app frame extends it with start-up and
// installs its own instance with setShared().
class baseAppDelegate {
  public:
    using TextHandler = core::Observable<std::string>::Handler;
    using CountHandler = core::Observable<std::optional<std::string>>::Handler;

    static baseAppDelegate& shared();
    static void setShared(std::unique_ptr<baseAppDelegate> delegate);

    baseAppDelegate();
    virtual ~baseAppDelegate();
    baseAppDelegate(const baseAppDelegate&) = delete;
    baseAppDelegate& operator=(const baseAppDelegate&) = delete;

    // The active class: "" until the class tab sets it.
    const std::string& classID() const { return classID_; }
    // Stores the id, makes it the opened-items store's active class, posts "refreshRedTag", and
    // only then tells the observers of classID.
    void setClassID(const std::string& classID);
    [[nodiscard]] core::Observation observeClassID(TextHandler handler, bool initial = false);

    // The unread counts as the server sent them; nullopt until the first reply.
    const std::optional<std::string>& countGonggao() const { return countGonggao_.get(); }
    void setCountGonggao(std::optional<std::string> count);
    [[nodiscard]] core::Observation observeCountGonggao(CountHandler handler, bool initial = false);

    const std::optional<std::string>& countKongjian() const { return countKongjian_.get(); }
    void setCountKongjian(std::optional<std::string> count);
    [[nodiscard]] core::Observation observeCountKongjian(CountHandler handler, bool initial = false);

    // Whether the app's window is the desktop's active one (the app's delegate knows; the base
    // never is). "applicationDidBecomeActive" is posted as it becomes so.
    virtual bool isActived() const { return false; }

    // Start-up hooks of the app's own delegate; the base's do nothing.
    // Builds the window's root screen during the launch.
    virtual void transitionRootController() {}
    // The sign-in screen's "逛一逛": show the community tab.
    virtual void gungYiGuang() {}

  protected:
    std::string classID_;
    // Carries the observers of classID; set after the notification, so they hear last.
    core::Observable<std::string> classIDObservers_;
    core::Observable<std::optional<std::string>> countGonggao_;
    core::Observable<std::optional<std::string>> countKongjian_;
};
