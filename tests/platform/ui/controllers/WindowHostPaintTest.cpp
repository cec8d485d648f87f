#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWindow>
#include <memory>
#include <string>

#include "platform/core/AppHome.h"
#include "platform/core/Scheduler.h"
#include "platform/ui/base/Screen.h"
#include "platform/ui/browsing/ImageCache.h"
#include "platform/ui/browsing/ImageLoader.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/host/WindowHost.h"
#include "platform/ui/view/Window.h"
#include "tests/support/EventLoop.h"
#include "tests/support/LoopbackServer.h"

namespace testui {
namespace {

using testsupport::Reply;

std::string png(Qt::GlobalColor color) {
    QImage pixels(60, 60, QImage::Format_RGB32);
    pixels.fill(color);
    return ui::Image(pixels).pngData();
}

// A view that counts how often it is drawn.
class CountingView : public ui::View {
  public:
    using ui::View::View;
    void drawContent(QPainter&) const override { ++paints; }
    mutable int paints = 0;
};

// A window shown by the host, idle, with a photo whose picture comes from a loopback server
// and a view far from it that counts its paints.
class WindowHostPaintTest : public ::testing::Test {
  protected:
    void SetUp() override {
        saved = ui::Screen::bounds();
        server.answerPath("/red.png", Reply::raw(png(Qt::red), "image/png"));
        server.answerPath("/blue.png", Reply::raw(png(Qt::blue), "image/png"));
        cache.clearDisk();
        host = std::make_unique<ui::WindowHost>();
        window = ui::View::create<ui::Window>(ui::Screen::bounds());
        window->setBackgroundColor(ui::Color::whiteColor());
        window->addSubview(photo);
        window->addSubview(far);
        window->makeKeyAndVisible();
        host->show();
    }
    void TearDown() override {
        ASSERT_TRUE(testsupport::waitUntil([&] { return loader.runningDownloads() == 0; }));
        core::BackgroundQueue::waitForIdle();
        host.reset();
        window.reset();
        ui::Screen::setBounds(saved);
    }

    // Loads a picture into the photo and waits until the host has painted after it came.
    void showPicture(const std::string& path) {
        bool done = false;
        long paintsBefore = 0;
        const int observer = photo->addImageObserver([&] {
            if (photo->image()) paintsBefore = host->repaintCount();
        });
        loader.setImage(*photo, server.baseUrl() + path, nullptr,
                        [&](const ui::ImagePtr& image, const std::string&) { done = image != nullptr; });
        const bool painted =
            testsupport::waitUntil([&] { return done && host->repaintCount() > paintsBefore; });
        photo->removeImageObserver(observer);
        ASSERT_TRUE(painted);
    }

    // What the window shows now: its own pixels, not a new drawing of the tree.
    QColor shownAt(ui::Point p) const {
        QWindow* w = host->qwindow();
        const QImage shown = w->screen()->grabWindow(w->winId()).toImage();
        const qreal ratio = shown.devicePixelRatio();
        return shown.pixelColor(static_cast<int>(p.x * ratio), static_cast<int>(p.y * ratio));
    }

    ui::Rect saved;
    testsupport::LoopbackServer server;
    ui::ImageCache cache{core::AppHome::caches() + "/WindowHostPaintTest"};
    ui::ImageLoader loader{cache};
    std::unique_ptr<ui::WindowHost> host;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::ImageView> photo = ui::View::create<ui::ImageView>(ui::Rect(40, 100, 60, 60));
    std::shared_ptr<CountingView> far = ui::View::create<CountingView>(ui::Rect(200, 500, 100, 50));
};

TEST_F(WindowHostPaintTest, ARemotePictureReplacingAnotherInAnIdleWindowIsPainted) {
    ASSERT_TRUE(testsupport::waitUntil([&] { return host->repaintCount() > 0; }));
    const ui::Point middle{70, 130};
    const QColor white = shownAt(middle);
    ASSERT_EQ(white, QColor(Qt::white));

    showPicture("/red.png");
    EXPECT_EQ(shownAt(middle), QColor(Qt::red));
    testsupport::spinEventLoop(50);  // idle: nothing asks for a frame
    const long idle = host->repaintCount();
    const int farPaints = far->paints;

    // Neither picture has a name: only the picture itself tells them apart.
    showPicture("/blue.png");
    EXPECT_EQ(shownAt(middle), QColor(Qt::blue)) << "no stale pixels";
    EXPECT_EQ(shownAt({250, 300}), white) << "the rest of the window as it was";
    EXPECT_GT(host->repaintCount(), idle);
    EXPECT_EQ(far->paints, farPaints) << "only the part that changed is painted";
}

}  // namespace
}  // namespace testui
