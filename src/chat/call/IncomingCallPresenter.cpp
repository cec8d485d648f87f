/*
 * Listens to the call service and, for each incoming call reported, presents a call screen from
 * the key window's root controller. The caller of start() keeps the returned presenter for as long
 * as calls are to be shown.
 */
#include "src/chat/call/IncomingCallPresenter.h"

#include "platform/chat/CallService.h"
#include "platform/ui/view/Window.h"
#include "src/chat/call/CallSessionViewController.h"

std::shared_ptr<IncomingCallPresenter> IncomingCallPresenter::start() {
    auto presenter = std::make_shared<IncomingCallPresenter>();
    if (auto* service = chat::CallService::current()) service->addObserver(presenter);
    return presenter;
}

void IncomingCallPresenter::didReceiveCall(const chat::CallSession& session) {
    ui::Window* window = ui::Window::keyWindow();
    ui::ViewController* root = window ? window->rootViewController() : nullptr;
    // Without a key window or a root controller the report is dropped and no screen opens.
    if (!root) return;
    // Presenting from the root stacks the screen above anything already presented.
    root->presentViewController(CallSessionViewController::initCallInWithSession(session), true);
}
