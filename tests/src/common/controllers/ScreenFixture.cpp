/*
 * Puts the app's shared state (configuration, login, chat service, clock, screen size) into a
 * known condition before a test and restores it afterwards, and offers the steps a test makes as a
 * user: tap, type, wait, look. Two kinds of waiting run side by side. Animations and timed
 * overlays follow the manual clock, moved by advanceSeconds and finishAnimations, while replies
 * from the loopback server and the chat service are awaited with waitUntil. Checks on what was
 * sent read the requests the server recorded, so they must come after such a wait.
 */
#include "ScreenFixture.h"

#include <cmath>

#include "platform/core/Json.h"
#include "platform/core/Strings.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/base/Screen.h"
#include "platform/ui/overlays/ActionSheet.h"
#include "src/account/AccountLoginViewController.h"
#include "src/common/controllers/ScreenRegistry.h"
#include "src/common/controllers/userInfoManager.h"
#include "src/common/net/netApi.h"
#include "tests/src/common/views/ScreenPictureCheck.h"
#include "tests/src/common/views/ViewTestSupport.h"
#include "tests/support/EventLoop.h"

namespace {

// The operation of the fixture's own flushing request.
constexpr const char* kFlush = "flush";

// A screen of another module, answering its class name.
struct StandIn : BasicViewController {
    explicit StandIn(std::string name) : name_(std::move(name)) {}
    std::string className() const override { return name_; }
    std::string name_;
};

}  // namespace

void ScreenFixture::SetUp() {
    savedConfig = AppConfig::shared();
    AppConfig config = savedConfig;
    config.serverHost = "127.0.0.1";
    config.serverPort = server.port();
    // Runs after the server's address is set and before the configuration is shared, so a test can
    // override any of it. The sign-out below may send a request, which is why the loopback address
    // has to be in force by then.
    configure(config);
    AppConfig::setShared(config);
    logOutQuietly();

    if (chatService_ == Chat::Memory) {
        auto service = std::make_unique<chat::MemoryChatService>();
        // The service's ownership passes to ChatService in the next step, so the plain pointer is
        // taken before the move. It stays null for Chat::None, and the helpers that need chat
        // check for that.
        chat = service.get();
        chat::ChatService::install(std::move(service));
    }

    core::Scheduler::useManualClock();
    // The phone the screens are drawn for.
    savedScreen = ui::Screen::bounds();
    ui::Screen::setBounds(ui::Rect(0, 0, 320, 568));
    window = ui::View::create<ui::Window>(ui::Screen::bounds());
    window->makeKeyAndVisible();
}

// The order matters. Overlays close while the window exists, and work left by the closing window
// runs on the manual clock before the real one returns. The other installations were built on the
// chat service's hub and go before that service does.
void ScreenFixture::TearDown() {
    closeOverlays();
    window.reset();
    finishAnimations();
    core::Scheduler::useRealClock();
    // Work a screen left on the background queue ends before the next test.
    core::BackgroundQueue::waitForIdle();
    otherInstallations.clear();
    if (chat) {
        chat::ChatService::install(nullptr);
        chat = nullptr;
    }
    // Still under the test's configuration, so a sign-out request goes to the loopback server and
    // not to the host in the saved one.
    logOutQuietly();
    ui::Screen::setBounds(savedScreen);
    AppConfig::setShared(savedConfig);
}

