#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Value.h"
#include "platform/ui/base/Color.h"
#include "platform/ui/base/ContentMode.h"
#include "platform/ui/base/Geometry.h"
#include "platform/ui/base/SharedSelf.h"

class QPainter;

namespace ui {

class View;
class ViewController;
class ViewOwner;
class Window;
class GestureRecognizer;
class Responder;
struct KeyPress;
using ViewPtr = std::shared_ptr<View>;

// Base of everything that takes part in the responder chain: views and view controllers.
class Responder {
  public:
    Responder() = default;
    Responder(const Responder&) = delete;
    Responder& operator=(const Responder&) = delete;
    virtual ~Responder();
    // The next responder: a view's view controller when it is that controller's root view,
    // else its superview; a view controller's view's superview.
    virtual Responder* nextResponder() const = 0;
    // A named event carried up the chain (the chat's routerEventWithName:userInfo:).
    // Default: hand it to the next responder. Override to take it.
    virtual void routerEvent(const std::string& name, const core::Value& userInfo);
    virtual bool canBecomeFirstResponder() const { return false; }
    // Asks the current first responder to resign (it may refuse), then takes its place.
    virtual bool becomeFirstResponder();
    virtual bool canResignFirstResponder() const { return true; }
    virtual bool resignFirstResponder();
    bool isFirstResponder() const;
    // The one first responder of the app (text input goes there), or null.
    static Responder* currentFirstResponder();

    // Touches that a view did not take travel up the chain, in window coordinates. Views turn
    // them back into their own coordinates; a controller may override to take them.
    virtual void responderTouchesBegan(Point windowPoint);
    virtual void responderTouchesMoved(Point windowPoint);
    virtual void responderTouchesEnded(Point windowPoint);
    virtual void responderTouchesCancelled();
    // While a responder is taking over, the one about to become first responder (the old
    // one's resign can tell a hand-over from an end of editing), else null.
    static Responder* incomingFirstResponder();
    // True while endEditing(true) makes a responder resign: it must not refuse then.
    static bool resigningByForce();
};

enum AutoresizingMask : unsigned {
    AutoresizingNone = 0,
    FlexibleLeftMargin = 1 << 0,
    FlexibleWidth = 1 << 1,
    FlexibleRightMargin = 1 << 2,
    FlexibleTopMargin = 1 << 3,
    FlexibleHeight = 1 << 4,
    FlexibleBottomMargin = 1 << 5,
};

// A retained view tree node, shaped like the phone's: frame and bounds in points, ordered
// subviews (a superview owns its subviews; the superview pointer is a back-pointer), and the
// drawing and interaction properties. Subclasses draw in drawContent and lay out in
// layoutSubviews.
class View : public Responder, public SharedSelf<View> {
  public:
    View();
    explicit View(Rect frame);
    ~View() override;
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    // Every view is made through create<T>(...) so that shared_from_this works from the start.
    template <typename T = View, typename... Args>
    static std::shared_ptr<T> create(Args&&... args) {
        auto v = std::make_shared<T>(std::forward<Args>(args)...);
        static_cast<View&>(*v).didCreate();  // through the base: subclasses keep it protected
        return v;
    }

    // Class name for the automation dump and for lookups ("UILabel"-like names of our own:
    // "Label", "Button", ...). Subclasses in the app override with their own class name.
    virtual std::string className() const { return "View"; }

    // Geometry. Setting the frame moves the center and resizes bounds; with a non-identity
    // transform the frame is the transformed bounds' bounding box.
    Rect frame() const;
    void setFrame(Rect frame);
    Rect bounds() const { return bounds_; }
    void setBounds(Rect bounds);
    Point center() const { return center_; }
    void setCenter(Point center);
    AffineTransform transform() const { return transform_; }
    void setTransform(AffineTransform t);

