/*
 * Keeps a single first responder in file-level state and passes events up the nextResponder chain
 * until a responder handles them or the chain ends. Taking over first asks the current holder to
 * resign, and the candidate can be read as incoming meanwhile. A forced resign uses the same path
 * with a flag raised around the call.
 */
#include "platform/ui/view/View.h"

namespace ui {

namespace {
// These pointers own nothing; the destructor clears them so that neither outlives its responder.
Responder* firstResponder = nullptr;
Responder* incoming = nullptr;
bool forcing = false;
}  // namespace

Responder::~Responder() {
    if (firstResponder == this) firstResponder = nullptr;
    if (incoming == this) incoming = nullptr;
}

void Responder::routerEvent(const std::string& name, const core::Value& userInfo) {
    if (Responder* next = nextResponder()) next->routerEvent(name, userInfo);
}

bool Responder::becomeFirstResponder() {
    if (firstResponder == this) return true;
    if (!canBecomeFirstResponder()) return false;
    if (Responder* old = firstResponder) {
        // Saved and put back, not just cleared, because resigning may lead to another
        // becomeFirstResponder inside this one.
        Responder* outer = incoming;
        incoming = this;
        bool resigned = old->resignFirstResponder();
        incoming = outer;
        // A refusal leaves the old responder in place.
        if (!resigned) return false;
    }
    firstResponder = this;
    return true;
}

bool Responder::resignFirstResponder() {
    if (firstResponder != this) return true;
    // Under force the responder is not asked.
    if (!forcing && !canResignFirstResponder()) return false;
    firstResponder = nullptr;
    return true;
}

bool Responder::isFirstResponder() const {
    return firstResponder == this;
}
Responder* Responder::currentFirstResponder() {
    return firstResponder;
}
Responder* Responder::incomingFirstResponder() {
    return incoming;
}
bool Responder::resigningByForce() {
    return forcing;
}

void Responder::responderTouchesBegan(Point windowPoint) {
    if (Responder* next = nextResponder()) next->responderTouchesBegan(windowPoint);
}
void Responder::responderTouchesMoved(Point windowPoint) {
    if (Responder* next = nextResponder()) next->responderTouchesMoved(windowPoint);
}
void Responder::responderTouchesEnded(Point windowPoint) {
    if (Responder* next = nextResponder()) next->responderTouchesEnded(windowPoint);
}
void Responder::responderTouchesCancelled() {
    if (Responder* next = nextResponder()) next->responderTouchesCancelled();
}

// endEditing(force) lives with the view, but the flag belongs here.
namespace detail {
struct ForcedResign {
    bool saved;
    ForcedResign() : saved(forcing) { forcing = true; }
    // Restoring the saved value keeps an outer forced resign in force after a nested one ends.
    ~ForcedResign() { forcing = saved; }
};
bool resignForced(Responder& responder) {
    ForcedResign scope;
    return responder.resignFirstResponder();
}
}  // namespace detail

}  // namespace ui
