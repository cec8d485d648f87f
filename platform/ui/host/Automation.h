#pragma once

#include <deque>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

namespace ui {

class LineFeed;
class Window;
class WindowHost;

// Drives the live app from a script, one command per line, in order:
//   wait MS                 run the event loop for MS milliseconds
//   idle [MS]               run it until no HTTP request, busy probe, animation or moving list
//                           is in flight (at most MS, default 60000)
//   dump [FILE]             the key window's tree as JSON (stdout without FILE)
//   tap SELECTOR            touch down and up at the view's centre, through hit testing
//   longpress SELECTOR      touch down, hold, up
//   hold SELECTOR MS        touch down, run the event loop for MS milliseconds, up (e.g. a
//                           hold-to-talk button)
//   waitfor SELECTOR [MS]   run the event loop until a view matching the selector shows (at
//                           most MS, default 60000), e.g. a message from another app
//   waitgone SELECTOR [MS]  the same until no such view shows any more
//   type SELECTOR TEXT      tap the field, then type the rest of the line into it
//   key NAME                a key press through the window: return, backspace, delete, tab,
//                           escape, left, right, up, down, home, end, a character, with
//                           modifiers as in shift+tab or ctrl+shift+left
//   drag SELECTOR DX DY     press, move in steps by (DX, DY), release
//   alert INDEX|TEXT        press a button of the frontmost alert or action sheet
//   screenshot FILE.png     the key window as an image
//   waitfile PATH [MS]      run the event loop until the file exists (at most MS, default
//                           60000): a test's signal to a script, e.g. between two apps
//   deactivate              another window takes the focus from the app's (a window of the
//                           app's own standing in for another application's), as when the
//                           user turns to another application; until the app's is inactive
//   activate                the app's window takes the focus back; until it is active
//   quit                    stop here
// and the commands the app adds with addCommand (the app's "push CLASS [PROPERTIES]").
// Blank lines and lines starting with "#" are skipped. A command that fails prints its line
// number and the reason to the error stream; the run goes on and answers 1 at the end. A wait
// that runs out of time (idle, waitfor, waitgone, waitfile) stops the script there instead:
// what follows would act on a screen that never came. So does a wait the app adds.
class Automation {
  public:
    explicit Automation(WindowHost* host = nullptr);
    ~Automation();
    Automation(const Automation&) = delete;
    Automation& operator=(const Automation&) = delete;

    void setStreams(std::ostream& out, std::ostream& err);

    // The script's status: 0 when every command succeeded.
    int run(std::istream& script);
    // A script file; 1 when it cannot be read.
    int runFile(const std::string& path);
    // The commands that come on the file descriptor (a pipe, standard input), each run as its
    // line arrives; meanwhile the event loop runs, so the app receives events between commands.
    // `finished` gets the status once the input ends or the script stops (this automation must
    // outlive that call).
    void runLines(int fd, std::function<void(int status)> finished);
    // A quit, or a wait that ran out of time.
    // Quit, timed out, or the application is quitting.
    bool stopped() const;

    // One command line; false (reason printed) when it failed.
    bool execute(const std::string& line, int lineNumber);

    // For the app's main: once the event loop runs, runs the script (a file, or "-" for
    // standard input, read through the event loop) on the live app, then hands its status to `finished` (by
    // default the application exits with it). An application that quits meanwhile (Ctrl+Q, the
    // window closed) ends the script where it is, with the application's own status.
    static void runWhenStarted(const std::string& path, WindowHost* host = nullptr,
                               std::function<void(int status)> finished = {});

    // Work of the app that "idle" waits for besides animations (the HTTP client's requests, the
    // chat client's operations): idle waits while any probe counts something pending; `what`
    // names it in the message of an idle that timed out, with `detail`'s words when given.
    static void addBusyProbe(std::string what, std::function<int()> pending,
                             std::function<std::string()> detail = {});

    // A command of the app's own: `run` gets the rest of the line and answers false with the
    // reason in error when it failed. A later command of the same name replaces the earlier.
    using Command = std::function<bool(const std::string& rest, std::string* error)>;
    static void addCommand(const std::string& name, Command run);
    // The same for a command that waits for something: when it fails (it ran out of time, or its
    // line is wrong) the script stops there, as after the driver's own waits.
    static void addWaitCommand(const std::string& name, Command run);
    // What keeps the app busy now, or empty when idle.
    static std::string busyReason();
    // Runs the event loop (and a manual scheduler clock) for ms milliseconds.
    static void runEventLoop(int ms);
    // Until idle or maxMs passed; true when idle.
    static bool waitUntilIdle(int maxMs);
    // Runs the event loop in short steps until the condition holds (true) or maxMs passed (false):
    // the wait of commands that wait for something to happen.
    static bool runUntil(const std::function<bool()>& condition, long long maxMs);

  private:
    bool fail(int lineNumber, const std::string& line, const std::string& reason);
    // A wait ran out of time: the reason, and the script stops.
    bool timedOut(std::string* error, const std::string& reason);
    // Until a view of the selector shows (or, with shows false, none does); false after maxMs.
    static bool waitForView(const std::string& selector, bool shows, int maxMs, std::string* error);
    bool command(const std::string& name, const std::string& rest, std::string* error);
    Window* window(std::string* error) const;

    // Runs the lines that came, one after the other; lines that come meanwhile queue behind.
    void runQueued();

    WindowHost* host_;
    std::ostream* out_;
    std::ostream* err_;
    bool quit_ = false;
    bool timedOut_ = false;
    // runLines: the input, what came of it still to run, and how the run goes.
    std::unique_ptr<LineFeed> feed_;
    std::deque<std::string> queued_;
    int lineNumber_ = 0;
    bool failed_ = false;
    bool running_ = false;
    bool inputEnded_ = false;
    std::function<void(int)> finished_;
};

}  // namespace ui
