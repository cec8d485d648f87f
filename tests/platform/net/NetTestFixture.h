/*
 * Gives network tests a loopback server, a client of their own and helpers that turn callbacks
 * into an Outcome to inspect. send() and get() start a request and return at once with an Outcome
 * whose fields change only as callbacks run; waitFor() then runs the event loop until the first of
 * them. The Outcome is shared between the test and the callbacks, so a callback that comes late
 * still writes to live memory.
 */
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>
#include <memory>
#include <string>

#include "platform/net/FormRequest.h"
#include "platform/net/HttpClient.h"
#include "tests/support/EventLoop.h"
#include "tests/support/LoopbackServer.h"

// What came back for one request: every callback is counted, so "exactly one" can be checked.
struct Outcome {
    int completions = 0;
    int failures = 0;
    int status = 0;
    std::string body;
    // Starts out as a connection error, so the kind means something only once failures is above
    // zero.
    net::Failure failure{net::FailureKind::ConnectionError, ""};
    bool offMainThread = false;
    int calls() const { return completions + failures; }
};

// A client of its own per test (cookies and the queue don't leak between tests) and a server.
class NetTest : public ::testing::Test {
  protected:
    // Declared before the client and therefore destroyed after it: the server outlives the
    // client's connections.
    testsupport::LoopbackServer server;
    std::unique_ptr<net::HttpClient> client = std::make_unique<net::HttpClient>();

    std::string url(const std::string& path = "/api") const { return server.baseUrl() + path; }

    static void recordInto(const std::shared_ptr<Outcome>& outcome, net::FormRequest& request) {
        request.onCompletion([outcome](int status, const net::ReplyBody& body) {
            ++outcome->completions;
            outcome->status = status;
            outcome->body = body.text();
            // Or-ing keeps the flag set once any callback has run on another thread.
            outcome->offMainThread |= QThread::currentThread() != qApp->thread();
        });
        request.onFailure([outcome](const net::Failure& failure) {
            ++outcome->failures;
            outcome->failure = failure;
            outcome->offMainThread |= QThread::currentThread() != qApp->thread();
        });
    }

    std::shared_ptr<Outcome> send(const std::shared_ptr<net::FormRequest>& request) {
        auto outcome = std::make_shared<Outcome>();
        recordInto(outcome, *request);
        client->enqueue(request);
        return outcome;
    }

    // Counts like recordInto but leaves offMainThread untouched, so that flag tells nothing about
    // a get.
    std::shared_ptr<Outcome> get(const std::string& path, double timeoutSeconds = 5) {
        auto outcome = std::make_shared<Outcome>();
        client->get(
            url(path), timeoutSeconds,
            [outcome](int status, const net::ReplyBody& body) {
                ++outcome->completions;
                outcome->status = status;
                outcome->body = body.text();
            },
            [outcome](const net::Failure& failure) {
                ++outcome->failures;
                outcome->failure = failure;
            });
        return outcome;
    }

    // Returns at the first callback of either kind, or false when the time is up; callers that
    // expect exactly one must spin the loop further.
    static bool waitFor(const std::shared_ptr<Outcome>& outcome, int timeoutMs = testsupport::kWaitLimitMs) {
        return testsupport::waitUntil([&] { return outcome->calls() > 0; }, timeoutMs);
    }
};
