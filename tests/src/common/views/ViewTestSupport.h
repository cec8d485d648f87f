#pragma once

#include <QDir>
#include <QImage>
#include <chrono>
#include <memory>
#include <string>

#include "platform/core/Scheduler.h"
#include "platform/ui/base/Screen.h"
#include "platform/ui/view/Renderer.h"
#include "platform/ui/view/Window.h"
#include "tests/support/RenderFolder.h"

namespace viewtest {

// The scheduler on the manual clock, for timers and animations, while it lives.
class ManualClock {
  public:
    ManualClock() { core::Scheduler::useManualClock(); }
    ~ManualClock() { core::Scheduler::useRealClock(); }
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;
    void advance(double seconds) {
        core::Scheduler::advance(std::chrono::milliseconds(static_cast<long long>(seconds * 1000 + 0.5)));
    }
};

// A key window the size of the main screen.
inline std::shared_ptr<ui::Window> keyWindow() {
    auto window = ui::View::create<ui::Window>(ui::Screen::bounds());
    window->makeKeyAndVisible();
    return window;
}

// Paints the view into renders/<name>.png beside the test binary, for a person to look at;
// answers the picture.
inline QImage renderToFile(ui::View& view, const std::string& name) {
    QImage image = ui::Renderer::renderToImage(view, view.bounds().size, 2);
    image.save(QString::fromStdString(testsupport::renderPath(name + ".png")));
    return image;
}

}  // namespace viewtest
