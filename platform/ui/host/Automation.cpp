/*
 * Drives the key window from a script of one command per line and turns the outcome into an exit
 * status. Lines come from a file, or from a descriptor through a queue; execute splits each into a
 * name and the rest, and command carries it out by sending touches, text and keys through the
 * window, waiting, or writing out what it shows. Waits run the event loop in short steps so the
 * application keeps working. An ordinary failure is reported and the next line runs, while
 * timedOut, quit or the application ending stops the script. Added commands, busy probes and the
 * quitting flag are shared by all instances.
 */
#include "platform/ui/host/Automation.h"

#include <unistd.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QSaveFile>
#include <QTimer>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <vector>

#include "platform/core/Scheduler.h"
#include "platform/ui/host/AutomationDump.h"
#include "platform/ui/host/AutomationSelector.h"
#include "platform/ui/host/LineFeed.h"
#include "platform/ui/host/WindowHost.h"
#include "platform/ui/lists/ScrollView.h"
#include "platform/ui/overlays/ActionSheet.h"
#include "platform/ui/overlays/AlertView.h"
#include "platform/ui/view/Animation.h"
#include "platform/ui/view/TextInput.h"
#include "platform/ui/view/Window.h"

namespace ui {

namespace {

// Waits end as soon as what they wait for holds; the limits leave room for a loaded machine.
constexpr int kDefaultIdleMs = 60000;
constexpr long long kDefaultWaitFileMs = 60000;
constexpr int kLongPressMs = 800;
constexpr int kDefaultWaitViewMs = 60000;
constexpr int kWaitStepMs = 20;
constexpr double kDragStep = 10;  // points per move
constexpr int kDragStepMs = 16;

// One source of outstanding work. A count above zero from pending means busy; detail may be empty
// and only adds to the message.
struct BusyProbe {
    std::string what;
    std::function<int()> pending;
    std::function<std::string()> detail;
};

// Built at first use, so a probe can be added during static initialization in any order.
std::vector<BusyProbe>& probes() {
    static std::vector<BusyProbe> list;
    return list;
}

// With waits set, a failure of the command counts as a wait that ran out and stops the script,
// instead of letting the next line run.
struct AddedCommand {
    Automation::Command run;
    bool waits = false;
};

// The application is quitting (Ctrl+Q, the window closed): every event loop ends at once.
bool& quitting() {
    static bool quit = false;
    return quit;
}

std::map<std::string, AddedCommand>& commands() {
    static std::map<std::string, AddedCommand> table;
    return table;
}

std::string trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

// The whole text must be a number: "12ms", "+5", "" and values too large for long long are
// refused. *out may already hold 12 when "12ms" returns false, so callers use it only on true.
bool parseInt(std::string_view text, long long* out) {
    if (text.empty()) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *out);
    return ec == std::errc() && end == text.data() + text.size();
}

bool parseDouble(const std::string& text, double* out) {
    try {
        std::size_t used = 0;
        *out = std::stod(text, &used);
        // stod accepts "inf" and "nan" and stops at the first odd character; both cases are
        // refused here. What it cannot read at all, or what is out of range, it throws.
        return used == text.size() && std::isfinite(*out);
    } catch (...) {
        return false;
    }
}

// Returns false so that a command can set its reason and leave in one statement.
bool failWith(std::string* error, std::string reason) {
    *error = std::move(reason);
    return false;
}

Point centre(const Rect& r) {
    return {r.midX(), r.midY()};
}

// The view found for a selector, checked to be the one a touch at its centre reaches.
std::optional<Point> touchPoint(Window& window, const std::string& selectorText, std::string* error) {
    auto selector = AutomationSelector::parse(selectorText, error);
    if (!selector) return std::nullopt;
    auto target = selector->find(window, error);
    if (!target) return std::nullopt;
    const Point p = centre(target->visibleRect);
    // The centre of the visible part is used, so a view half scrolled away is touched where it
    // shows.
    View* hit = window.hitTest(p);
    if (!hit) {
        *error = selector->describe() + " does not take touches";
        return std::nullopt;
    }
    // The hit may lie inside the target, or be an ancestor of it, as when a label leaves touches
    // to the button around it. Anything else lies in front and would take the touch.
    if (hit != target->view && !hit->isDescendantOf(target->view) && !target->view->isDescendantOf(hit)) {
        *error = selector->describe() + " is covered by " + hit->className();
        return std::nullopt;
    }
    return p;
}

// The alert or sheet in front, with the view of each button.
struct ButtonPanel {
    std::vector<std::string> titles;
    std::vector<View*> views;
    std::function<void(long)> press;
};

// Subviews are searched from the last, which is drawn in front, so with two panels open the newer
// one on top answers. Hidden and fully transparent ones are passed over.
std::optional<ButtonPanel> frontPanel(Window& window) {
    const auto& subviews = window.subviews();
    for (auto it = subviews.rbegin(); it != subviews.rend(); ++it) {
        View* v = it->get();
        if (v->isHidden() || v->alpha() <= 0) continue;
        ButtonPanel panel;
        if (auto* alert = dynamic_cast<AlertView*>(v)) {
            for (long i = 0; i < alert->numberOfButtons(); ++i) {
                panel.titles.push_back(alert->buttonTitleAtIndex(i));
                panel.views.push_back(alert->buttonViewAtIndex(i));
            }
            // The panel holds plain pointers to the alert and its buttons, so it is to be used
            // before the event loop can run and take the alert away.
            panel.press = [alert](long i) { alert->pressButton(i); };
            return panel;
        }
        if (auto* sheet = dynamic_cast<ActionSheet*>(v)) {
            for (long i = 0; i < sheet->numberOfButtons(); ++i) {
                panel.titles.push_back(sheet->buttonTitleAtIndex(i));
                panel.views.push_back(sheet->buttonViewAtIndex(i));
            }
            panel.press = [sheet](long i) { sheet->pressButton(i); };
            return panel;
        }
    }
    return std::nullopt;
}

// "hold SELECTOR MS", "waitfor SELECTOR [MS]", "waitfile PATH [MS]": the number as the last word. A
// selector's text may hold spaces ("text=登 录"), so a last word is a number only when something stands
// before it.
std::optional<long long> trailingNumber(const std::string& rest, std::string* selector) {
    const std::string text = trim(rest);
    const auto lastSpace = text.find_last_of(" \t");
    long long number = 0;
    // "text=OK 500" gives the selector "text=OK" and 500, while "500" alone stays a selector. A
    // text that itself ends in a number, such as "text=Room 12", loses the 12 to the number unless
    // another number follows. A negative last word also stays in the selector.
    if (lastSpace != std::string::npos && parseInt(text.substr(lastSpace + 1), &number) && number >= 0) {
        *selector = trim(text.substr(0, lastSpace));
        return number;
    }
    *selector = text;
    return std::nullopt;
}

// "drag SELECTOR DX DY": the selector is everything before the last two words.
bool splitDrag(const std::string& rest, std::string* selector, double* dx, double* dy) {
    std::string text = trim(rest);
    auto lastSpace = text.find_last_of(" \t");
    if (lastSpace == std::string::npos) return false;
    // Taken from the right, so "text=Log in 0 -120" gives dy -120, then dx 0, and leaves "text=Log
    // in" with its space.
    std::string dyText = text.substr(lastSpace + 1);
    text = trim(text.substr(0, lastSpace));
    lastSpace = text.find_last_of(" \t");
    if (lastSpace == std::string::npos) return false;
    std::string dxText = text.substr(lastSpace + 1);
    *selector = trim(text.substr(0, lastSpace));
    return !selector->empty() && parseDouble(dxText, dx) && parseDouble(dyText, dy);
}

}  // namespace