void ScreenFixture::closeOverlays() {
    // Buttons count from 0, so -1 closes a sheet or alert without choosing any of them.
    for (const auto& sheet : ui::ActionSheet::visibleSheets())
        sheet->dismissWithClickedButtonIndex(-1, false);
    for (const auto& alert : ui::AlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(-1, false);
    ui::ProgressHUD::dismiss();
    finishAnimations();
}

void ScreenFixture::advanceSeconds(double seconds) {
    // Rounded rather than cut off, so that a product a hair below 1900 still advances 1900
    // milliseconds.
    core::Scheduler::advance(core::Scheduler::Millis(std::llround(seconds * 1000)));
}

void ScreenFixture::logOutQuietly() {
    if (userInfoManager::shared().isLogin()) {
        // The count is read before logOut, so its request cannot be missed however quickly it
        // arrives. Waiting for it before clearing keeps a late sign-out from turning up among the
        // requests a test counts. With nobody signed in, just the list is cleared.
        const auto before = server.requestCount();
        userInfoManager::shared().logOut();
        server.waitForRequests(before + 1);
    }
    server.clear();
}

chat::MemoryChatService& ScreenFixture::otherInstallation(const std::string& account) {
    // A reference to the map's own slot: the first call for an account finds it empty and fills
    // it, and later calls return the same logged-in client. It shares the hub of the installed
    // service, which lets the two exchange messages.
    auto& service = otherInstallations[account];
    if (!service) {
        EXPECT_TRUE(chat) << "no chat service installed";
        service = std::make_unique<chat::MemoryChatService>(chat->hub());
        EXPECT_FALSE(service->registerApp("school#parents", "pstore", {}));
        bool done = false;
        service->asyncLogin(account, AppConfig::shared().chatPassword,
                            [&](const core::Value&, const std::optional<chat::ChatError>&) { done = true; });
        EXPECT_TRUE(testsupport::waitUntil([&] { return done && service->isLoggedIn(); }));
    }
    return *service;
}

// A fatal assertion in this or another helper leaves the helper only. The calling test runs on
// unless it checks for the failure itself.
void ScreenFixture::logInChat(const std::string& account, const std::string& password) {
    ASSERT_TRUE(chat) << "no chat service installed";
    bool done = false;
    std::optional<chat::ChatError> failure;
    chat->asyncLogin(account, password, [&](const core::Value&, const std::optional<chat::ChatError>& error) {
        failure = error;
        done = true;
    });
    ASSERT_TRUE(testsupport::waitUntil([&] { return done; })) << "the chat login never answered";
    // The error's members are read only if the expectation fails, that is, when there is an error
    // to read.
    EXPECT_FALSE(failure) << failure->code << " " << failure->description;
    ASSERT_TRUE(chat->isLoggedIn());
}

std::shared_ptr<ui::NavigationController> ScreenFixture::showInNavigation(ui::ViewControllerPtr root) {
    auto nav = ui::ViewController::create<ui::NavigationController>(std::move(root));
    window->setRootViewController(nav);
    finishAnimations();
    return nav;
}

AccountLoginViewController* ScreenFixture::loginPresentedBy(ui::ViewController& presenter) {
    // A dynamic_cast of null gives null, so nothing presented, another kind of controller and a
    // stack with another screen on top all end in a null result.
    auto* presented = dynamic_cast<ui::NavigationController*>(presenter.presentedViewController());
    return presented ? dynamic_cast<AccountLoginViewController*>(presented->topViewController()) : nullptr;
}

ui::TableViewCell& ScreenFixture::tableCell(ui::TableView& table, long section, long row) {
    if (auto cell = table.cellForRow(ui::IndexPath::forRow(row, section))) return *cell;
    ADD_FAILURE() << "no cell shows row " << row << " of section " << section;
    // The function returns a reference and must return something even after the failure is noted.
    // Being static, the blank cell outlives the call, and the test can go on to its end.
    static auto none = ui::View::create<ui::TableViewCell>();
    return *none;
}

void ScreenFixture::tap(ui::View& view) {
    // What the user sees is laid out before a finger can reach it; tables place their header and
    // footer in that pass.
    window->layoutIfNeeded();
    // The tap goes to the window at a point, not to the view: a view at (10, 100) of 60 by 40 is
    // tapped at (40, 120).
    const ui::Rect r = view.convertRect(view.bounds(), nullptr);
    window->sendTap({r.midX(), r.midY()});
}

void ScreenFixture::type(ui::TextField& field, const std::string& text) {
    tap(field);
    ASSERT_TRUE(field.isFirstResponder());
    // The whole text selected first: the tap may have put the caret at its start.
    if (field.hasText()) {
        // The range counts UTF-16 units, not the bytes of the string: two Chinese characters take
        // six bytes in UTF-8 but have length 2 here.
        field.setSelectedRange({0, core::utf16Length(field.text())});
        field.deleteBackward();
    }
    ASSERT_FALSE(field.hasText());
    field.insertText(text);
    // Closed with the keyboard bar's button, so the keyboard hides nothing the test taps next.
    window->endEditing(true);
    finishAnimations();
}

void ScreenFixture::tapAndWaitForReply(ui::View& button) {
    tap(button);
    // Read straight after the tap, before any waiting. waitForReply is also true when the overlay
    // was never busy, so without this line a button that sent nothing would pass.
    ASSERT_EQ(ui::ProgressHUD::kind(), ui::ProgressHUD::Kind::Busy) << "nothing was sent";
    ASSERT_TRUE(waitForReply()) << "no reply";
}

bool ScreenFixture::waitForReply() {
    return testsupport::waitUntil([] { return ui::ProgressHUD::kind() != ui::ProgressHUD::Kind::Busy; });
}

std::vector<ui::HintOverlay*> ScreenFixture::hintOverlays() const {
    // Looks at the window's direct subviews only. The pointers own nothing and hold as long as the
    // window keeps the hints.
    std::vector<ui::HintOverlay*> found;
    for (const auto& view : window->subviews()) {
        if (auto* hint = dynamic_cast<ui::HintOverlay*>(view.get())) found.push_back(hint);
    }
    return found;
}

std::vector<std::string> ScreenFixture::hints() const {
    std::vector<std::string> texts;
    for (const ui::HintOverlay* hint : hintOverlays()) texts.push_back(hint->labelText());
    return texts;
}

std::shared_ptr<ui::AlertView> ScreenFixture::shownAlert() {
    auto alerts = ui::AlertView::visibleAlerts();
    return alerts.empty() ? nullptr : alerts.back();
}

std::shared_ptr<ui::AlertView> ScreenFixture::checkedAlert(const std::string& title,
                                                           const std::string& message,
                                                           const std::vector<std::string>& buttons) {
    auto alert = shownAlert();
    if (!alert) {
        ADD_FAILURE() << "no alert shows, expected " << message;
        return nullptr;
    }
    EXPECT_EQ(alert->title(), title);
    EXPECT_EQ(alert->message(), message);
    // Wrong texts are noted without stopping, so the alert is returned even then and the test can
    // still close it. The whole list is compared, which checks the number and order of the buttons
    // too.
    std::vector<std::string> shown;
    for (long i = 0; i < alert->numberOfButtons(); ++i) shown.push_back(alert->buttonTitleAtIndex(i));
    EXPECT_EQ(shown, buttons);
    return alert;
}

std::vector<std::string> ScreenFixture::alertMessages() {
    std::vector<std::string> messages;
    for (const auto& alert : ui::AlertView::visibleAlerts()) messages.push_back(alert->message());
    return messages;
}

void ScreenFixture::pressAlertButton(const std::string& title) {
    auto alert = shownAlert();
    ASSERT_TRUE(alert);
    for (long i = 0; i < alert->numberOfButtons(); ++i) {
        // The first button with that title is pressed through the window, and the return after it
        // keeps the loop from reaching the failure at the end.
        if (alert->buttonTitleAtIndex(i) != title) continue;
        ui::View* button = alert->buttonViewAtIndex(i);
        ASSERT_NE(button, nullptr);
        tap(*button);
        finishAnimations();
        return;
    }
    FAIL() << "the alert has no button " << title;
}

std::string ScreenFixture::progressError() {
    return ui::ProgressHUD::kind() == ui::ProgressHUD::Kind::Error ? ui::ProgressHUD::status() : "";
}

std::string ScreenFixture::progressSuccess() {
    return ui::ProgressHUD::kind() == ui::ProgressHUD::Kind::Success ? ui::ProgressHUD::status() : "";
}

// To be called right as the error appears, since the time counts from here. For 2 seconds the text
// is checked at 0 and 1.9, and the overlay must be gone at 2.1.
void ScreenFixture::expectErrorShownFor(const std::string& text, double seconds) {
    EXPECT_EQ(progressError(), text);
    advanceSeconds(seconds - 0.1);
    EXPECT_EQ(progressError(), text) << "gone before " << seconds << " s";
    advanceSeconds(0.2);
    EXPECT_EQ(ui::ProgressHUD::kind(), ui::ProgressHUD::Kind::Hidden)
        << "still there after " << seconds << " s";
}

std::vector<testsupport::RecordedRequest> ScreenFixture::requestsOf(const std::string& acttype) const {
    std::vector<testsupport::RecordedRequest> found;
    for (const auto& request : server.requests()) {
        if (request.acttype() == acttype) found.push_back(request);
    }
    return found;
}

void ScreenFixture::flushRequests() {
    // The reply is ignored, because what matters is that the server has seen the request.
    netApi::publicRequestWithValue(core::Value::dictionary(), kFlush, 0, [](std::shared_ptr<ZPResponse>) {});
    ASSERT_TRUE(testsupport::waitUntil([&] { return !requestsOf(kFlush).empty(); }));
    // Whatever the app sent meanwhile has had the same time to arrive.
    testsupport::spinEventLoop(50);
}

void ScreenFixture::expectNothingSent(const std::string& acttype) {
    flushRequests();
    std::vector<std::string> sent;
    for (const auto& request : server.requests()) {
        if (request.acttype() == kFlush) continue;
        // An empty `acttype` matches any operation. A request that carries none is listed by its
        // path, so the failure text still says what was sent.
        if (acttype.empty() || request.acttype() == acttype)
            sent.push_back(request.acttype().empty() ? request.path : request.acttype());
    }
    EXPECT_TRUE(sent.empty()) << "sent " << sent.size() << ", the first: " << (sent.empty() ? "" : sent[0]);
}

void ScreenFixture::expectRefusedByCheck(const std::string& text, const std::string& acttype) {
    expectErrorShownFor(text, 2);
    expectNothingSent(acttype);
}

void ScreenFixture::expectSentOnceAndRefused(const std::string& acttype) {
    // The error is awaited first, as the count is meaningful only once the server has answered. A
    // form sent twice by one tap then shows up as 2.
    ASSERT_TRUE(testsupport::waitUntil([] { return !progressError().empty(); })) << "no reply";
    EXPECT_EQ(requestsOf(acttype).size(), 1u);
}

testsupport::Reply ScreenFixture::ok(const core::Value& members) {
    core::Value reply = core::Value::dictionary({{"code", "200"}, {"message", ""}});
    // Members join the two fixed ones at the top level of the reply and are not nested under a key
    // of their own.
    for (const auto& [key, value] : members.members()) reply.set(key, value);
    return testsupport::Reply::json(core::json::write(reply));
}

bool ScreenFixture::settle() {
    // Gives false if the wait runs out, so the caller has to check the result.
    return testsupport::waitUntil([] {
        return net::HttpClient::shared().inFlight() == 0 &&
               ui::ProgressHUD::kind() != ui::ProgressHUD::Kind::Busy;
    });
}

void ScreenFixture::render(const std::string& name) {
    // Moves the clock one second on before drawing. An error overlay meant to last two seconds is
    // still in the picture but has only one left for a later time check.
    finishAnimations();
    window->layoutIfNeeded();
    viewtest::renderToFile(*window, name);
}

void ScreenFixture::renderSound(const std::string& name) {
    finishAnimations();
    window->layoutIfNeeded();
    const QImage picture = viewtest::renderToFile(*window, name);
    // Each problem is a failure of its own that does not stop the loop, so one run lists
    // everything found in the picture.
    for (const std::string& problem : viewtest::pictureProblems(*window, picture))
        ADD_FAILURE() << name << ": " << problem;
}

void ScreenFixture::standIn(const std::vector<std::string>& names) {
    for (const auto& name : names) {
        ScreenRegistry::registerScreen(name, [this, name](const core::Value& properties) {
            opened.push_back({name, properties});
            return ui::ViewController::create<StandIn>(name);
        });
    }
}
