/*
 * Collects a meeting's subject and text and sends them to the server as a create, update or delete
 * request. The three actions share one send path, and a flag held from sending until the reply
 * keeps a second request from starting. Create and update first pass the same field check, while
 * delete asks the user and needs just the meeting id. A success marks the screen through repayTag
 * and pops it after a short delay; a failure leaves it open with the input intact.
 */
#include "src/common/teachcommon/viewcontrollers/class/meetings/createMeetingViewController.h"

#include "platform/core/Scheduler.h"
#include "platform/ui/base/Screen.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/overlays/AlertView.h"
#include "platform/ui/overlays/ProgressHUD.h"
#include "src/common/controllers/ScreenProperties.h"
#include "src/common/controllers/ScreenRegistry.h"
#include "src/common/controllers/UIViewControllerDismissKeyboard.h"
#include "src/common/controllers/baseAppDelegate.h"
#include "src/common/controllers/registerLogInCommonUI.h"
#include "src/common/help/CreationUIItemHelper.h"
#include "src/common/help/UIItemHelpers.h"
#include "src/common/help/ViewFactories.h"
#include "src/common/net/netApi.h"

namespace {

constexpr double kCheckSeconds = 1;
constexpr auto kPopDelay = core::Scheduler::Millis(1000);

}  // namespace

void createMeetingViewController::registerScreen() {
    ScreenRegistry::registerScreen("createMeetingViewController", [](const core::Value& properties) {
        auto screen = ui::ViewController::create<createMeetingViewController>();
        ScreenProperties::applyBasic(*screen, properties);
        // Both must be set before the view loads, because viewDidLoad picks the title and the
        // submit button by type. With the fallback of 0 the screen opens for creating.
        screen->type = properties["type"].toInt(0);
        screen->info = properties["info"];
        return screen;
    });
}

void createMeetingViewController::viewDidLoad() {
    BasicViewController::viewDidLoad();
    view()->setBackgroundColor(C("#eeeeee"));
    const double w = ui::Screen::bounds().width();
    textSubject_ = createTextField(view().get(), this, core::Value("输入话题标题"), ui::KeyboardType::Default,
                                   ui::TextAlignment::Left, ui::Rect(15, 20, w - 30, 45), 5);
    const ui::Rect subject = textSubject_->frame();
    // Laid out from the frame above: on a screen 320 wide the subject ends at 65, the text runs
    // from 80 to 200 and the submit button from 220 to 270.
    textFiled_ =
        ui::View::create<ui::TextView>(ui::Rect(subject.x(), subject.maxY() + 15, subject.width(), 120));
    textFiled_->setBackgroundColor(ui::Color::white());
    textFiled_->setTextColor(ui::Color::black());
    textFiled_->setFont(ui::Font::systemFont(15));
    textFiled_->setPlaceholder("这一刻您想说点什么...");
    textFiled_->setReturnKeyType(ui::ReturnKeyType::Done);
    textFiled_->setDelegate(this);
    view()->addSubview(textFiled_);
    // Type 1 gets no submit button here, so btnOK_ stays null; modify() and deleteMeeting() serve
    // an existing meeting.
    if (type == 1) {
        setTitle("编辑家长会");
    } else {
        setTitle("创建家长会");
        const ui::Rect content = textFiled_->frame();
        btnOK_ = registerLogInCommonUI::createBtnWithText(view().get(), "提交");
        btnOK_->setFrame(ui::Rect(content.x(), content.maxY() + 20, content.width(), 50));
        // The button belongs to this screen's view, so a strong pointer in its handler would keep
        // the screen alive.
        auto weak = weakSelf<createMeetingViewController>();
        btnOK_->addTarget(ui::ControlEventTouchUpInside, [weak] {
            if (auto self = weak.lock()) self->OK();
        });
    }
    UIViewControllerDismissKeyboard::setupForDismissKeyboard(*this);
}

// Reports the first empty field only, subject before text. An empty current class id also gives
// false, but without a message.
bool createMeetingViewController::check() {
    if (isEmptyString(core::Value(textSubject_->text()))) {
        ui::ProgressHUD::showErrorWithStatus("请填写家长会主题", kCheckSeconds);
        return false;
    }
    if (isEmptyString(core::Value(textFiled_->text()))) {
        ui::ProgressHUD::showErrorWithStatus("请填写家长会详细内容", kCheckSeconds);
        return false;
    }
    return !baseAppDelegate::shared().classID().empty();
}