Automation::Automation(WindowHost* host) : host_(host), out_(&std::cout), err_(&std::cerr) {}

Automation::~Automation() = default;

void Automation::setStreams(std::ostream& out, std::ostream& err) {
    out_ = &out;
    err_ = &err;
}

void Automation::runWhenStarted(const std::string& path, WindowHost* host,
                                std::function<void(int)> finished) {
    // The timer fires from the event loop, so a script starts only once that runs. The path and
    // the callback are copied because the caller's may be gone by then.
    QTimer::singleShot(0, [path, host, finished = std::move(finished)] {
        auto done = [finished](int status) {
            // Quit by the user meanwhile: the application ends with its own status.
            if (quitting()) return;
            if (finished) {
                finished(status);
            } else {
                QCoreApplication::exit(status);
            }
        };
        if (path != "-") {
            // A file is run to its end inside this call, so the object can live on the stack.
            Automation automation(host);
            return done(automation.runFile(path));
        }
        // Lives as long as the app: standard input may end only when the app does.
        auto* automation = new Automation(host);
        automation->runLines(STDIN_FILENO, done);
    });
}

void Automation::addCommand(const std::string& name, Command run) {
    commands()[name] = {std::move(run), false};
}

void Automation::addWaitCommand(const std::string& name, Command run) {
    commands()[name] = {std::move(run), true};
}

