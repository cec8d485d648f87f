#pragma once

#include <QImage>
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/base/Color.h"
#include "platform/ui/base/Geometry.h"

class QWindow;

namespace ui {

class Window;

// The Qt window that shows the key window's tree: paints it with the Renderer, scaled to fit
// the window whole and centred (the free space around it in the surround colour), turns the
// mouse into touches at the screen's points (through Window's hit testing and gestures), the
// right button into a long press, the back button into the back key, the wheel into scrolling,
// keys into the window's key presses and input-method text into the first responder's text
// input (composing at its caret). The pointer shades what a click would act on (a button, a
// row) and shows a hand there and an I-beam over text. Ctrl+Q and closing the window quit.
// It runs a frame only when a view asked to be painted or laid out (nothing at rest), at most
// one per frame time, and paints only the parts the views marked dirty (all of it while an
// animation runs). A request for the user's attention (Window::requestAttention) alerts the
// window: the desktop marks it as demanding attention until it is active again. Works under the
// offscreen platform (tests, screenshots).
class WindowHost {
  public:
    static constexpr Size kDefaultSize{375, 667};
    static constexpr Size kSmallSize{320, 568};
    static constexpr Size kLargeSize{414, 736};
    // The window shrinks no further than this part of the screen's size.
    static constexpr double kMinimumScale = 0.5;

    // Sets the phone's screen (Screen::setBounds) to `points`, for the windows made after.
    explicit WindowHost(Size points = kDefaultSize);
    ~WindowHost();
    WindowHost(const WindowHost&) = delete;
    WindowHost& operator=(const WindowHost&) = delete;

    void show();
    void hide();
    QWindow* qwindow() const;
    // The phone's screen in points (the window itself may be larger or smaller).
    Size size() const { return size_; }
    void setTitle(const std::string& title);
    // Titles the window after the screen in front (shownScreenTitle), made into the window's
    // title by `format`, and again whenever that changes (a push, a tab, a presented screen).
    void setTitleFormat(std::function<std::string(const std::string& screenTitle)> format);
    std::string title() const;

    // Where the window is on the desktop and how large (pixels, the frame's top left corner),
    // to open there the next time.
    struct Placement {
        int x = 0, y = 0, width = 0, height = 0;
    };
    Placement placement() const;
    // Moves and sizes the window to a placement kept from an earlier run; a place outside
    // every screen now attached keeps the size only, a size below the smallest is ignored.
    void restorePlacement(const Placement& placement);
    // The colour of the window around the scaled screen (the navigation bar's by default).
    void setSurroundColor(Color color);

    // The key window drawn now, at the screen's scale; a white image of the screen's size when
    // there is no key window.
    QImage grab() const;
    bool saveScreenshot(const std::string& path) const;
    // The window's own picture as it shows now: its size in pixels (at the device's pixel
    // ratio), the screen scaled into it.
    QImage grabWindow() const;
    // Any window drawn over white at a scale (layout first).
    static QImage render(Window& window, double scale = 0);

    // What Ctrl+Q and closing the window do (by default the application quits).
    void setQuitHandler(std::function<void()> quit);

    // Whether the window is the desktop's active one (it takes the keys).
    bool isActive() const;
    // Another window of this process takes the focus from the app's, standing in for another
    // application's window (automation's "deactivate"); takeFocus gives it back to the app's.
    void yieldFocus();
    void takeFocus();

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
