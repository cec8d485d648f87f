#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <memory>
#include <string>

#include "platform/ui/base/Geometry.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/host/WindowHost.h"
#include "platform/ui/view/Window.h"

namespace desktopTests {

// A window host showing a screen in a real X window of the private X server, focused, with the
// pointer and keys driven through the X server by xdotool and the clipboard by xclip.
class DesktopFixture : public ::testing::Test {
  protected:
    void TearDown() override;

    // Shows the screen as the root of a navigation stack; the test skips without an X server.
    void show(ui::ViewControllerPtr screen);

    // The pointer at a point of the tree (window points), through the X server.
    void moveTo(ui::Point p);
    void clickAt(ui::Point p, int button = 1);
    void press(int button = 1);
    void release(int button = 1);
    // Pressed, moved in steps of a few points, released.
    void drag(ui::Point from, ui::Point to, int steps = 12);
    // Released while still moving fast, from one xdotool run.
    void flick(ui::Point from, ui::Point to);
    ui::Point centre(ui::View& view);
    static void keys(const QString& names);
    static void typeText(const QString& text);
    static std::string clipboard();
    static void setClipboard(const std::string& text);

    ui::Rect saved;
    std::unique_ptr<ui::WindowHost> host;
    std::shared_ptr<ui::Window> window;
    QString wid;
    int quits = 0;

  private:
    QStringList windowPoint(ui::Point p);
};

}  // namespace desktopTests
