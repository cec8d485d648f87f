/*
 * Records property changes made inside an animation block and computes the value to show at a
 * given moment from the scheduler's clock. animate puts its timing on a stack and runs the block;
 * record calls made meanwhile store start value, end value and timing in a track for the view.
 * presentation mixes these on demand without changing the view's properties. A scheduled callback
 * later prunes finished tracks and runs the completion. The state is shared and has no lock, so
 * the calls belong on one thread.
 */
#include "platform/ui/view/Animation.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "platform/core/Scheduler.h"
#include "platform/ui/view/View.h"

namespace ui {

namespace {

// The timing of one running block, in milliseconds; start already includes the delay.
struct Params {
    long long start;
    long long duration;
    AnimationCurve curve;
    unsigned options;
};

template <typename T>
struct Channel {
    bool active = false;
    T from{}, to{};
    long long start = 0, duration = 0;
    AnimationCurve curve = AnimationCurve::EaseInOut;
    long long end() const { return start + duration; }
};

struct Track {
    // Weak, so an animation does not keep its view alive and liveTrack can recognise the entry of
    // a dead one.
    std::weak_ptr<View> view;
    Channel<Point> center;
    Channel<Rect> bounds;
    Channel<double> alpha;
    Channel<AffineTransform> transform;
    // The latest end among the active channels, so a short fade does not end the track of a longer
    // move.
    long long end() const {
        return std::max({center.active ? center.end() : 0, bounds.active ? bounds.end() : 0,
                         alpha.active ? alpha.end() : 0, transform.active ? transform.end() : 0});
    }
};

struct State {
    // A stack because blocks can nest: a change takes the timing of the innermost block, at the
    // back.
    std::vector<Params> stack;
    std::map<const View*, Track> tracks;
    std::size_t inFlight = 0;
    bool enabled = true;
};

State& state() {
    static State s;
    return s;
}

AnimationCurve curveOf(unsigned options) {
    // Bits 16 and 17 of the options choose the curve: 2 << 16 gives EaseOut, and 0 falls to the
    // default.
    switch ((options >> 16) & 3) {
        case 1:
            return AnimationCurve::EaseIn;
        case 2:
            return AnimationCurve::EaseOut;
        case 3:
            return AnimationCurve::Linear;
        default:
            return AnimationCurve::EaseInOut;
    }
}

double progress(long long now, long long start, long long duration, AnimationCurve curve) {
    // During a delay progress stays 0, so the start value shows. The next test also keeps a zero
    // duration out of the division.
    if (now <= start) return 0;
    if (duration <= 0 || now >= start + duration) return 1;
    double t = double(now - start) / double(duration);
    // At t = 0.25 EaseIn gives 0.0625, EaseOut 0.4375, Linear 0.25 and the default 0.15625.
    switch (curve) {
        case AnimationCurve::EaseIn:
            return t * t;
        case AnimationCurve::EaseOut:
            return 1 - (1 - t) * (1 - t);
        case AnimationCurve::Linear:
            return t;
        default:
            return t * t * (3 - 2 * t);
    }
}

double mix(double a, double b, double t) {
    return a + (b - a) * t;
}
Point mix(Point a, Point b, double t) {
    return {mix(a.x, b.x, t), mix(a.y, b.y, t)};
}
Rect mix(const Rect& a, const Rect& b, double t) {
    return Rect(mix(a.x(), b.x(), t), mix(a.y(), b.y(), t), mix(a.width(), b.width(), t),
                mix(a.height(), b.height(), t));
}
AffineTransform mix(const AffineTransform& a, const AffineTransform& b, double t) {
    return {mix(a.a, b.a, t), mix(a.b, b.b, t),   mix(a.c, b.c, t),
            mix(a.d, b.d, t), mix(a.tx, b.tx, t), mix(a.ty, b.ty, t)};
}

template <typename T>
T valueOf(const Channel<T>& c, const T& model, long long now) {
    // Once over, the view's own value is returned rather than c.to, so a later change made without
    // animation shows.
    if (!c.active || now >= c.end()) return model;
    return mix(c.from, c.to, progress(now, c.start, c.duration, c.curve));
}

// The pointer is good until the entry is erased, here or in prune; adding other tracks does not
// move it.
Track* liveTrack(const View& view) {
    auto& tracks = state().tracks;
    auto it = tracks.find(&view);
    if (it == tracks.end()) return nullptr;
    // A new view at the address of a dead one must not inherit its track.
    if (it->second.view.lock().get() != &view) {
        tracks.erase(it);
        return nullptr;
    }
    return &it->second;
}

template <typename T>
void record(View& view, Channel<T> Track::*member, const T& from, const T& to, const T& shown) {
    auto& s = state();
    // Needs a running block, since back() on an empty stack is undefined: record only while
    // recording() is true.
    const Params& p = s.stack.back();
    Track* track = liveTrack(view);
    if (!track) {
        track = &s.tracks[&view];
        // The view must be owned by a shared_ptr; otherwise this stays empty and liveTrack drops
        // the track at the next lookup.
        track->view = view.weak_from_this();
    }
    // Only this property's channel is replaced, so a fade keeps its own timing while a later block
    // moves the view.
    Channel<T>& c = track->*member;
    // With the option, a fade to 1 that interrupts a fade-out showing 0.4 starts at 0.4; without
    // it, at the from value passed in.
    c.from = (p.options & AnimationOptionBeginFromCurrentState) ? shown : from;
    c.to = to;
    c.start = p.start;
    c.duration = p.duration;
    c.curve = p.curve;
    c.active = true;
}

void prune(long long now) {
    std::erase_if(state().tracks,
                  [&](auto& entry) { return entry.second.view.expired() || entry.second.end() <= now; });
}

}  // namespace

void animate(double duration, std::function<void()> animations, std::function<void(bool)> completion) {
    animate(duration, 0, AnimationOptionNone, std::move(animations), std::move(completion));
}

void animate(double duration, double delay, unsigned options, std::function<void()> animations,
             std::function<void(bool)> completion) {
    auto& s = state();
    // Nothing is pushed, so this block adds no timing of its own, and the completion runs before
    // animate returns.
    if (!s.enabled) {
        if (animations) animations();
        if (completion) completion(true);
        return;
    }
    long long now = core::Scheduler::nowMillis();
    long long delayMs = std::max(0LL, std::llround(delay * 1000));
    long long durationMs = std::max(0LL, std::llround(duration * 1000));
    // With delay 0.1 and duration 0.3, start is now + 100 and the callback below comes after 400
    // ms, even if the block changes nothing.
    s.stack.push_back({now + delayMs, durationMs, curveOf(options), options});
    if (animations) animations();
    s.stack.pop_back();
    ++s.inFlight;
    core::Scheduler::after(std::chrono::milliseconds(delayMs + durationMs),
                           [completion = std::move(completion)] {
                               auto& st = state();
                               --st.inFlight;
                               // Finished tracks go before the completion runs. It gets true even
                               // when a later animation has replaced this one, so callers that
                               // care compare a number of their own.
                               prune(core::Scheduler::nowMillis());
                               if (completion) completion(true);
                           });
}

std::size_t Animator::inFlight() {
    return state().inFlight;
}
void Animator::setAnimationsEnabled(bool enabled) {
    state().enabled = enabled;
}
bool Animator::animationsEnabled() {
    return state().enabled;
}
bool Animator::recording() {
    return !state().stack.empty();
}

Presentation Animator::presentation(const View& view) {
    Presentation p{view.center(), view.bounds(), view.alpha(), view.transform()};
    Track* track = liveTrack(view);
    if (!track) return p;
    long long now = core::Scheduler::nowMillis();
    p.center = valueOf(track->center, p.center, now);
    p.bounds = valueOf(track->bounds, p.bounds, now);
    p.alpha = valueOf(track->alpha, p.alpha, now);
    p.transform = valueOf(track->transform, p.transform, now);
    return p;
}

bool Animator::isAnimating(const View& view) {
    Track* track = liveTrack(view);
    // A view still waiting out its delay counts as animating.
    return track && core::Scheduler::nowMillis() < track->end();
}

void Animator::recordCenter(View& view, Point from, Point to) {
    // The shown value is computed before record overwrites the channel it comes from.
    record(view, &Track::center, from, to, presentation(view).center);
}
void Animator::recordBounds(View& view, Rect from, Rect to) {
    record(view, &Track::bounds, from, to, presentation(view).bounds);
}
void Animator::recordAlpha(View& view, double from, double to) {
    record(view, &Track::alpha, from, to, presentation(view).alpha);
}
void Animator::recordTransform(View& view, const AffineTransform& from, const AffineTransform& to) {
    record(view, &Track::transform, from, to, presentation(view).transform);
}

}  // namespace ui
