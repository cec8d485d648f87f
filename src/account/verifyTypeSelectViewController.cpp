/*
 * Offers two ways to receive a verification code and opens the code screen set up for the chosen
 * one. Each choice is a label that draws the box and a button over it that takes the tap; both
 * buttons end in openCodeScreen(), which differs only in the type it is given. This path is always
 * a password change, never a registration.
 */
#include "src/account/verifyTypeSelectViewController.h"

#include "platform/ui/base/Screen.h"
#include "src/account/verifyCodeViewController.h"
#include "src/common/controllers/ScreenRegistry.h"
#include "src/common/help/UIColorCommon.h"
#include "src/common/help/ViewFactories.h"

namespace {

// A choice: a white rounded box with the text and an arrow at its right end.
std::shared_ptr<ui::Label> makeChoice(ui::View* superview, const std::string& text, ui::Rect frame) {
    auto label = createLabel(superview, text, UIColorCommon::colorWithHexString("#353535"),
                             ui::Font::systemFont(16), ui::TextAlignment::Left, frame);
    label->setCornerRadius(3);
    label->setBorderColor(UIColorCommon::colorWithHexString("#959595"));
    label->setBorderWidth(0.7);
    label->setBackgroundColor(ui::Color::white());
    // The arrow sits inside the label, so its position counts from the label's own corner: in a
    // box 280 wide it starts at 250 and ends at 264, 16 short of the edge.
    createImageView(label.get(), "regist_next_arrow", ui::Rect(frame.width() - 30, 12, 14, 24));
    return label;
}

}  // namespace

void verifyTypeSelectViewController::registerScreen() {
    ScreenRegistry::registerScreen("verifyTypeSelectViewController", [](const core::Value&) {
        return ui::ViewController::create<verifyTypeSelectViewController>();
    });
}

void verifyTypeSelectViewController::viewDidLoad() {
    BasicViewController::viewDidLoad();
    setTitle("安全验证");

    const double width = ui::Screen::bounds().width();
    ui::View* root = view().get();
    _label1 = makeChoice(root, "  通过原手机短信验证", ui::Rect(20, 15, width - 40, 50));
    const ui::Rect first = _label1->frame();
    _label2 = makeChoice(root, "  通过邮箱验证",
                         ui::Rect(first.x(), first.maxY() + 13, first.width(), first.height()));

    std::weak_ptr<verifyTypeSelectViewController> weak = sharedSelf<verifyTypeSelectViewController>();
    // The buttons have no title and are created after the labels with the same frames, so they lie
    // on top and make the whole box tappable. Taking the frame from the label keeps the two
    // together when the layout changes.
    _btn1 = createButton(
        root, "", "",
        [weak](ui::Button&) {
            if (auto screen = weak.lock()) screen->btn1();
        },
        "", _label1->frame());
    _btn2 = createButton(
        root, "", "",
        [weak](ui::Button&) {
            if (auto screen = weak.lock()) screen->btn2();
        },
        "", _label2->frame());
}

void verifyTypeSelectViewController::btn1() {
    openCodeScreen(0);
}

void verifyTypeSelectViewController::btn2() {
    openCodeScreen(1);
}

void verifyTypeSelectViewController::openCodeScreen(long type) {
    auto code = ui::ViewController::create<verifyCodeViewController>();
    // Both values must be set before the push, since the code screen chooses its prompt from type
    // when it loads: 0 for the phone, 1 for mail.
    code->type = type;
    // The code screen passes this on to the password screen. Its default is false, which would
    // send the new password as a registration instead of an update.
    code->isModifyPassword = true;
    pushViewController(code, true);
}
