#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QMouseEvent>
#include <QWindow>
#include <cmath>

#include "platform/ui/base/Screen.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/host/ScreenFit.h"
#include "platform/ui/host/WindowHost.h"
#include "platform/ui/view/Window.h"

namespace testui {
namespace {

struct FitCase {
    const char* name;
    ui::Size window;
    double scale;
    ui::Point origin;  // the screen's top-left in the window
};

// The phone's 375 x 667 screen in windows of other sizes: whole, aspect kept, centred.
TEST(ScreenFit, TheScreenScalesWholeIntoTheWindowAndCentres) {
    const FitCase cases[] = {
        {"same size", {375, 667}, 1, {0, 0}},
        {"twice", {750, 1334}, 2, {0, 0}},
        {"wider", {1000, 667}, 1, {312.5, 0}},
        {"taller", {375, 1000}, 1, {0, 166.5}},
        {"half", {187.5, 333.5}, 0.5, {0, 0}},
        {"wide and low", {1600, 900}, 900.0 / 667, {(1600 - 375 * 900.0 / 667) / 2, 0}},
    };
    for (const auto& c : cases) {
        const ui::ScreenFit fit{{375, 667}, c.window};
        EXPECT_NEAR(fit.scale(), c.scale, 1e-9) << c.name;
        EXPECT_NEAR(fit.screenRect().x(), c.origin.x, 1e-9) << c.name;
        EXPECT_NEAR(fit.screenRect().y(), c.origin.y, 1e-9) << c.name;
        // A point of the screen goes to the window and back.
        const ui::Rect button = fit.toWindow(ui::Rect(20, 100, 120, 44));
        EXPECT_NEAR(button.width(), 120 * c.scale, 1e-9) << c.name;
        const ui::Point back = fit.toScreen({button.midX(), button.midY()});
        EXPECT_NEAR(back.x, 80, 1e-9) << c.name;
        EXPECT_NEAR(back.y, 122, 1e-9) << c.name;
        EXPECT_TRUE(fit.containsWindowPoint({button.midX(), button.midY()})) << c.name;
    }
    const ui::ScreenFit wide{{375, 667}, {1000, 667}};
    EXPECT_FALSE(wide.containsWindowPoint({100, 300})) << "the free space left of the screen";
}

// A screen of two buttons and a label in a host window that the test resizes.
class WindowScalingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        savedBounds = ui::Screen::bounds();
        savedScale = ui::Screen::scale();
        host = std::make_unique<ui::WindowHost>();
        window = ui::View::create<ui::Window>(ui::Screen::bounds());
        window->setBackgroundColor(ui::Color::whiteColor());
        label = ui::View::create<ui::Label>(ui::Rect(20, 40, 335, 40));
        label->setFont(ui::Font::systemFont(20));
        label->setText("家长会周五下午三点 ABC 123");
        window->addSubview(label);
        left = button("左", ui::Rect(20, 300, 150, 60), lefts);
        right = button("右", ui::Rect(205, 300, 150, 60), rights);
        window->makeKeyAndVisible();
        host->setSurroundColor(ui::Color::rgb255(250, 250, 250));
    }
    void TearDown() override {
        host.reset();
        window.reset();
        ui::Screen::setBounds(savedBounds);
        ui::Screen::setScale(savedScale);
    }
    std::shared_ptr<ui::Button> button(const std::string& title, ui::Rect frame, int& taps) {
        auto b = ui::View::create<ui::Button>(frame);
        b->setTitle(title);
        b->setBackgroundColor(ui::Color::rgb255(0x3c, 0xca, 0x9a));
        b->addTarget(ui::ControlEventTouchUpInside, [&taps] { ++taps; });
        window->addSubview(b);
        return b;
    }
    void resize(int width, int height) {
        host->qwindow()->resize(width, height);
        ASSERT_EQ(host->qwindow()->size(), QSize(width, height));
    }
    // A click of the mouse at a window position, as the window system delivers it.
    void click(QPointF at) {
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, at, host->qwindow()->mapToGlobal(at), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                              Qt::NoModifier);
            QCoreApplication::sendEvent(host->qwindow(), &event);
        }
    }
    // Where the middle of a view of the screen shows in a window of that size.
    static QPointF middleInWindow(const ui::View& view, QSize window) {
        const ui::ScreenFit fit{{375, 667}, {double(window.width()), double(window.height())}};
        const ui::Rect r = fit.toWindow(view.frame());
        return {r.midX(), r.midY()};
    }
    static void save(const QImage& image, const char* name) {
        image.save(QDir(QCoreApplication::applicationDirPath()).filePath(name));
    }

    ui::Rect savedBounds;
    double savedScale = 2;
    std::unique_ptr<ui::WindowHost> host;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::Label> label;
    std::shared_ptr<ui::Button> left, right;
    int lefts = 0, rights = 0;
};