void Automation::addBusyProbe(std::string what, std::function<int()> pending,
                              std::function<std::string()> detail) {
    // busyReason calls pending without a check, so a probe without one is not kept.
    if (pending) probes().push_back({std::move(what), std::move(pending), std::move(detail)});
}

std::string Automation::busyReason() {
    // The first source with work gives the reason, probes before the built-in ones, and an empty
    // string means idle. A count of 2, "requests" and the detail "login" read "2 requests
    // (login)".
    for (const auto& probe : probes()) {
        if (const int n = probe.pending(); n > 0) {
            const std::string detail = probe.detail ? probe.detail() : std::string();
            return std::to_string(n) + " " + probe.what + (detail.empty() ? "" : " (" + detail + ")");
        }
    }
    if (const auto n = Animator::inFlight(); n > 0) return std::to_string(n) + " animations";
    if (const int n = ScrollView::inMotion(); n > 0) return std::to_string(n) + " lists still moving";
    // Replies being parsed, pictures being decoded: their results are still to show.
    if (const int n = core::BackgroundQueue::pending(); n > 0) return std::to_string(n) + " background jobs";
    return {};
}

void Automation::runEventLoop(int ms) {
    if (core::Scheduler::manualClock()) {
        // Tests on the manual clock: time moves in frames, with the event loop between.
        for (int left = std::max(ms, 0); left > 0; left -= kDragStepMs) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            // The last step is cut to what is left: 40 ms pass as 16, 16 and 8.
            core::Scheduler::advance(core::Scheduler::Millis(std::min(left, kDragStepMs)));
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        return;
    }
    QEventLoop loop;
    // The loop is the timer's context, so the timer cannot fire on a loop that has already gone
    // when something else ended it early.
    QTimer::singleShot(std::max(ms, 0), &loop, &QEventLoop::quit);
    // The application quitting (Ctrl+Q, the window closed) ends every event loop at once.
    if (loop.exec() < 0) quitting() = true;
}

bool Automation::waitUntilIdle(int maxMs) {
    QElapsedTimer clock;
    clock.start();
    int waited = 0;
    while (true) {
        // Events already posted are handled before the question, since they may start work that
        // would otherwise be missed.
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (busyReason().empty()) return true;
        // On the manual clock real time says nothing about how far the application's time has
        // moved, so the steps are counted instead.
        const int elapsed = core::Scheduler::manualClock() ? waited : static_cast<int>(clock.elapsed());
        if (elapsed >= maxMs) return false;
        runEventLoop(10);
        waited += 10;
    }
}

bool Automation::runUntil(const std::function<bool()>& condition, long long maxMs) {
    // The condition is tested before the limit, so a limit of 0 still looks once. Only whole steps
    // are counted: a limit of 50 looks at 0, 20, 40 and 60, then gives up. Time spent inside the
    // condition is not counted.
    for (long long waited = 0;; waited += kWaitStepMs) {
        if (condition()) return true;
        if (waited >= maxMs || quitting()) return false;
        runEventLoop(kWaitStepMs);
    }
}

