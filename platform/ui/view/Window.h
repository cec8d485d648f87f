#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/view/DirtyRegion.h"
#include "platform/ui/view/KeyPress.h"
#include "platform/ui/view/View.h"
#include "platform/ui/view/ViewOwner.h"

namespace ui {

class TouchSession;

// The root of a view tree and the entry point of input: touches in window coordinates are hit
// tested and go to the gesture recognisers of the hit view and its ancestors first, then (unless
// one of them recognised) to the hit view; keys go to an overlay that takes them (an alert),
// else to the first responder, and Tab moves the first responder between text inputs.
class Window : public View {
  public:
    explicit Window(Rect frame);
    ~Window() override;
    std::string className() const override { return "Window"; }

    // The key window (the one the app shows); null before makeKeyAndVisible.
    static Window* keyWindow();
    void makeKeyAndVisible();
    void makeKeyWindow();
    bool isKeyWindow() const { return keyWindow() == this; }
    bool isVisible() const { return visible_ && !isHidden(); }

    // The root screen: its view fills the window (flexible width and height) below every
    // other subview. While the window is visible, the old and the new controller get their
    // appearance callbacks through ViewController::beginAppearance/endAppearance; a window made
    // visible later gives them to its root then. Modal layers are the controllers' own affair.
    void setRootViewController(ViewOwnerPtr controller);
    ViewController* rootViewController() const { return root_ ? root_->asViewController() : nullptr; }

    // Views above everything else (alerts, progress overlays, the keyboard's accessory): later
    // ordinary subviews are kept below them.
    void addOverlayView(ViewPtr view);
    bool isOverlay(const View* view) const;

    // The first responder if it lies in this window.
    Responder* firstResponder() const;

    // Touches, in window coordinates. A new began while a touch is down cancels the old one.
    void sendTouchBegan(Point p);
    void sendTouchMoved(Point p);
    void sendTouchEnded(Point p);
    void sendTouchCancelled();
    // Down and up at one point.
    void sendTap(Point p);
    // What a long press at the point does, at once (a right-click): only the long-press
    // recognisers there see the touch, the innermost that can begins; when none does, the views
    // there are offered it as a secondary click, from the innermost. False when nothing took it.
    bool sendLongPress(Point p);
    bool touchInProgress() const { return static_cast<bool>(session_); }

    // A key press of a hardware keyboard: offered to the overlays from the front, then to the
    // first responder; Tab and Shift+Tab left over move the first responder. What is still left
    // goes to the root screen (ViewOwner::windowKeyPressed): the screen in front and its
    // containers, the way back, scrolling what shows. True when taken.
    bool sendKeyPress(const KeyPress& press);
    bool sendKey(Key key, unsigned modifiers = KeyModifierNone) { return sendKeyPress({key, modifiers, {}}); }
    // Typed text (a key's character, an input method's commit) for the first responder.
    bool sendText(const std::string& text) { return sendKeyPress({Key::Character, KeyModifierNone, text}); }
    // Makes the next (or previous) text input of the window in reading order first responder,
    // round the end; the first (or last) when none is.
    bool moveFocus(bool forward);

    // Painting. Views put what they need painted again here (window points); the host takes
    // it at the next frame and paints only that. Becoming the key window dirties all of it.
    void setNeedsDisplayInWindowRect(Rect rect);
    void setNeedsDisplayEverywhere();
    bool needsDisplayEverywhere() const { return dirty_.isAll(); }
    const DirtyRegion& dirtyRegion() const { return dirty_; }
    DirtyRegion takeDirtyRegion();
    // The host's wish to hear of anything to paint or lay out, so that it runs a frame only
    // then (nothing at rest).
    static void setFrameRequestHandler(std::function<void()> handler);
    static void requestFrame();
    // Asks the desktop to draw the user's eye to the app's window while it is not the active
    // one (its urgency hint, a flashing task-bar entry), until the user comes to it; the host
    // answers the request, and without a host it goes nowhere.
    static void setAttentionHandler(std::function<void()> handler);
    static void requestAttention();

    void didAddSubview(View* subview) override;
    void willRemoveSubview(View* subview) override;

  private:
    void appear(bool appearing, ViewOwner* controller);

    ViewOwnerPtr root_;
    std::vector<std::weak_ptr<View>> overlays_;
    std::shared_ptr<TouchSession> session_;
    bool visible_ = false;
    DirtyRegion dirty_;
};

using WindowPtr = std::shared_ptr<Window>;

}  // namespace ui