    // Hierarchy.
    View* superview() const { return superview_; }
    const std::vector<ViewPtr>& subviews() const { return subviews_; }
    void addSubview(ViewPtr view);
    void insertSubview(ViewPtr view, std::size_t index);
    void insertSubviewBelow(ViewPtr view, const View* sibling);
    void insertSubviewAbove(ViewPtr view, const View* sibling);
    void bringSubviewToFront(const View* view);
    void sendSubviewToBack(const View* view);
    void removeFromSuperview();
    bool isDescendantOf(const View* view) const;
    Window* window() const;
    // Depth-first: this view first, then subviews in order.
    View* viewWithTag(long tag);
    ViewPtr sharedViewWithTag(long tag);

    // Hooks.
    virtual void willMoveToSuperview(View* /*newSuperview*/) {}
    virtual void didMoveToSuperview() {}
    virtual void willMoveToWindow(Window* /*newWindow*/) {}
    virtual void didMoveToWindow() {}
    virtual void didAddSubview(View* /*subview*/) {}
    virtual void willRemoveSubview(View* /*subview*/) {}
    virtual void layoutSubviews() {}
    void setNeedsLayout();
    void layoutIfNeeded();
    bool needsLayout() const { return needsLayout_; }
    // Asks for the view's content to be painted again at the next frame (its frame, visibility,
    // colours, subviews and the setters of what a view shows ask by themselves); with a rect,
    // only that part of the bounds.
    void setNeedsDisplay();
    void setNeedsDisplayInRect(Rect rect);