bool Automation::waitForView(const std::string& selectorText, bool shows, int maxMs, std::string* error) {
    auto selector = AutomationSelector::parse(selectorText, error);
    if (!selector) return false;
    const bool met = runUntil(
        [&] {
            std::string missing;
            // Looked up afresh at each step, because the key window can change during the wait.
            // With no key window nothing is found, so waiting for a view goes on and waiting for
            // one to go is met.
            Window* window = Window::keyWindow();
            if (window) window->layoutIfNeeded();
            const bool found = window && selector->find(*window, &missing).has_value();
            return found == shows;
        },
        maxMs);
    if (!met)
        *error = selector->describe() + (shows ? " did not show" : " still shows") + " after " +
                 std::to_string(maxMs) + " ms";
    return met;
}

bool Automation::stopped() const {
    return quit_ || timedOut_ || quitting();
}

// Sets the flag that stops the script and makes its status 1. The reason may be *error itself: the
// joined text is built in full before it is assigned.
bool Automation::timedOut(std::string* error, const std::string& reason) {
    timedOut_ = true;
    *error = reason + "; the script stops here";
    return false;
}

Window* Automation::window(std::string* error) const {
    Window* window = Window::keyWindow();
    if (!window) {
        *error = "no key window";
        return nullptr;
    }
    // Selectors and touch points rely on frames, so pending layout is done before any command
    // looks at the window.
    window->layoutIfNeeded();
    return window;
}

bool Automation::fail(int lineNumber, const std::string& line, const std::string& reason) {
    *err_ << "line " << lineNumber << ": " << line << ": " << reason << std::endl;
    return false;
}

int Automation::run(std::istream& script) {
    bool ok = true;
    std::string line;
    int lineNumber = 0;
    while (!stopped() && std::getline(script, line)) {
        ++lineNumber;
        // The loop goes on after a failed line, so one run can report several failures.
        if (!execute(line, lineNumber)) ok = false;
    }
    return ok && !timedOut_ ? 0 : 1;
}

void Automation::runLines(int fd, std::function<void(int)> finished) {
    finished_ = std::move(finished);
    // Both callbacks use this object, so it must stay alive while the feed can deliver.
    feed_ = std::make_unique<LineFeed>(
        fd,
        [this](std::vector<std::string> lines) {
            for (auto& line : lines) queued_.push_back(std::move(line));
            runQueued();
        },
        [this] {
            // Lines still queued run first; the end of input only lets the script finish once they
            // are done.
            inputEnded_ = true;
            runQueued();
        });
}

void Automation::runQueued() {
    // A command's own event loop may bring more lines: they wait for this loop.
    if (running_ || !finished_) return;
    running_ = true;
    while (!queued_.empty() && !stopped()) {
        // The line is taken out before it runs, because its event loop may add lines to the queue
        // meanwhile.
        const std::string line = std::move(queued_.front());
        queued_.pop_front();
        if (!execute(line, ++lineNumber_)) failed_ = true;
    }
    running_ = false;
    // An empty queue is not the end while input is open: the next lines call runQueued again.
    if (!stopped() && !inputEnded_) return;
    feed_->stop();
    // The callback is moved out before it is called, so a later or nested runQueued finds none and
    // returns, and the status is given once.
    auto finished = std::move(finished_);
    finished_ = nullptr;
    finished(failed_ || timedOut_ ? 1 : 0);
}

int Automation::runFile(const std::string& path) {
    std::ifstream file(path);
    if (!file) {
        *err_ << "cannot read the script " << path << std::endl;
        return 1;
    }
    return run(file);
}

bool Automation::execute(const std::string& rawLine, int lineNumber) {
    const std::string line = trim(rawLine);
    // Blank lines and comments succeed but are counted by the callers, so reported numbers match
    // the script.
    if (line.empty() || line[0] == '#') return true;
    const auto space = line.find_first_of(" \t");
    // Without a space the position is npos and the whole line is the name, with nothing after it.
    const std::string name = line.substr(0, space);
    const std::string rest = space == std::string::npos ? std::string() : trim(line.substr(space));
    std::string error;
    if (!command(name, rest, &error)) {
        // A wait cut short by the application quitting is no failure of the script.
        if (quitting()) return false;
        return fail(lineNumber, line, error);
    }
    return true;
}

