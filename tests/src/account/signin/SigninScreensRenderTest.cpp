/*
 * Lays out the sign-in screens at two phone sizes, checks that nothing is cut or outside the
 * margins, and saves a picture of each. A table supplies a factory for each screen and, where
 * needed, a step that brings it into a special state; renderParams() pairs every entry with both
 * sizes. Each test sets the screen bounds, builds a window of that size, shows the new screen in a
 * navigation stack, applies the step and then measures. The bounds have to be set before the
 * window and the screen are created, so that both start from the size under test.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <functional>

#include "SigninFixture.h"
#include "platform/ui/base/Screen.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/view/Renderer.h"
#include "src/account/AccountRegistViewController.h"
#include "src/account/restPssworldViewController.h"
#include "src/account/verifyCodeViewController.h"
#include "src/account/verifyTypeSelectViewController.h"
#include "tests/support/RenderFolder.h"

namespace {

// The screen comes from a factory and not as an object, because the table is filled during static
// initialization, before any fixture or window exists. An entry without a special state leaves the
// second function empty, and the test checks for that before calling it.
struct RenderCase {
    const char* name;
    std::function<std::shared_ptr<BasicViewController>()> make;
    // Brings the shown screen into the state to look at.
    std::function<void(BasicViewController&)> then = {};
};

struct RenderParam {
    RenderCase screen;
    double width, height;
};

class SigninScreensRenderTest : public SigninFixture, public ::testing::WithParamInterface<RenderParam> {};

// Every screen of the sign-in stack at the narrow and the common phone width: each control sits
// within the 20-point margins, and the picture goes to renders/ beside the test binary for a person to look
// at.
TEST_P(SigninScreensRenderTest, FitsTheWidthWithinItsMargins) {
    const RenderParam& p = GetParam();
    // Replaces the window the fixture made, so that screen and window agree on the size.
    ui::Screen::setBounds(ui::Rect(0, 0, p.width, p.height));
    window = ui::View::create<ui::Window>(ui::Rect(0, 0, p.width, p.height));
    window->makeKeyAndVisible();
    auto screen = p.screen.make();
    showInNavigation(screen);
    if (p.screen.then) p.screen.then(*screen);
    window->layoutIfNeeded();

    ui::View* title = screen->navigationItem().titleView().get();
    ASSERT_TRUE(title);
    // An offer of 1000 points is far wider than either phone, so the answer is the title's natural
    // width; a larger value than its frame means the text is shortened.
    EXPECT_LE(title->sizeThatFits(ui::Size{1000, 44}).width, title->frame().width()) << "the title is cut";

    for (const auto& control : screen->view()->subviews()) {
        // At a width of 320 a control must lie between 20 and 300; the 0.01 absorbs floating-point
        // rounding. Only direct subviews are checked, not what they contain.
        const ui::Rect frame = control->frame();
        EXPECT_GE(frame.x(), 20 - 0.01) << control->className();
        EXPECT_LE(frame.maxX(), p.width - 20 + 0.01) << control->className();
        EXPECT_GT(frame.height(), 0) << control->className();
    }

    QImage image = ui::Renderer::renderToImage(*window, window->bounds().size, 2);
    EXPECT_FALSE(image.isNull());
    // The width is cast to int since to_string on a double would write "320.000000"; a file is
    // named like "AccountLoginViewController-320.png".
    const std::string file = testsupport::renderPath(std::string(p.screen.name) + "-" +
                                                     std::to_string(static_cast<int>(p.width)) + ".png");
    EXPECT_TRUE(image.save(QString::fromStdString(file)));
}

const RenderCase kScreens[] = {
    {"AccountLoginViewController", [] { return ui::ViewController::create<AccountLoginViewController>(); }},
    {"AccountRegistViewController", [] { return ui::ViewController::create<AccountRegistViewController>(); }},
    {"verifyTypeSelectViewController",
     [] { return ui::ViewController::create<verifyTypeSelectViewController>(); }},
    {"verifyCodeViewController", [] { return ui::ViewController::create<verifyCodeViewController>(); }},
    {"verifyCodeViewControllerCountdown",
     [] { return ui::ViewController::create<verifyCodeViewController>(); },
     [](BasicViewController& screen) {
         auto& code = dynamic_cast<verifyCodeViewController&>(screen);
         // Started directly, so the countdown needs no request and no server reply.
         code.startTimer();
         // The countdown text first appears with the tick after one second, so time has to move
         // before the title is measured.
         core::Scheduler::advance(core::Scheduler::Millis(1000));
         EXPECT_EQ(code.getCodeButton().title(), "60秒后重新获取");
         ui::Button& button = code.getCodeButton();
         EXPECT_LE(button.titleLabel().sizeThatFits(ui::Size{1000, 50}).width, button.frame().width())
             << "the countdown is cut";
     }},
    {"verifyCodeViewControllerMail",
     [] {
         auto code = ui::ViewController::create<verifyCodeViewController>();
         // Set in the factory, so the kind is known before the screen is shown.
         code->type = 1;
         return code;
     }},
    {"restPssworldViewController",
     [] {
         auto reset = ui::ViewController::create<restPssworldViewController>();
         reset->isModifyPassword = true;
         return reset;
     }},
};

// Seven table entries at two sizes make 14 tests.
std::vector<RenderParam> renderParams() {
    std::vector<RenderParam> params;
    for (const auto& screen : kScreens) {
        params.push_back({screen, 320, 568});
        params.push_back({screen, 375, 667});
    }
    return params;
}

INSTANTIATE_TEST_SUITE_P(Screens, SigninScreensRenderTest, ::testing::ValuesIn(renderParams()),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores and must
                             // be unique, hence "_" here where the file name has "-", and separate
                             // names for the three entries of the code screen.
                             return std::string(info.param.screen.name) + "_" +
                                    std::to_string(static_cast<int>(info.param.width));
                         });

}  // namespace
