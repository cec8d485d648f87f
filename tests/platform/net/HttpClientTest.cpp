/*
 * Sends requests through the HTTP client to a loopback server and checks what their callbacks
 * report about statuses, time-outs, size limits, redirects, cookies and queueing. A test first
 * tells the server what to answer, by the acttype field of the form or by path, and then sends.
 * The callbacks fill in a shared Outcome while waitFor runs the event loop, so outcomes are read
 * after a wait. Where a second callback would be wrong, the loop is spun on after the first one.
 * The last test uses the process-wide client in place of the fixture's own.
 */
#include <gtest/gtest.h>

#include <QTcpServer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

#include "platform/core/Json.h"
#include "tests/platform/net/NetTestFixture.h"

using net::FailureKind;
using net::FormRequest;
using testsupport::RecordedRequest;
using testsupport::Reply;

namespace {

class HttpClientTest : public NetTest {
  protected:
    // The acttype value is what server.answer() looks replies up by, so it must match the name
    // given there. The request comes back unsent, so a test can still set limits or fields on it.
    std::shared_ptr<FormRequest> form(const std::string& acttype, const std::string& path = "/api") {
        auto request = FormRequest::create(url(path));
        request->setPostValue("acttype", acttype);
        return request;
    }
};

// A port that was free a moment ago and has no listener now.
int unusedPort() {
    QTcpServer probe;
    // Port 0 lets the system pick a free port; closing the probe leaves that number without a
    // listener, so connecting to it is refused.
    probe.listen(QHostAddress::LocalHost, 0);
    const int port = probe.serverPort();
    probe.close();
    return port;
}

TEST_F(HttpClientTest, AnHttpErrorStatusIsAReplyWithItsBody) {
    server.answer("broken", Reply::httpStatus(500, "<html>oops</html>"));
    auto outcome = send(form("broken"));
    ASSERT_TRUE(waitFor(outcome));
    // waitFor returns at the first callback; this extra time would let a second one show up in the
    // counts.
    testsupport::spinEventLoop(50);
    EXPECT_EQ(outcome->completions, 1);
    EXPECT_EQ(outcome->failures, 0);
    EXPECT_EQ(outcome->status, 500);
    EXPECT_EQ(outcome->body, "<html>oops</html>");
}

TEST_F(HttpClientTest, ARefusedConnectionIsAConnectionError) {
    auto request = FormRequest::create("http://127.0.0.1:" + std::to_string(unusedPort()) + "/api");
    auto outcome = send(request);
    ASSERT_TRUE(waitFor(outcome));
    EXPECT_EQ(outcome->completions, 0);
    EXPECT_EQ(outcome->failures, 1);
    EXPECT_EQ(outcome->failure.kind, FailureKind::ConnectionError);
}

// An address from a reply that names a local file, data or a resource fails at once: the
// network layer would read those too.
TEST_F(HttpClientTest, OnlyWebAddressesAreFetched) {
    for (const std::string address : {"file:///etc/passwd", "FILE:///dev/zero", "data:text/plain,secret",
                                      "qrc:/images/x.png", "/etc/passwd"}) {
        SCOPED_TRACE(address);
        auto fetched = std::make_shared<Outcome>();
        // The fixture's get() would put the server's base URL in front, so the client is called
        // directly with the bare address.
        client->get(
            address, 5, [fetched](int, const net::ReplyBody&) { ++fetched->completions; },
            [fetched](const net::Failure& failure) {
                ++fetched->failures;
                fetched->failure = failure;
            });
        // The same address also goes in as a form, because both ways in must refuse it with the
        // same description.
        auto posted = send(FormRequest::create(address));
        ASSERT_TRUE(waitFor(fetched, 30000));
        ASSERT_TRUE(waitFor(posted, 30000));
        for (const auto& outcome : {fetched, posted}) {
            EXPECT_EQ(outcome->completions, 0);
            EXPECT_EQ(outcome->failure.kind, FailureKind::ConnectionError);
            EXPECT_EQ(outcome->failure.description, "not a web address: " + address);
        }
    }
}

TEST_F(HttpClientTest, AConnectionClosedWithoutAnswerIsAConnectionError) {
    // Here a listener exists, unlike in the refused case, yet both end as the same kind of
    // failure.
    server.answer("drop", Reply::closed());
    auto outcome = send(form("drop"));
    ASSERT_TRUE(waitFor(outcome));
    EXPECT_EQ(outcome->completions, 0);
    EXPECT_EQ(outcome->failure.kind, FailureKind::ConnectionError);
}

TEST_F(HttpClientTest, ASilentServerTimesOutExactlyOnce) {
    // The time-out falls at 100 ms and the reply at 600 ms. The 800 ms spin after the failure runs
    // past that moment, so a completion on top of the failure would be counted.
    server.answer("slow", Reply::delayed(600, Reply::json("{}")));
    auto request = form("slow");
    request->setTimeoutSeconds(0.1);
    auto outcome = send(request);
    ASSERT_TRUE(waitFor(outcome));
    // Let the late reply arrive, had the connection stayed open.
    testsupport::spinEventLoop(800);
    EXPECT_EQ(outcome->failures, 1);
    EXPECT_EQ(outcome->completions, 0);
    EXPECT_EQ(outcome->failure.kind, FailureKind::TimedOut);
    EXPECT_EQ(client->inFlight(), 0);
}

TEST_F(HttpClientTest, TheTestingCapShortensLongTimeouts) {
    // The cap has to win over both the form's 25 s and the get's 30 s. Without it the replies, due
    // after 3 s, would arrive as completions and no failure would be recorded.
    client->setTimeoutCapForTesting(0.1);
    server.setDefault(Reply::delayed(3000, Reply::json("{}")));
    auto request = form("slow");
    request->setTimeoutSeconds(25);
    auto posted = send(request);
    auto fetched = get("/image.png", 30);
    ASSERT_TRUE(waitFor(posted));
    ASSERT_TRUE(waitFor(fetched));
    EXPECT_EQ(posted->failure.kind, FailureKind::TimedOut);
    EXPECT_EQ(fetched->failures, 1);
    EXPECT_EQ(fetched->failure.kind, FailureKind::TimedOut);
}

TEST_F(HttpClientTest, RunsAtMostFourAtOnceAndStartsTheRestInOrder) {
    // Handler calls overlap, so both counters are atomic.
    std::atomic<int> concurrent{0}, peak{0};
    server.setHandler([&](const RecordedRequest&) -> std::optional<Reply> {
        const int now = ++concurrent;
        int seen = peak.load();
        // Raises peak to now unless it is already as high. A failed exchange reloads seen with the
        // current peak, so the loop ends once another call has stored a larger value.
        while (now > seen && !peak.compare_exchange_weak(seen, now)) {
        }
        // Hold on until a fifth request shows up or it is clear that none will.
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
        // With four requests allowed, the first four wait here for up to 500 ms and so overlap. A
        // fifth running beside them would bring concurrent to 5, and peak would keep that for the
        // check below.
        while (concurrent.load() < 5 && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        --concurrent;
        return Reply::json("{}");
    });
    std::vector<std::shared_ptr<Outcome>> outcomes;
    for (int i = 0; i < 5; ++i) outcomes.push_back(send(form("n" + std::to_string(i))));
    // The event loop has not run since the sends, so these counts show that enqueue itself starts
    // four requests and holds back the fifth.
    EXPECT_EQ(client->running(), 4);
    EXPECT_EQ(client->queued(), 1);
    ASSERT_TRUE(testsupport::waitUntil([&] {
        return std::all_of(outcomes.begin(), outcomes.end(), [](auto& o) { return o->calls() > 0; });
    }));
    EXPECT_EQ(peak.load(), 4);
    for (const auto& o : outcomes) EXPECT_EQ(o->completions, 1);
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 5u);
    // The first four run side by side and may arrive in any order; only the queued one is sure to
    // be last.
    EXPECT_EQ(requests.back().acttype(), "n4");
    EXPECT_EQ(client->inFlight(), 0);
}

TEST_F(HttpClientTest, CookiesSetByTheServerAreSentBack) {
    server.answer("login", Reply::json("{}").withHeader("Set-Cookie", "sid=abc123; Path=/"));
    server.answer("next", Reply::json("{}"));
    auto first = send(form("login"));
    ASSERT_TRUE(waitFor(first));
    // Sent only once the first reply is in, since the cookie from its Set-Cookie header must be
    // stored before this request goes out.
    auto second = send(form("next"));
    ASSERT_TRUE(waitFor(second));
    // The login request went out before any cookie was set; a missing header reads as an empty
    // string.
    EXPECT_EQ(server.requests().front().header("Cookie"), "");
    EXPECT_NE(server.lastRequest().header("Cookie").find("sid=abc123"), std::string::npos);
}

TEST_F(HttpClientTest, RedirectsAreFollowed) {
    server.answerPath("/old", Reply::redirect("/new"));
    server.answerPath("/new", Reply::raw("moved here", "text/plain"));
    auto outcome = get("/old");
    ASSERT_TRUE(waitFor(outcome));
    // Status and body are those of the final reply; the redirect itself is not reported.
    EXPECT_EQ(outcome->status, 200);
    EXPECT_EQ(outcome->body, "moved here");
    EXPECT_EQ(server.lastRequest().path, "/new");
}

// A reply that keeps trickling never trips the silence time-out; the total limit ends it.
TEST_F(HttpClientTest, ADrippingReplyEndsAtTheTotalLimit) {
    server.answer("drip", Reply::dripped(std::string(200, 'x'), 50));
    auto request = form("drip");
    // The silence limit of 5 s is longer than the 4 s wait below, so a time-out seen within that
    // wait has to come from the 0.5 s total limit.
    request->setTimeoutSeconds(5);
    request->setTotalTimeoutSeconds(0.5);
    auto outcome = send(request);
    ASSERT_TRUE(waitFor(outcome, 4000)) << "the reply was still dripping";
    EXPECT_EQ(outcome->failures, 1);
    EXPECT_EQ(outcome->failure.kind, FailureKind::TimedOut);
    EXPECT_EQ(client->inFlight(), 0);
}

// Each kind of request has a limit on its reply's size, whether the reply announces its
// length or not; a reply within the limit arrives whole.
TEST_F(HttpClientTest, RepliesBeyondTheirSizeLimitFail) {
    const std::string big(64 * 1024, 'x');
    server.answer("announced", Reply::json(big));
    // Goes out piece by piece, so the client can find out only while reading that 3000 bytes
    // exceed the limit of 1000.
    server.answer("chunked", Reply::dripped(std::string(3000, 'y'), 1, 100));
    // Exactly as long as the limit set below, so the limit itself is still allowed: 1000 bytes
    // pass.
    server.answer("within", Reply::json(std::string(1000, 'z')));
    server.answerPath("/image.png", Reply::raw(big, "image/png"));
    struct Case {
        const char* acttype;
        bool fails;
    };
    for (const Case& c : {Case{"announced", true}, Case{"chunked", true}, Case{"within", false}}) {
        SCOPED_TRACE(c.acttype);
        auto request = form(c.acttype);
        request->setMaxReplyBytes(1000);
        auto outcome = send(request);
        ASSERT_TRUE(waitFor(outcome));
        EXPECT_EQ(outcome->failures, c.fails ? 1 : 0);
        EXPECT_EQ(outcome->completions, c.fails ? 0 : 1);
        if (!c.fails) {
            EXPECT_EQ(outcome->body.size(), 1000u);
        }
    }
    auto image = std::make_shared<Outcome>();
    // A get has no request object to configure, so its limits travel with the call. The image's
    // 65536 bytes are far over the 1000 allowed.
    client->get(
        url("/image.png"), 5, [image](int, const net::ReplyBody&) { ++image->completions; },
        [image](const net::Failure&) { ++image->failures; }, net::HttpClient::Limits{10, 1000});
    ASSERT_TRUE(waitFor(image));
    EXPECT_EQ(image->failures, 1);
}

// A form (a password among its fields) goes only where it was sent: a redirect to another
// origin fails the request before anything reaches that origin, whatever the status; within
// the origin the redirect is followed.
TEST_F(HttpClientTest, RedirectsNeverCarryAFormToAnotherOrigin) {
    // A second server on the same host listens on another port, and that alone makes it another
    // origin.
    testsupport::LoopbackServer elsewhere;
    elsewhere.setDefault(Reply::json(R"({"code":"200"})"));
    // Clients commonly turn a POST into a GET after 301, 302 or 303 and repeat it with its body
    // after 307 or 308. The request has to fail in either case.
    for (int status : {301, 302, 303, 307, 308}) {
        SCOPED_TRACE(status);
        server.answer("login", Reply::redirect(elsewhere.baseUrl() + "/api", status));
        auto request = form("login");
        request->setPostValue("password", "secret01");
        auto outcome = send(request);
        ASSERT_TRUE(waitFor(outcome));
        EXPECT_EQ(outcome->completions, 0);
        EXPECT_EQ(outcome->failures, 1);
    }
    // Gives a stray request time to reach the other server before its count is read.
    testsupport::spinEventLoop(50);
    EXPECT_EQ(elsewhere.requestCount(), 0u);

    // 307 keeps the method and the body, so the password must turn up again at /api2.
    server.answer("moved", Reply::redirect("/api2", 307));
    server.answerPath("/api2", Reply::json(R"({"code":"200"})"));
    auto request = form("moved");
    request->setPostValue("password", "secret01");
    auto outcome = send(request);
    ASSERT_TRUE(waitFor(outcome));
    EXPECT_EQ(outcome->body, R"({"code":"200"})");
    EXPECT_EQ(server.lastRequest().path, "/api2");
    EXPECT_EQ(server.lastRequest().field("password"), "secret01");
}

TEST_F(HttpClientTest, KeepAliveDecidesTheConnectionHeader) {
    for (bool keepAlive : {false, true}) {
        auto request = form("k");
        request->setKeepAlive(keepAlive);
        auto outcome = send(request);
        ASSERT_TRUE(waitFor(outcome));
        const std::string connection = server.lastRequest().header("Connection");
        // The header must be "close" exactly when keep-alive is off; with it on, any other value
        // will do.
        EXPECT_EQ(connection == "close", !keepAlive) << connection;
    }
}

TEST_F(HttpClientTest, CallbacksRunOnTheMainThreadWhenEnqueuedFromAnother) {
    server.answer("bg", Reply::json(R"({"ok":1})"));
    auto request = form("bg");
    auto outcome = std::make_shared<Outcome>();
    // send() would enqueue on this thread, so recording and enqueueing are done separately here.
    recordInto(outcome, *request);
    // The thread is joined before the loop runs, so the locals it captures by reference outlive it
    // and the callbacks need another thread to run on.
    std::thread([&] { client->enqueue(request); }).join();
    ASSERT_TRUE(waitFor(outcome));
    EXPECT_FALSE(outcome->offMainThread);
    EXPECT_EQ(outcome->body, R"({"ok":1})");
}

// A body read as it arrives comes whole, with room after it for the JSON reader to parse it
// where it lies; one after another on the same thread, whatever the length of the one before
// (whose storage a later reply reads over), in one piece or dripped in small reads.
TEST_F(HttpClientTest, BodiesComeWholeWithRoomToBeParsedInPlace) {
    // Builds a JSON array of quoted numbers: list(3) gives ["0","1","2"], and list(40000) is
    // 308891 bytes long.
    auto list = [](int count) {
        std::string text = "[";
        for (int i = 0; i < count; ++i) text += (i ? ",\"" : "\"") + std::to_string(i) + "\"";
        return text + "]";
    };
    // Keep the order of the rows: short and empty bodies follow longer ones, so bytes left over
    // from the one before would show up in the comparison.
    const struct {
        const char* what;
        std::string body;
        bool dripped;
    } cases[] = {
        {"a large body", list(40000), false},
        {"an empty body", "", false},
        {"a page of rows", list(2000), false},
        {"a short body after a longer one", R"({"code":"200"})", false},
        {"a longer one after it", list(3000), false},
        {"a body dripped in small reads", list(300), true},
        {"an empty body again", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        server.answer("body", c.body.empty() ? Reply::empty()
                              : c.dripped    ? Reply::dripped(c.body, 1, 97)
                                             : Reply::json(c.body));
        auto request = form("body");
        // An optional tells "not called yet" from "called with an empty body"; waiting for a
        // non-empty string would never end in the empty cases.
        std::optional<std::string> body;
        std::size_t room = 0;
        request->onCompletion([&](int, const net::ReplyBody& b) {
            body = b.text();
            // Measured on the reply's own text, because a copied string need not keep the spare
            // capacity.
            room = b.text().capacity() - b.size();
        });
        client->enqueue(request);
        ASSERT_TRUE(testsupport::waitUntil([&] { return body.has_value(); }));
        EXPECT_EQ(*body, c.body);
        // An empty body leaves nothing to parse, so no room is asked for.
        if (!c.body.empty()) {
            EXPECT_GE(room, core::json::parsePadding());
        }
    }
}

TEST_F(HttpClientTest, TheRequestStaysAliveUntilItsHandlerRanAndThenIsReleased) {
    server.answer("live", Reply::delayed(50, Reply::json("{}")));
    std::weak_ptr<FormRequest> weak;
    auto outcome = std::make_shared<Outcome>();
    {
        // The test's own pointer ends with this block. After that only the client and the
        // handler's capture can keep the request alive.
        auto request = form("live");
        weak = request;
        // A handler that holds its own request, as a screen's block often does.
        request->onCompletion([outcome, request](int, const net::ReplyBody&) { ++outcome->completions; });
        client->enqueue(request);
    }
    EXPECT_FALSE(weak.expired());
    ASSERT_TRUE(waitFor(outcome));
    // The callback is still running when the outcome is counted; the loop needs a little more time
    // to let go of the request.
    testsupport::spinEventLoop(20);
    EXPECT_TRUE(weak.expired());
}

}  // namespace

namespace {

// Works without the fixture because startAsynchronous() takes no client and uses the shared one.
TEST(SharedHttpClient, StartAsynchronousRunsOnTheSharedQueue) {
    testsupport::LoopbackServer server;
    server.answer("ping", Reply::json(R"({"code":"200"})"));
    auto request = FormRequest::create(server.baseUrl() + "/api");
    request->setPostValue("acttype", "ping");
    std::string body;
    request->onCompletion([&](int, const net::ReplyBody& b) { body = b.text(); });
    request->startAsynchronous();
    // The expected body is not empty, so a non-empty string is enough to show that the callback
    // ran.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !body.empty(); }));
    EXPECT_EQ(body, R"({"code":"200"})");
    EXPECT_EQ(net::HttpClient::shared().inFlight(), 0);
}

}  // namespace
