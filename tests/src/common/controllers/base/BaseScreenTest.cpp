/*
 * Checks what every list and form screen inherits from the base controller: the navigation bar,
 * the sign-in gates, adverts and the choice of photo or video source. The screen under test is the
 * root of a navigation stack, and the tests act on it through real taps or direct handler calls,
 * then look at what the stack shows or presents. Screens that the base opens by class name are
 * replaced by small ones put into the registry during set-up. Transitions are animated, so
 * finishAnimations() has to run before the stack is inspected.
 */
#include <gtest/gtest.h>

#include "BaseScreenFixture.h"
#include "platform/media/pickers/ImagePickerController.h"
#include "platform/ui/controllers/BackNavigation.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/overlays/AlertView.h"
#include "src/account/AccountLoginViewController.h"
#include "src/common/controllers/ScreenRegistry.h"
#include "src/common/views/DownSheet.h"

namespace {

// Stand-ins for the screens the base opens by class name.
struct DetailScreen : BasicViewController {
    std::string className() const override { return "gonggaoDetailViewController"; }
};
// Sets its title while loading, before it is shown, which covers the case of a title known before
// the bar is laid out.
struct LongTitleScreen : BasicViewController {
    void viewDidLoad() override {
        BasicViewController::viewDidLoad();
        setTitle("填写验证码");
    }
    ui::Button& backButton() { return *_btnLeft; }
};
// Reports unsent input at all times, so its back button has to ask on each tap.
struct UnsentFormScreen : BasicViewController {
    bool hasUnsentInput() const override { return true; }
    ui::Button& backButton() { return *_btnLeft; }
};
// Keeps the address its factory was given, so a test can compare it with the advert's content.
struct WebScreen : BasicViewController {
    std::string className() const override { return "webViewController"; }
    std::string address;
};

// Adds the registrations that opening by class name depends on. They are made after the base
// set-up, and the names have to match what className() returns, because the advert tests compare
// the two.
class BaseScreenTest : public BaseScreenFixture {
  protected:
    void SetUp() override {
        BaseScreenFixture::SetUp();
        AccountLoginViewController::registerScreen();
        ScreenRegistry::registerScreen("gonggaoDetailViewController", [](const core::Value&) {
            return ui::ViewController::create<DetailScreen>();
        });
        ScreenRegistry::registerScreen("webViewController", [](const core::Value& address) {
            auto web = ui::ViewController::create<WebScreen>();
            // For this screen the registry's argument is a plain string value, not a dictionary.
            web->address = address.str();
            return web;
        });
    }
    void TearDown() override {
        // The camera flag is static, so a test that switches it on would otherwise change the
        // tests that run after it.
        media::ImagePickerController::setCameraAvailableForTesting(false);
        BaseScreenFixture::TearDown();
    }
    // The sign-in screen presented over the stack, if any.
    AccountLoginViewController* presentedLogin() { return loginPresentedBy(*nav); }
};

TEST_F(BaseScreenTest, ARootScreenHasNoBackButtonAndAPushedOnePopsWithIt) {
    EXPECT_FALSE(screen->navigationItem().leftBarButtonItem());
    // The title view is a label from the start, even while no title has been set.
    EXPECT_EQ(screen->navigationItem().titleView()->className(), "Label");

    auto pushed = ui::ViewController::create<PagedListScreen>();
    // Pushed through the screen's own method and not through nav, because that is the path that
    // gives the new screen its back button.
    screen->pushViewController(pushed, true);
    finishAnimations();
    ASSERT_EQ(nav->topViewController(), pushed.get());
    ASSERT_TRUE(pushed->navigationItem().leftBarButtonItem());
    EXPECT_EQ(pushed->backButton().automationImageName(), "nav_back");
    tap(pushed->backButton());
    finishAnimations();
    EXPECT_EQ(nav->topViewController(), screen.get());
}

TEST_F(BaseScreenTest, TheBackButtonOfAScreenWithUnsentInputAsksAndLeavesOnlyOnLeave) {
    // Nothing else has installed the question: the screen itself must.
    ui::setLeaveQuestion(nullptr);
    auto form = ui::ViewController::create<UnsentFormScreen>();
    screen->pushViewController(form, true);
    finishAnimations();
    // The order matters: answer 0 stays on the form, so the button can be tapped again, while
    // answer 1 pops it and ends the sequence. A question must appear in both rounds, so having
    // stayed once does not silence the next one.
    for (const long answer : {0L, 1L}) {
        tap(form->backButton());
        finishAnimations();
        const auto alerts = ui::AlertView::visibleAlerts();
        ASSERT_EQ(alerts.size(), 1u) << "no question asked";
        EXPECT_EQ(alerts.front()->message(), "输入的内容还没有发送，离开后将不再保留。");
        alerts.front()->pressButton(answer);
        finishAnimations();
        // The two pointers have unrelated types, so one is cast to the common base to give the
        // conditional expression a single type.
        const ui::ViewController* expected =
            answer == 1 ? static_cast<ui::ViewController*>(screen.get()) : form.get();
        EXPECT_EQ(nav->topViewController(), expected);
    }
}

TEST_F(BaseScreenTest, TheRightButtonShowsOnlyOnRequestWithoutItsInitialInsets) {
    EXPECT_FALSE(screen->navigationItem().rightBarButtonItem());
    // The bar item does not exist until this call; the button it returns must be the very view the
    // item holds.
    auto button = screen->showRightBtnWithTitle("发布");
    ASSERT_TRUE(screen->navigationItem().rightBarButtonItem());
    EXPECT_EQ(screen->navigationItem().rightBarButtonItem()->customView(), button);
    EXPECT_EQ(button->title(), "发布");
    EXPECT_EQ(button->titleEdgeInsets(), ui::EdgeInsets{});
}

TEST_F(BaseScreenTest, TheTitleGoesToTheCustomLabelOnly) {
    screen->setTitle("班级空间");
    EXPECT_EQ(screen->getTitle(), "班级空间");
    EXPECT_EQ(screen->navigationItem().titleView()->automationText(), "班级空间");
    // The controller's own title stays empty, so anything that reads title() instead of getTitle()
    // gets nothing.
    EXPECT_EQ(screen->title(), "");
}

// A title wider than the 100-point label widens it about the bar's middle, clear of the
// back button, whether it is set as the screen loads or while it shows.
TEST_F(BaseScreenTest, ALongTitleStaysCentredInTheBar) {
    auto pushed = ui::ViewController::create<LongTitleScreen>();
    screen->pushViewController(pushed, true);
    finishAnimations();
    ASSERT_EQ(nav->topViewController(), pushed.get());
    // Measures the label in window coordinates (a null target view), since its own frame is
    // relative to its parent and says nothing about the middle of the screen. Layout is forced
    // first, because a title change alone need not have moved the frame yet.
    auto expectCentred = [&](LongTitleScreen& shown, const std::string& title) {
        window->layoutIfNeeded();
        ui::View& label = *shown.navigationItem().titleView();
        const ui::Rect frame = label.convertRect(label.bounds(), nullptr);
        EXPECT_EQ(label.automationText(), title);
        EXPECT_GT(frame.width(), 100) << title;
        EXPECT_NEAR(frame.midX(), window->bounds().width() / 2, 1) << title;
        // The expected middle lies 42 points below the window's top, with a tolerance of one
        // point.
        EXPECT_NEAR(frame.midY(), 20 + 22, 1) << title;
        // A centred label can still run under the back button, so its left edge is checked against
        // the button's right edge as well.
        if (shown.navigationItem().leftBarButtonItem()) {
            ui::View& back = shown.backButton();
            EXPECT_GE(frame.minX(), back.convertRect(back.bounds(), nullptr).maxX()) << title;
        }
    };
    expectCentred(*pushed, "填写验证码");
    pushed->setTitle("请输入收到的验证码");
    expectCentred(*pushed, "请输入收到的验证码");
    // A short title after two long ones shows that the widening is undone and the label does not
    // keep the largest width it has had.
    pushed->setTitle("验证码");
    window->layoutIfNeeded();
    EXPECT_NEAR(pushed->navigationItem().titleView()->frame().width(), 100, 0.5)
        << "back to the label's own width";
    // On the root, without a back button, set while it shows.
    nav->popViewController(false);
    finishAnimations();
    // The root has been shown before and has no back button, so this covers a title change on a
    // visible screen with nothing to the left of the label.
    screen->setTitle("选择申请类型");
    window->layoutIfNeeded();
    ui::View& title = *screen->navigationItem().titleView();
    const ui::Rect frame = title.convertRect(title.bounds(), nullptr);
    EXPECT_GT(frame.width(), 100) << "widened to fit";
    EXPECT_NEAR(frame.midX(), window->bounds().width() / 2, 1);
    EXPECT_NEAR(frame.midY(), 20 + 22, 1) << "in the bar, not on the status bar";
}

TEST_F(BaseScreenTest, CheckLoginPresentsTheSignInScreenWithThisScreenAsDelegate) {
    // The gate answers false at once and presents the sign-in screen as a side effect; it does not
    // wait for the user to sign in.
    EXPECT_FALSE(screen->checkLogin());
    finishAnimations();
    auto* login = presentedLogin();
    ASSERT_TRUE(login);
    EXPECT_EQ(login->getTitle(), "登 录");
    // The screen has several base classes, so its address as a delegate may differ from its own;
    // the cast makes both sides the same kind of pointer.
    ASSERT_EQ(login->delegate().get(), static_cast<PRO_LoginDelegate*>(screen.get()));
    // Calls the delegate as the sign-in screen would, to show that the news reaches the screen's
    // override and is counted there.
    login->delegate()->hadLogin();
    EXPECT_EQ(screen->logins, 1);
}

TEST_F(BaseScreenTest, SignedInTheGatesLetThrough) {
    logIn();
    EXPECT_TRUE(screen->checkLogin());
    EXPECT_TRUE(screen->ifNotLoginShowPromptDlg());
    // Lets a presentation that was started by mistake show itself before the two checks for
    // nothing.
    finishAnimations();
    EXPECT_EQ(nav->presentedViewController(), nullptr);
    EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
}

TEST_F(BaseScreenTest, ThePromptAsksFirstAndOnlyItsConfirmationPresentsTheSignInScreen) {
    // Cancel (1) comes first because it presents nothing and leaves the stack free for a second
    // prompt. Confirm (0) comes last, since the sign-in screen then covers the stack.
    for (long index : {1L, 0L}) {
        EXPECT_FALSE(screen->ifNotLoginShowPromptDlg());
        auto alerts = ui::AlertView::visibleAlerts();
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(alerts[0]->title(), "提示");
        EXPECT_EQ(alerts[0]->message(), "发话题需要登录，现在登录么?");
        EXPECT_EQ(alerts[0]->buttonTitleAtIndex(0), "确定");
        EXPECT_EQ(alerts[0]->buttonTitleAtIndex(1), "取消");
        alerts[0]->pressButton(index);
        finishAnimations();
        // True for index 0 only, so cancelling must leave no sign-in screen behind.
        EXPECT_EQ(presentedLogin() != nullptr, index == 0) << index;
    }
}

// One advert and the screen it should open. When opens is empty, value is not looked at.
struct AdvertCase {
    const char* name;
    core::Value advert;
    const char* opens;  // class name of the pushed screen, or "" for nothing
    const char* value;  // its ID or address
};

class AdvertTest : public BaseScreenTest, public ::testing::WithParamInterface<AdvertCase> {};

TEST_P(AdvertTest, OpensWhatTheAdvertPointsTo) {
    const AdvertCase& c = GetParam();
    // The handler is called with no scroll view, so the outcome depends on the advert alone.
    screen->publicAdScrollView(nullptr, c.advert);
    finishAnimations();
    if (std::string(c.opens).empty()) {
        // With nothing to open, the list itself must still be on top, and the checks below would
        // not apply.
        EXPECT_EQ(nav->topViewController(), screen.get());
        return;
    }
    auto* top = nav->topViewController();
    ASSERT_NE(top, screen.get());
    EXPECT_EQ(top->className(), c.opens);
    EXPECT_TRUE(top->hidesBottomBarWhenPushed());
    // A web screen receives the address, the other kind receives the advert's id in ID; the type
    // of the screen on top decides which one is compared.
    if (auto* web = dynamic_cast<WebScreen*>(top)) {
        EXPECT_EQ(web->address, c.value);
    } else {
        EXPECT_EQ(dynamic_cast<BasicViewController*>(top)->ID, c.value);
    }
}

// Type "1" opens the notice by its id, and type "3" opens a page only with a usable address: both
// an empty string and the text "<null>" count as none. Other types, a missing type and a value
// that is not a dictionary must leave the stack as it is.
INSTANTIATE_TEST_SUITE_P(
    Types, AdvertTest,
    ::testing::Values(
        AdvertCase{"notice", core::Value::dictionary({{"type", "1"}, {"id", "12"}}),
                   "gonggaoDetailViewController", "12"},
        AdvertCase{"page", core::Value::dictionary({{"type", "3"}, {"content", "http://127.0.0.1/ad.html"}}),
                   "webViewController", "http://127.0.0.1/ad.html"},
        AdvertCase{"pageWithoutAddress", core::Value::dictionary({{"type", "3"}, {"content", ""}}), "", ""},
        AdvertCase{"pageWithNullAddress", core::Value::dictionary({{"type", "3"}, {"content", "<null>"}}), "",
                   ""},
        AdvertCase{"otherType", core::Value::dictionary({{"type", "2"}, {"id", "12"}}), "", ""},
        AdvertCase{"noType", core::Value::dictionary({{"id", "12"}}), "", ""},
        AdvertCase{"notADictionary", core::Value("1"), "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BaseScreenTest, WithoutACameraThePhotoChoicesSaySo) {
    screen->takePhoto();
    EXPECT_EQ(hints(), (std::vector<std::string>{"该设备无摄像头"}));
    // The hint goes by itself.
    advanceSeconds(3);
    finishAnimations();
    EXPECT_TRUE(hints().empty());
    // The first hint has to be gone by now, or the list of hints would hold two entries and not
    // show which call made which.
    screen->takeVedio();
    EXPECT_EQ(hints(), (std::vector<std::string>{"该设备无摄像头"}));
    finishAnimations();
    EXPECT_EQ(nav->presentedViewController(), nullptr);
}

TEST_F(BaseScreenTest, TheSourceSheetMapsToCameraAndLibrary) {
    auto sheet =
        ui::View::create<ui::ActionSheet>("", "取消", "", std::vector<std::string>{"拍照", "从相册选择"});
    // Indexes 2 and 0 are tried together because neither may present anything here: one asks for
    // the camera, which is absent, and the other is cancel.
    screen->clickedButtonAtIndex(*sheet, 2);
    screen->clickedButtonAtIndex(*sheet, 0);
    finishAnimations();
    EXPECT_EQ(nav->presentedViewController(), nullptr) << "no camera; the cancel index does nothing";

    screen->clickedButtonAtIndex(*sheet, 1);
    finishAnimations();
    auto* picker = dynamic_cast<media::ImagePickerController*>(nav->presentedViewController());
    ASSERT_TRUE(picker);
    // The picker on show must be the one the screen holds, so that later code on the screen acts
    // on the right object.
    EXPECT_EQ(picker, screen->picker().get());
    EXPECT_EQ(picker->sourceType(), media::ImagePickerSourceType::PhotoLibrary);
    EXPECT_TRUE(picker->allowsEditing());
    EXPECT_EQ(picker->delegate(), static_cast<media::ImagePickerControllerDelegate*>(screen.get()));
}

// The bottom sheet's photo-source chooser reaches the base screen's own handler.
TEST_F(BaseScreenTest, ThePhotoChooserSheetOpensTheCameraOrTheLibrary) {
    struct Case {
        const char* row;
        bool camera;
        media::ImagePickerSourceType source;
    };
    // The library is chosen with the camera switched off, which shows that this path does not
    // depend on a camera; the camera row needs it switched on.
    for (const Case& c : {Case{"从相册选取", false, media::ImagePickerSourceType::PhotoLibrary},
                          Case{"拍照", true, media::ImagePickerSourceType::Camera}}) {
        SCOPED_TRACE(c.row);
        media::ImagePickerController::setCameraAvailableForTesting(c.camera);
        auto sheet = DownSheet::showGetPhotoView(screen);
        finishAnimations();
        window->layoutIfNeeded();
        // Row 0 is the camera and row 1 the library. Comparing through std::string compares the
        // text; two bare char pointers would compare addresses.
        tap(*sheet->tableView().cellForRow(ui::IndexPath::forRow(c.row == std::string("拍照") ? 0 : 1, 0)));
        finishAnimations();
        auto* picker = dynamic_cast<media::ImagePickerController*>(nav->presentedViewController());
        ASSERT_TRUE(picker);
        EXPECT_EQ(picker->sourceType(), c.source);
        EXPECT_EQ(sheet->tag(), DownSheet::kPhotoChooserTag);
        // Dismissed without animation so that the next round starts with nothing presented and
        // cannot find this round's picker.
        picker->dismissViewController(false);
        finishAnimations();
    }
}

TEST_F(BaseScreenTest, WithACameraTheVideoPickerTakesOneMinuteOfMovie) {
    // Has to be set before the call, because without a camera takeVedio() only shows a hint.
    media::ImagePickerController::setCameraAvailableForTesting(true);
    screen->takeVedio();
    finishAnimations();
    auto* picker = dynamic_cast<media::ImagePickerController*>(nav->presentedViewController());
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->sourceType(), media::ImagePickerSourceType::Camera);
    EXPECT_EQ(picker->mediaTypes(), std::vector<std::string>{media::kMediaTypeMovie});
    // The limit is in seconds, so 60 is the one minute in the test's name.
    EXPECT_EQ(picker->videoMaximumDuration(), 60);
    EXPECT_EQ(picker->videoQuality(), media::ImagePickerQuality::Medium);
}

}  // namespace
