#pragma once

#include <QImage>
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/base/Geometry.h"

class QWindow;

namespace ui {

class Window;

// The Qt window that shows the key window's tree, one point to one pixel: paints it with the
// Renderer, turns the mouse into touches (through Window's hit testing and gestures), the
// wheel into scrolling, keys into the window's key presses and input-method text into the
// first responder's text input (composing at its caret). Ctrl+Q and closing the window quit.
// It repaints at most once per frame, when the tree's picture changed, input arrived or an
// animation runs. Works under the offscreen platform (tests, screenshots).
class WindowHost {
  public:
    static constexpr Size kDefaultSize{375, 667};
    static constexpr Size kSmallSize{320, 568};
    static constexpr Size kLargeSize{414, 736};

    // Sets the phone's screen (Screen::setBounds) to `points`, for the windows made after.
    explicit WindowHost(Size points = kDefaultSize);
    ~WindowHost();
    WindowHost(const WindowHost&) = delete;
    WindowHost& operator=(const WindowHost&) = delete;

    void show();
    void hide();
    QWindow* qwindow() const;
    Size size() const { return size_; }

    // The key window drawn now, at the screen's scale; a white image of the screen's size when
    // there is no key window.
    QImage grab() const;
    bool saveScreenshot(const std::string& path) const;
    // Any window drawn over white at a scale (layout first).
    static QImage render(Window& window, double scale = 0);

    // What Ctrl+Q and closing the window do (by default the application quits).
    void setQuitHandler(std::function<void()> quit);

    // Asks for a repaint at the next frame (several asks make one repaint).
    void setNeedsRepaint();
    // Repaints so far (tests of the frame coalescing).
    long repaintCount() const;

  private:
    friend class HostWindow;
    struct Impl;
    std::unique_ptr<Impl> d_;
    Size size_;
};

}  // namespace ui