TEST_F(WindowScalingTest, ClicksReachTheControlUnderThemAtEveryWindowSize) {
    struct Size {
        int width, height;
    };
    for (const Size size : {Size{375, 667}, Size{750, 1334}, Size{1000, 667}, Size{400, 1200}}) {
        resize(size.width, size.height);
        const QSize s(size.width, size.height);
        lefts = rights = 0;
        click(middleInWindow(*right, s));
        EXPECT_EQ(rights, 1) << size.width << "x" << size.height;
        click(middleInWindow(*left, s));
        EXPECT_EQ(lefts, 1) << size.width << "x" << size.height;
        EXPECT_EQ(rights, 1) << size.width << "x" << size.height;
    }
    // At twice the size, the left button's middle at 1x is the window's (95, 330): still inside
    // the left button, scaled, it must not be read as the point (95, 330) of the screen...
    resize(750, 1334);
    lefts = rights = 0;
    click(QPointF(95 * 2, 330 * 2));
    EXPECT_EQ(lefts, 1);
    // ...and the right button's 1x middle, read unscaled, would hit the left one.
    click(QPointF(280, 330));
    EXPECT_EQ(lefts, 1) << "(280, 330) of a 2x window is (140, 165) of the screen: no button";
    EXPECT_EQ(rights, 0);
}

TEST_F(WindowScalingTest, ClicksInTheFreeSpaceTouchNothingAndItShowsTheSurroundColour) {
    resize(1000, 667);
    // Left of the screen, level with the left button.
    click(QPointF(100, 330));
    EXPECT_EQ(lefts + rights, 0);
    const QImage image = host->grabWindow();
    EXPECT_EQ(image.size(), QSize(1000, 667) * host->qwindow()->devicePixelRatio());
    EXPECT_EQ(QColor(image.pixel(50, 300)), QColor(250, 250, 250));
    EXPECT_EQ(QColor(image.pixel(950, 300)), QColor(250, 250, 250));
    EXPECT_EQ(QColor(image.pixel(312 + 30, 310)), QColor(0x3c, 0xca, 0x9a)) << "the left button, unscaled";
    save(image, "window-scaling-wide.png");
}

TEST_F(WindowScalingTest, TheWindowKeepsAMinimumSize) {
    EXPECT_EQ(host->qwindow()->minimumSize(), QSize(188, 334));
}

// Text at twice the size is drawn at twice the size, not a small picture enlarged: the window's
// picture matches the screen drawn at scale 2 and not the 1x picture blown up.
TEST_F(WindowScalingTest, AtTwiceTheSizeTextIsDrawnCrisp) {
    resize(750, 1334);
    const QImage shown = host->grabWindow().convertToFormat(QImage::Format_RGB32);
    const QImage sharp = ui::WindowHost::render(*window, 2).convertToFormat(QImage::Format_RGB32);
    const QImage blown = ui::WindowHost::render(*window, 1)
                             .scaled(750, 1334, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                             .convertToFormat(QImage::Format_RGB32);
    save(shown, "window-scaling-2x.png");
    ASSERT_EQ(shown.size(), sharp.size());
    // Over the label's text.
    const QRect text(40, 80, 670, 80);
    auto difference = [&](const QImage& other) {
        double sum = 0;
        for (int y = text.top(); y <= text.bottom(); ++y)
            for (int x = text.left(); x <= text.right(); ++x)
                sum += std::abs(qGray(shown.pixel(x, y)) - qGray(other.pixel(x, y)));
        return sum / (text.width() * text.height());
    };
    int inked = 0;
    for (int y = text.top(); y <= text.bottom(); ++y)
        for (int x = text.left(); x <= text.right(); ++x) inked += qGray(shown.pixel(x, y)) < 100;
    EXPECT_GT(inked, 2000) << "the text is there, with dark strokes";
    EXPECT_LT(difference(sharp), 1.0);
    EXPECT_GT(difference(blown), 3 * std::max(difference(sharp), 1.0));
}

}  // namespace
}  // namespace testui