// Handles the commands that need no window first, so waits, quit and activation work before a
// window is key. All others, added ones included, fail without a key window. Added commands are
// looked up last, so one with a built-in name is not reached. On false, *error holds the reason.
bool Automation::command(const std::string& name, const std::string& rest, std::string* error) {
    long long number = 0;
    if (name == "wait") {
        if (!parseInt(rest, &number) || number < 0) return failWith(error, "wait takes milliseconds");
        runEventLoop(static_cast<int>(number));
        return true;
    }
    if (name == "idle") {
        if (!rest.empty() && (!parseInt(rest, &number) || number < 0))
            return failWith(error, "idle takes milliseconds");
        const int limit = rest.empty() ? kDefaultIdleMs : static_cast<int>(number);
        if (!waitUntilIdle(limit))
            return timedOut(error, "still busy after " + std::to_string(limit) + " ms: " + busyReason());
        return true;
    }
    if (name == "waitfile") {
        std::string path;
        const long long limit = trailingNumber(rest, &path).value_or(kDefaultWaitFileMs);
        if (path.empty()) return failWith(error, "waitfile takes a path");
        if (!runUntil([&] { return std::filesystem::exists(path); }, limit))
            return timedOut(error, "no " + path + " after " + std::to_string(limit) + " ms");
        // What the window system sent before the signal (a test's clicks and keys) is handled
        // before the script goes on.
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) QGuiApplication::sync();
        return true;
    }
    if (name == "quit") {
        // Only sets a flag: this line succeeds and the loops stop before the next one.
        quit_ = true;
        return true;
    }
    if (name == "deactivate" || name == "activate") {
        if (!host_) return failWith(error, name + " needs the app's window");
        const bool active = name == "activate";
        if (active) {
            host_->takeFocus();
        } else {
            host_->yieldFocus();
        }
        // Running out of time here is an ordinary failure, so unlike the other waits it does not
        // stop the script.
        if (!runUntil([&] { return host_->isActive() == active; }, kDefaultWaitViewMs))
            return failWith(error,
                            std::string("the window did not become ") + (active ? "active" : "inactive"));
        return true;
    }
    Window* win = window(error);
    if (!win) return false;
    if (name == "dump") {
        const std::string json = AutomationDump::json(*win);
        if (rest.empty()) {
            *out_ << json << std::endl;
            return true;
        }
        // Whole or not at all: whoever waits for the file never reads half of it.
        QSaveFile file(QString::fromStdString(rest));
        const std::string text = json + '\n';
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size()) ||
            !file.commit())
            return failWith(error, "cannot write " + rest);
        return true;
    }
    if (name == "screenshot") {
        if (rest.empty()) return failWith(error, "screenshot takes a file name");
        // With a host its own picture is taken; without one the window is rendered directly, so
        // the command works in both cases.
        const QImage image = host_ ? host_->grab() : WindowHost::render(*win);
        QSaveFile file(QString::fromStdString(rest));
        if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit())
            return failWith(error, "cannot write " + rest);
        return true;
    }
    if (name == "waitfor" || name == "waitgone") {
        std::string selectorText;
        const long long limit = trailingNumber(rest, &selectorText).value_or(kDefaultWaitViewMs);
        if (selectorText.empty())
            return failWith(error, name + " takes a selector and optionally milliseconds");
        // A selector that does not parse is an error of the line, not a wait that ran out.
        if (!AutomationSelector::parse(selectorText, error)) return false;
        if (waitForView(selectorText, name == "waitfor", static_cast<int>(limit), error)) return true;
        return timedOut(error, *error);
    }
    if (name == "tap" || name == "longpress" || name == "hold") {
        std::string selectorText = rest;
        // A tap is the same path with no hold: 0 ms for tap, 800 for longpress, and the script's
        // own number for hold.
        long long holdMs = name == "longpress" ? kLongPressMs : 0;
        if (name == "hold") {
            const auto ms = trailingNumber(rest, &selectorText);
            if (!ms || selectorText.empty()) return failWith(error, "hold takes a selector and milliseconds");
            holdMs = *ms;
        }
        auto p = touchPoint(*win, selectorText, error);
        if (!p) return false;
        // The window's touch path, as a mouse button pressed, held and let go.
        win->sendTouchBegan(*p);
        if (holdMs > 0) runEventLoop(static_cast<int>(holdMs));
        // The finger is lifted where it went down, even if the view moved or went away during the
        // hold.
        win->sendTouchEnded(*p);
        // Lets what the touch posted take effect before the next line looks at the window.
        QCoreApplication::processEvents();
        return true;
    }
    if (name == "type") {
        // The selector ends at the first space, so unlike tap or drag it cannot hold one;
        // everything after it is text to type.
        const auto space = rest.find_first_of(" \t");
        if (space == std::string::npos) return failWith(error, "type takes a selector and a text");
        auto p = touchPoint(*win, rest.substr(0, space), error);
        if (!p) return false;
        win->sendTap(*p);
        // The tap must have left a text input as first responder, or the text would have nowhere
        // to go.
        if (!dynamic_cast<TextInput*>(Responder::currentFirstResponder())) {
            return failWith(error, rest.substr(0, space) + " did not start editing");
        }
        // Spaces inside the text are kept, while those before it and at the end of the line are
        // dropped: "type text=Name  a b" sends "a b".
        win->sendText(rest.substr(rest.find_first_not_of(" \t", space)));
        QCoreApplication::processEvents();
        return true;
    }
    if (name == "key") {
        const auto press = KeyPress::named(rest);
        if (!press) return failWith(error, "key takes a key name such as return, tab or ctrl+a");
        if (!win->sendKeyPress(*press)) return failWith(error, "nothing took the key " + rest);
        QCoreApplication::processEvents();
        return true;
    }
    if (name == "drag") {
        std::string selector;
        double dx = 0, dy = 0;
        if (!splitDrag(rest, &selector, &dx, &dy)) return failWith(error, "drag takes a selector, DX and DY");
        auto p = touchPoint(*win, selector, error);
        if (!p) return false;
        // About one move for every 10 points: 30 by 40 is 50 points long and takes 5 moves. A drag
        // of no length still makes one, and beyond 600 points the count stays at 60 and the moves
        // get longer.
        const int steps = std::clamp(static_cast<int>(std::ceil(std::hypot(dx, dy) / kDragStep)), 1, 60);
        win->sendTouchBegan(*p);
        for (int i = 1; i <= steps; ++i) {
            // The pause before each move spreads the drag over time, so whatever measures speed or
            // animates sees it as a finger's movement.
            runEventLoop(kDragStepMs);
            // Reckoned from the start point each time, so rounding does not add up and the last
            // move lands on the full distance.
            win->sendTouchMoved({p->x + dx * i / steps, p->y + dy * i / steps});
        }
        win->sendTouchEnded({p->x + dx, p->y + dy});
        QCoreApplication::processEvents();
        return true;
    }
    if (name == "alert") {
        auto panel = frontPanel(*win);
        if (!panel) return failWith(error, "no alert or action sheet is shown");
        long index = -1;
        // A whole number is an index from 0, so "alert 0" presses the first button and a button
        // titled "2" cannot be named by its title. Of equal titles the first is taken, and an
        // unknown one leaves -1 for the check below.
        if (parseInt(rest, &number)) {
            index = static_cast<long>(number);
        } else {
            auto it = std::find(panel->titles.begin(), panel->titles.end(), rest);
            if (it != panel->titles.end()) index = static_cast<long>(it - panel->titles.begin());
        }
        if (index < 0 || index >= static_cast<long>(panel->titles.size())) {
            return failWith(error,
                            "no button " + rest + " (" + std::to_string(panel->titles.size()) + " buttons)");
        }
        // A real tap when the button shows; else pressed directly.
        View* button = panel->views[static_cast<std::size_t>(index)];
        if (button && button->window() == win) {
            win->sendTap(centre(button->convertRect(button->bounds(), nullptr)));
        } else {
            panel->press(index);
        }
        QCoreApplication::processEvents();
        return true;
    }
    if (const auto added = commands().find(name); added != commands().end() && added->second.run) {
        const bool done = added->second.run(rest, error);
        // Done on failure too, so whatever the command posted is handled before the next line.
        QCoreApplication::processEvents();
        if (!done && added->second.waits) return timedOut(error, *error);
        return done;
    }
    *error = "unknown command " + name;
    return false;
}

}  // namespace ui