void createMeetingViewController::OK() {
    // The flag is tested first, so a tap during a running request shows no field message either.
    // The keyboard closes only once the check has passed.
    if (sending_ || !check()) return;
    closeKeyboard();
    ui::ProgressHUD::show();
    send("addparentmeet",
         core::Value::dictionary({{"classid", baseAppDelegate::shared().classID()},
                                  {"title", textSubject_->text()},
                                  {"content", textFiled_->text()}}),
         "创建成功");
}

void createMeetingViewController::modify() {
    // The id comes from the info handed over at creation; without one nothing is sent.
    const std::string meetingId = info["id"].toString();
    if (sending_ || !check() || meetingId.empty()) return;
    send("updateparentmee",
         core::Value::dictionary({{"classid", baseAppDelegate::shared().classID()},
                                  {"title", textSubject_->text()},
                                  {"content", textFiled_->text()},
                                  {"meetid", meetingId}}),
         "更新家长会成功");
}

void createMeetingViewController::deleteMeeting() {
    auto alert = ui::View::create<ui::AlertView>("提醒", "确实要删除家长会么", "取消",
                                                 std::vector<std::string>{"确定"});
    auto weak = weakSelf<createMeetingViewController>();
    // The alert is captured as a plain pointer because it owns this handler, and a shared one
    // would keep it alive through itself.
    alert->setClickHandler([weak, alert = alert.get()](long index) {
        auto self = weak.lock();
        // Compared by title, not by index, so the handler does not depend on how the alert numbers
        // its buttons.
        if (!self || alert->buttonTitleAtIndex(index) != "确定") return;
        const std::string meetingId = self->info["id"].toString();
        // Checked at the click, not when the alert opens, as another request may have started in
        // between.
        if (self->sending_ || meetingId.empty()) return;
        self->send("deleteparentmeet", core::Value::dictionary({{"meetid", meetingId}}), "删除成功");
    });
    alert->show();
}

void createMeetingViewController::send(const std::string& acttype, const core::Value& form,
                                       const std::string& successText) {
    // Set before the request goes out, so that even a reply delivered at once would leave the flag
    // cleared.
    sending_ = true;
    // Strong on purpose: the screen lives until the reply, even if the user has left it, so the
    // callback can use its members.
    auto self = sharedSelf<createMeetingViewController>();
    netApi::publicRequestWithValue(
        form, acttype, 0, [self, successText](std::shared_ptr<ZPResponse> response) {
            // Cleared on failure as well as success, so that a refused request can be tried again.
            self->sending_ = false;
            if (!ZPResponse::succeeded(response)) {
                ui::ProgressHUD::dismissWithError(ZPResponse::messageOr(response, kFailure));
                return;
            }
            ui::ProgressHUD::dismissWithSuccess(successText, 1);
            self->repayTag.setString("1");
            // Weak from here on, so the delay does not hold a screen the user has already closed.
            std::weak_ptr<createMeetingViewController> weak = self;
            core::Scheduler::after(kPopDelay, [weak] {
                auto screen = weak.lock();
                if (!screen) return;
                // Pops only while this screen is on top. If the user went back or opened another
                // screen within the second, an unconditional pop would take away the wrong one.
                if (auto* nav = screen->navigationController();
                    nav && nav->topViewController() == screen.get())
                    nav->popViewController(true);
            });
        });
}

bool createMeetingViewController::textFieldShouldReturn(ui::TextField& field) {
    field.resignFirstResponder();
    return true;
}

bool createMeetingViewController::textViewShouldChangeText(ui::TextView& view, ui::TextRange,
                                                           const std::string& text) {
    // Only a lone line break, as the Done key sends, closes the keyboard and is kept out of the
    // text. A pasted "a\nb" is not equal to it and goes in whole, line break included.
    if (text != "\n") return true;
    view.resignFirstResponder();
    return false;
}

void createMeetingViewController::closeKeyboard() {
    textSubject_->resignFirstResponder();
    textFiled_->resignFirstResponder();
}