    // Appearance.
    long tag() const { return tag_; }
    void setTag(long tag) { tag_ = tag; }
    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden);
    double alpha() const { return alpha_; }
    void setAlpha(double alpha);
    std::optional<Color> backgroundColor() const { return background_; }
    void setBackgroundColor(std::optional<Color> color);
    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double r);
    Color borderColor() const { return borderColor_; }
    void setBorderColor(Color c);
    double borderWidth() const { return borderWidth_; }
    void setBorderWidth(double w);
    bool clipsToBounds() const { return clips_; }
    void setClipsToBounds(bool clips);
    bool isUserInteractionEnabled() const { return interaction_; }
    void setUserInteractionEnabled(bool enabled) { interaction_ = enabled; }
    // The desktop's pointer rests over it and a click would act (a button, a row): drawn with a
    // light shade over it.
    bool isHovered() const { return hovered_; }
    void setHovered(bool hovered);
    // A tap here opens something (a picture that plays, an advert): the desktop's pointer shows
    // a hand over it, as over a button.
    bool opensOnClick() const { return opensOnClick_; }
    void setOpensOnClick(bool opens) { opensOnClick_ = opens; }
    unsigned autoresizingMask() const { return autoresizing_; }
    void setAutoresizingMask(unsigned mask) { autoresizing_ = mask; }
    bool autoresizesSubviews() const { return autoresizesSubviews_; }
    void setAutoresizesSubviews(bool v) { autoresizesSubviews_ = v; }
    ContentMode contentMode() const { return contentMode_; }
    void setContentMode(ContentMode m);
    bool isExclusiveTouch() const { return exclusiveTouch_; }
    void setExclusiveTouch(bool v) { exclusiveTouch_ = v; }

    // Ends editing in this view's subtree: the first responder inside it resigns. With force,
    // a responder that would refuse (a delegate answering "should end" with false) resigns
    // all the same. True when no first responder is left in the subtree.
    bool endEditing(bool force);

    // Called by the hit view for each gesture recogniser of its ancestors before that
    // recogniser begins; answering false makes it fail (controls keep their own taps).
    virtual bool gestureRecognizerShouldBegin(const GestureRecognizer& /*recognizer*/) const { return true; }
    // True for a view that keeps a drag begun on it (a control tracks its touch): the window
    // edge's back swipe leaves such a drag alone.
    virtual bool keepsDragsBegunOnIt() const { return false; }

    // Coordinates. A null `to`/`from` means the window.
    Point convertPoint(Point p, const View* to) const;
    Point convertPointFrom(Point p, const View* from) const;
    Rect convertRect(Rect r, const View* to) const;
    Rect convertRectFrom(Rect r, const View* from) const;

    // Hit testing by the phone's rules: hidden views, views with alpha below 0.01 and views
    // with user interaction off are skipped; subviews are asked front to back.
    virtual View* hitTest(Point p);
    virtual bool pointInside(Point p) const;

    // Gesture recognisers attached to this view.
    void addGestureRecognizer(std::shared_ptr<GestureRecognizer> g);
    void removeGestureRecognizer(const GestureRecognizer* g);
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return gestures_; }

    // Touches, in this view's coordinates (delivered by the window after hit testing). The
    // defaults hand them to the next responder, as the phone does.
    virtual void touchesBegan(Point p);
    virtual void touchesMoved(Point p);
    virtual void touchesEnded(Point p);
    virtual void touchesCancelled();

    // A key press the window offers this view (the first responder, or an overlay from the
    // front); true when the view took it.
    virtual bool keyPressed(const KeyPress& /*press*/) { return false; }
    // A right-click that no long press took, offered from the view under the pointer outwards
    // (a list's row that deletes by a sideways swipe shows its delete button); p in window
    // coordinates, true when taken.
    virtual bool secondaryClick(Point /*p*/) { return false; }

    // Drawing: content in bounds coordinates; background, border and corner radius are drawn
    // by the renderer before it.
    virtual void drawContent(QPainter& /*painter*/) const {}
    // Where drawContent may draw, in bounds coordinates (a picture filling beyond the bounds
    // draws outside them).
    virtual Rect contentExtent() const { return bounds_; }

    // Size that fits (default: current bounds size).
    virtual Size sizeThatFits(Size /*size*/) const { return bounds_.size; }
    void sizeToFit();

    // The controller whose root view this is (set by the controller). It is a Responder, so the
    // chain goes view -> its controller -> superview.
    ViewController* viewController() const;
    void setViewController(ViewOwner* owner) { owner_ = owner; }

    Responder* nextResponder() const override;
    void responderTouchesBegan(Point windowPoint) override;
    void responderTouchesMoved(Point windowPoint) override;
    void responderTouchesEnded(Point windowPoint) override;
    void responderTouchesCancelled() override;

    // Automation: text shown by this view (label text, current button title, field text),
    // placeholder and image name, empty when none.
    virtual std::string automationText() const { return {}; }
    virtual std::string automationPlaceholder() const { return {}; }
    virtual std::string automationImageName() const { return {}; }
    virtual bool automationSelected() const { return false; }
    virtual bool automationEnabled() const { return true; }
    // Drawn as pressed (a button under the finger, a touched row).
    virtual bool automationHighlighted() const { return false; }

  protected:
    // Called once by create(); subclasses build their subviews here (shared_from_this works).
    virtual void didCreate() {}
    void setWindowForTree(Window* window);

  private:
    void resizeSubviews(Size oldSize);
    void boundsSizeChanged(Size oldSize);
    void detachFromSuperview();
    void propagateWillMoveToWindow(Window* window);
    void propagateDidMoveToWindow();
    void setCenterRaw(Point center);
    void setBoundsRaw(Rect bounds);
    // What this view and its subviews paint (subviews cut at the bounds when it clips), in
    // bounds coordinates; and asking the window to paint it again.
    Rect paintedExtent() const;
    void invalidatePaintedExtent();

    Rect bounds_;
    Point center_;
    AffineTransform transform_;
    View* superview_ = nullptr;
    Window* window_ = nullptr;
    ViewOwner* owner_ = nullptr;
    std::vector<ViewPtr> subviews_;
    std::vector<std::shared_ptr<GestureRecognizer>> gestures_;
    long tag_ = 0;
    bool hidden_ = false;
    bool hovered_ = false;
    bool opensOnClick_ = false;
    double alpha_ = 1;
    std::optional<Color> background_;
    double cornerRadius_ = 0;
    Color borderColor_ = Color::black();
    double borderWidth_ = 0;
    bool clips_ = false;
    bool interaction_ = true;
    bool needsLayout_ = true;
    bool autoresizesSubviews_ = true;
    bool exclusiveTouch_ = false;
    unsigned autoresizing_ = AutoresizingNone;
    ContentMode contentMode_ = ContentMode::ScaleToFill;

    friend class Window;
};

}  // namespace ui
