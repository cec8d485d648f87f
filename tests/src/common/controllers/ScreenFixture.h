#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/chat/MemoryChatService.h"
#include "platform/core/Scheduler.h"
#include "platform/core/Value.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/lists/table/TableView.h"
#include "platform/ui/overlays/AlertView.h"
#include "platform/ui/overlays/HintOverlay.h"
#include "platform/ui/overlays/ProgressHUD.h"
#include "platform/ui/view/Window.h"
#include "src/common/help/AppConfig.h"
#include "tests/support/LoopbackServer.h"

class AccountLoginViewController;

// What every test of the app's screens stands on: the gateway pointed at a loopback server,
// nobody signed in, the in-memory chat service, the scheduler on the manual clock and a key
// window the size of the phone's screen. Tear-down closes whatever a test left open, so nothing
// reaches into the next test, and puts the app's state back.
class ScreenFixture : public ::testing::Test {
  protected:
    enum class Chat { Memory, None };
    explicit ScreenFixture(Chat chatService = Chat::Memory) : chatService_(chatService) {}

    void SetUp() override;
    void TearDown() override;
    // Changes the tests make to the app's configuration (the server is set already).
    virtual void configure(AppConfig&) {}
    // Sheets, alerts and the progress overlay a test left open go away.
    static void closeOverlays();

    static void finishAnimations() { core::Scheduler::advance(core::Scheduler::Millis(1000)); }
    static void advanceSeconds(double seconds);

    // Signs out as the me tab would and forgets every request so far.
    void logOutQuietly();
    // Logs the chat client in to that account and waits until it is.
    void logInChat(const std::string& account, const std::string& password);
    // Another installation on the in-memory chat server, logged in to that account (made on
    // first use; gone at tear-down).
    chat::MemoryChatService& otherInstallation(const std::string& account);

    // Shows the screen as the root of a navigation stack in the window.
    std::shared_ptr<ui::NavigationController> showInNavigation(ui::ViewControllerPtr root);
    // The sign-in screen presented over that screen in its own stack, if any.
    static AccountLoginViewController* loginPresentedBy(ui::ViewController& presenter);
    // The cell showing that row (a failure and a blank cell when none does).
    static ui::TableViewCell& tableCell(ui::TableView& table, long section, long row);

    // A tap at the middle of the view, through the window as a finger would.
    void tap(ui::View& view);
    // A tap into the field, its text replaced as typed, the keyboard closed.
    void type(ui::TextField& field, const std::string& text);
    // Taps and waits until the progress overlay no longer shows its busy box (the reply came).
    void tapAndWaitForReply(ui::View& button);
    // Until the progress overlay no longer shows its busy box.
    static bool waitForReply();

    // The hints over the window and their texts.
    std::vector<ui::HintOverlay*> hintOverlays() const;
    std::vector<std::string> hints() const;
    // The alert shown last (null when none shows); a tap on one of its buttons.
    static std::shared_ptr<ui::AlertView> shownAlert();
    // The alert shown last, its title, message and buttons checked (null when none shows).
    static std::shared_ptr<ui::AlertView> checkedAlert(const std::string& title, const std::string& message,
                                                       const std::vector<std::string>& buttons);
    static std::vector<std::string> alertMessages();
    void pressAlertButton(const std::string& title);
    // The progress overlay's error or success text ("" while it shows something else).
    static std::string progressError();
    static std::string progressSuccess();
    // The error text shows for that long and then the overlay is gone.
    static void expectErrorShownFor(const std::string& text, double seconds);

    // {"code": "200", "message": "", ...members}: a reply the gateway takes as success.
    static testsupport::Reply ok(const core::Value& members = core::Value::dictionary());
    // Until no HTTP request is in flight and the progress overlay is not busy.
    static bool settle();
    // The window as a picture in renders/<name>.png, once animations and overlays have settled.
    void render(const std::string& name);
    // The same, failing the test on what a parent would call broken in the picture: blank, text
    // cut while its box had room, text meeting text or a control, text outside the window.
    void renderSound(const std::string& name);

    // The requests of one operation so far, in order.
    std::vector<testsupport::RecordedRequest> requestsOf(const std::string& acttype) const;
    // Sends a request of its own and waits for the server to see it, so that anything the app
    // sent before has arrived too.
    void flushRequests();
    // No request of that operation (of any, when empty) has reached the server.
    void expectNothingSent(const std::string& acttype = {});
    // A form its own check refused: the text for two seconds, and nothing sent.
    void expectRefusedByCheck(const std::string& text, const std::string& acttype = {});
    // A form that went out once as that operation; waits for the refusal the server answers with.
    void expectSentOnceAndRefused(const std::string& acttype);

    // A screen opened by class name and the properties it was opened with.
    struct Opened {
        std::string className;
        core::Value properties;
    };
    // Stands in for the screens of these class names (in ScreenRegistry): each opening is noted
    // in `opened`.
    void standIn(const std::vector<std::string>& names);

    testsupport::LoopbackServer server;
    std::vector<Opened> opened;
    AppConfig savedConfig;
    ui::Rect savedScreen;
    std::shared_ptr<ui::Window> window;
    chat::MemoryChatService* chat = nullptr;

    std::map<std::string, std::unique_ptr<chat::MemoryChatService>> otherInstallations;

  private:
    Chat chatService_;
};
