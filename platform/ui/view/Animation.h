#pragma once

#include <cstddef>
#include <functional>
#include <optional>

#include "platform/ui/base/Geometry.h"

namespace ui {

class View;

enum class AnimationCurve { EaseInOut, EaseIn, EaseOut, Linear };

// Options of an animation, combinable.
enum AnimationOption : unsigned {
    AnimationOptionNone = 0,
    AnimationOptionAllowUserInteraction = 1 << 1,
    AnimationOptionBeginFromCurrentState = 1 << 2,
    AnimationOptionCurveEaseInOut = 0 << 16,
    AnimationOptionCurveEaseIn = 1 << 16,
    AnimationOptionCurveEaseOut = 2 << 16,
    AnimationOptionCurveLinear = 3 << 16,
};

// The block sets the final values at once (the model is the end state, as on the phone); the
// completion runs on the scheduler after delay + duration with finished = true. Renderers may
// show the in-between values through Animator::presentation.
void animate(double duration, std::function<void()> animations,
             std::function<void(bool finished)> completion = {});
void animate(double duration, double delay, unsigned options, std::function<void()> animations,
             std::function<void(bool finished)> completion = {});

// What the renderer shows of a view while it animates.
struct Presentation {
    Point center;
    Rect bounds;
    double alpha = 1;
    AffineTransform transform;
};

class Animator {
  public:
    // Animations whose completion has not run yet (the automation driver waits for 0).
    static std::size_t inFlight();
    // Off: animate() runs the block and the completion at once.
    static void setAnimationsEnabled(bool enabled);
    static bool animationsEnabled();

    // The values to draw for a view now: interpolated while one of its properties animates.
    static Presentation presentation(const View& view);
    static bool isAnimating(const View& view);

    // Called by the view's setters: inside an animation block the change is recorded.
    static bool recording();
    static void recordCenter(View& view, Point from, Point to);
    static void recordBounds(View& view, Rect from, Rect to);
    static void recordAlpha(View& view, double from, double to);
    static void recordTransform(View& view, const AffineTransform& from, const AffineTransform& to);
};

}  // namespace ui
