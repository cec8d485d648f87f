/*
 * Keeps one process-wide handler, replaced by each set; a request calls it at once, or does
 * nothing while it is empty.
 */
#include "platform/ui/view/WindowActivation.h"

namespace ui {

namespace {

std::function<void()>& activationHandler() {
    static std::function<void()> handler;
    return handler;
}

}  // namespace

void setWindowActivationHandler(std::function<void()> handler) {
    activationHandler() = std::move(handler);
}

void requestWindowActivation() {
    if (const auto& handler = activationHandler()) handler();
}

}  // namespace ui
