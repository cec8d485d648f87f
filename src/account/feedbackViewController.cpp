/*
 * Sends what the user typed to the server as "addfeedback". A tap on the bar button runs
 * getListData, which checks the text, raises _sending and posts a one-field form. The reply lowers
 * _sending, then either closes the screen with a hint or shows an error and leaves the text in
 * place for another try.
 */
#include "src/account/feedbackViewController.h"

#include "platform/ui/base/Screen.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/overlays/ProgressHUD.h"
#include "src/common/controllers/ScreenRegistry.h"
#include "src/common/controllers/UIViewControllerHUD.h"
#include "src/common/help/CreationUIItemHelper.h"
#include "src/common/help/UIItemHelpers.h"
#include "src/common/net/netApi.h"

void feedbackViewController::registerScreen() {
    ScreenRegistry::registerScreen("feedbackViewController", [](const core::Value&) {
        return ui::ViewController::create<feedbackViewController>();
    });
}

void feedbackViewController::viewDidLoad() {
    BasicViewController::viewDidLoad();
    setTitle("意见反馈");
    const double width = ui::Screen::bounds().width();
    // Leaves 15 points free on both sides: a screen 375 wide gives a text view 345 wide.
    _textView = ui::View::create<ui::TextView>(ui::Rect(15, 12, width - 30, 250));
    _textView->setFont(ui::Font::systemFont(15));
    _textView->setPlaceholder(kPlaceholder);
    // A phone's text view is white unless told otherwise.
    _textView->setBackgroundColor(ui::Color::whiteColor());
    view()->addSubview(_textView);

    // Sized before the bar takes it, so that the bar places it at its final size.
    _btnRight->setFrame(ui::Rect(0, 0, 60, 44));
    showRightBtnWithTitle("提交");
}

void feedbackViewController::rightBtnClicked(ui::Button*) {
    getListData();
}

void feedbackViewController::getListData() {
    if (_sending) return;
    const std::string text = _textView->text();
    if (isEmptyString(core::Value(text))) {
        showAlertMessage(kEmptyMessage);
        return;
    }
    _sending = true;
    ui::ProgressHUD::show();
    // The reply handler holds the screen strongly, so _sending and the navigation controller can
    // still be reached if the user has left before the answer comes.
    auto self = sharedSelf<feedbackViewController>();
    const auto form = core::Value::dictionary({{"content", text}});
    netApi::publicRequestWithValue(form, "addfeedback", 0, [self](std::shared_ptr<ZPResponse> response) {
        // Lowered before the result is looked at, so a failed send can be tried again.
        self->_sending = false;
        if (ZPResponse::succeeded(response)) {
            ui::ProgressHUD::dismiss();
            UIViewControllerHUD::showHint(kThanks);
            if (auto* nav = self->navigationController()) nav->popViewController(true);
            return;
        }
        ui::ProgressHUD::dismissWithError(ZPResponse::messageOr(response, kFailure));
    });
}
