// The XMPP client against scripted servers: the login paths a real server rarely takes and
// the replies a broken or hostile one may send.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "platform/chat/XmppChatService.h"
#include "platform/chat/XmppClient.h"
#include "platform/core/AppHome.h"
#include "tests/platform/chat/ChatTestHelpers.h"
#include "tests/platform/chat/ScriptedXmppServer.h"
#include "tests/support/EventLoop.h"

namespace {

using chat::ChatError;
using chattest::ScriptedXmppServer;
using Step = ScriptedXmppServer::Step;

// Runs the chat client over a loopback connection against a server that follows a script. A script
// is a list of steps, each with the text to wait for, the reply to send and sometimes a delay in
// milliseconds, so the order of the steps is also the order in which the client has to speak. The
// login tests go through the fixture, which sets up a chat service and waits for the outcome. The
// last three drive XmppClient directly, with handlers that set local variables while waitUntil
// runs the event loop.
const std::string kHeader = ScriptedXmppServer::kStreamHeader;
// Offers the password in the clear and no encryption, so the client must either send it that way
// or give up.
const std::string kPlainOnly =
    "<stream:features><mechanisms xmlns='urn:ietf:params:xml:ns:xmpp-sasl'><mechanism>PLAIN</mechanism>"
    "</mechanisms></stream:features>";
// What the server offers once the login is through: binding and nothing else, so no stream
// management in the tests that use it.
const std::string kBindFeatures =
    "<stream:features><bind xmlns='urn:ietf:params:xml:ns:xmpp-bind'/></stream:features>";

// A login with the password in the clear and the binding of zel1@localhost/parents, the server
// offering these features after it; then the steps given.
std::vector<Step> plainLogin(const std::string& features, std::vector<Step> then = {}) {
    // The stream opening is awaited twice because XMPP starts a new stream after a successful
    // authentication. The binding is the client's first request and has the id q1, which the reply
    // must repeat; later requests in these tests are q2 and q3.
    std::vector<Step> script = {
        {"<stream:stream", kHeader + kPlainOnly},
        {"</auth>", "<success xmlns='urn:ietf:params:xml:ns:xmpp-sasl'/>"},
        {"<stream:stream", kHeader + features},
        {"</iq>",
         "<iq type='result' id='q1'><bind xmlns='urn:ietf:params:xml:ns:xmpp-bind'>"
         "<jid>zel1@localhost/parents</jid></bind></iq>"},
    };
    // The extra steps come after the binding, so they start to count once the session is ready.
    script.insert(script.end(), then.begin(), then.end());
    return script;
}

// Scripted servers speak plain text, and these tests allow the password in the clear.
chat::ChatServerConfig plainConfig(const ScriptedXmppServer& server, bool allowPlain = true) {
    chat::ChatServerConfig config;
    config.host = "127.0.0.1";
    config.port = server.port();
    config.domain = "localhost";
    // Encryption is used if the server offers it. Most scripts do not, and so stay readable; the
    // test of STARTTLS does.
    config.tls = chat::ChatServerConfig::Tls::WhenOffered;
    // A parameter, so that one test can forbid what the others need.
    config.allowPlainWithoutTls = allowPlain;
    return config;
}

// Gives each test its own home directory and keeps the service of the latest login, so that a test
// can question it afterwards.
class XmppProtocolTest : public testing::Test {
  protected:
    void SetUp() override {
        // A failed assertion in SetUp keeps the test body from running, so nothing runs with the
        // home directory left unset.
        ASSERT_TRUE(home_.isValid());
        core::AppHome::setRoot(home_.path().toStdString());
    }

    // The time-out is what a server that says nothing more is given; one that answers, however
    // slowly a busy machine reads it, gets an answer long before.
    chattest::LoginOutcome loginAgainst(const ScriptedXmppServer& server,
                                        std::chrono::milliseconds timeout = std::chrono::seconds(10),
                                        bool allowPlain = true) {
        chat::ChatServerConfig config = plainConfig(server, allowPlain);
        // Set on the configuration before registerApp receives it.
        config.connectTimeout = timeout;
        // A test that logs in several times gets a new service each time, so no state of an
        // earlier login carries over.
        service_ = std::make_unique<chat::XmppChatService>();
        // registerApp returns an error if there is one, so false means it went well.
        EXPECT_FALSE(service_->registerApp("parents#parentsapp", "pstore", config));
        // The space in the password shows that it is sent as it is.
        return chattest::loginAndWait(*service_, "zel1", "pass word");
    }

    // Declared before the service, so it is destroyed after it: the directory is still there while
    // the service shuts down.
    QTemporaryDir home_;
    std::unique_ptr<chat::XmppChatService> service_;
};

TEST_F(XmppProtocolTest, PlainLoginToALoopbackServerWithoutEncryption) {
    ScriptedXmppServer server(plainLogin(kBindFeatures));
    auto outcome = loginAgainst(server);
    // finished tells an answer from a wait that ran out. Without this check, a login that never
    // ended would have no error and look like a success.
    ASSERT_TRUE(outcome.finished);
    ASSERT_FALSE(outcome.error) << outcome.error->description;
    // The address is the one the server bound, which may have another resource than the client
    // would expect.
    EXPECT_EQ(outcome.info.get("jid").str(), "zel1@localhost/parents");
    // Cuts the base64 text out of the recorded traffic: the searched text is 18 characters long,
    // and what follows it runs up to the next tag.
    auto credentials = QByteArray::fromBase64(
        server.received().mid(server.received().indexOf("mechanism='PLAIN'>") + 18).split('<').front());
    // PLAIN sends an empty authorization identity, the user and the password, separated by zero
    // bytes. The length is given because a C string would end at the first of them: 1 + 4 + 1 + 9
    // = 15.
    EXPECT_EQ(credentials, QByteArray("\0zel1\0pass word", 15));
}

TEST_F(XmppProtocolTest, PasswordInTheClearIsRefusedUnlessTheConfigurationAllowsIt) {
    // The script ends with the offer, since the client is expected to stop there by itself.
    ScriptedXmppServer server({{"<stream:stream", kHeader + kPlainOnly}});
    auto outcome = loginAgainst(server, std::chrono::seconds(10), false);
    ASSERT_TRUE(outcome.finished);
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->code, ChatError::InsecureConnection) << outcome.error->description;
    // The error code alone would not show this: a client could send the password first and
    // complain afterwards.
    EXPECT_FALSE(server.received().contains("<auth")) << "the password never left";
}

// Builds the large inputs. The count must not be negative, as the cast would turn it into a huge
// size.
std::string repeatedText(const std::string& piece, int times) {
    std::string out;
    // Reserved at once because the largest result is 50,000 pieces of 1007 bytes, about 50 MB.
    out.reserve(piece.size() * static_cast<std::size_t>(times));
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

// A script that must fail and the error code it must fail with.
struct Broken {
    const char* name;
    std::vector<Step> script;
    int code;
};

TEST_F(XmppProtocolTest, BrokenOrHostileServersFailTheLoginWithTheirReason) {
    std::string attributes;
    // The names differ, a0 to a99999, because a repeated attribute is malformed XML and would fail
    // for that reason instead of for the number.
    for (int i = 0; i < 100'000; ++i) attributes += " a" + std::to_string(i) + "='1'";
    // The last four cases are built to hit one limit each. The 50 MB are made of texts of 1000
    // characters, so the size of the whole is what counts, while the 1 MB case is a single text.
    // The entity case writes its own XML declaration of 21 characters and skips as many of the
    // header, which puts the DOCTYPE ahead of the stream. In the case of the reply from someone
    // else, the id is right and the sender is not, so the client must go on waiting until its time
    // runs out.
    const Broken cases[] = {
        {"malformed XML",
         {{"<stream:stream", kHeader + "<stream:features><a></b></stream:features>"}},
         ChatError::ProtocolError},
        {"entity declarations",
         {{"<stream:stream", "<?xml version='1.0'?><!DOCTYPE s [<!ENTITY a 'aaaa'>]>" + kHeader.substr(21)}},
         ChatError::ProtocolError},
        {"not a stream", {{"<stream:stream", "HTTP/1.1 400 Bad Request\r\n\r\n"}}, ChatError::ProtocolError},
        {"no mechanism that keeps the password safe",
         {{"<stream:stream", kHeader +
                                 "<stream:features><mechanisms xmlns='urn:ietf:params:xml:ns:xmpp-sasl'>"
                                 "<mechanism>X-UNKNOWN</mechanism></mechanisms></stream:features>"}},
         ChatError::InsecureConnection},
        {"unknown domain",
         {{"<stream:stream", kHeader +
                                 "<stream:error><host-unknown xmlns='urn:ietf:params:xml:ns:xmpp-streams'/>"
                                 "</stream:error></stream:stream>"}},
         ChatError::ServerRefused},
        {"account disabled",
         {{"<stream:stream", kHeader + kPlainOnly},
          {"</auth>",
           "<failure xmlns='urn:ietf:params:xml:ns:xmpp-sasl'><account-disabled/><text>ask the school</text>"
           "</failure>"}},
         ChatError::ServerRefused},
        {"connection closed while negotiating", {{"<stream:stream", "CLOSE"}}, ChatError::ServerNotReachable},
        {"binding refused",
         {{"<stream:stream", kHeader + kPlainOnly},
          {"</auth>", "<success xmlns='urn:ietf:params:xml:ns:xmpp-sasl'/>"},
          {"<stream:stream", kHeader + kBindFeatures},
          {"</iq>",
           "<iq type='error' id='q1'><error type='cancel'><not-allowed "
           "xmlns='urn:ietf:params:xml:ns:xmpp-stanzas'/></error></iq>"}},
         ChatError::ServerRefused},
        {"a reply from someone else is not the server's",
         {{"<stream:stream", kHeader + kPlainOnly},
          {"</auth>", "<success xmlns='urn:ietf:params:xml:ns:xmpp-sasl'/>"},
          {"<stream:stream", kHeader + kBindFeatures},
          {"</iq>",
           "<iq type='result' id='q1' from='mallory@localhost'><bind "
           "xmlns='urn:ietf:params:xml:ns:xmpp-bind'>"
           "<jid>zel1@localhost/x</jid></bind></iq>" +
               std::string("<iq type='result' id='q1' from='mallory@localhost'/>")}},
         ChatError::ServerTimeout},
        {"50 MB features",
         {{"<stream:stream",
           kHeader + "<stream:features>" + repeatedText("<x>" + std::string(1000, 'x') + "</x>", 50'000)}},
         ChatError::StanzaTooLarge},
        {"1,000,000 nested levels",
         {{"<stream:stream", kHeader + repeatedText("<a>", 1'000'000)}},
         ChatError::NestingTooDeep},
        {"100,000 attributes on the stream",
         {{"<stream:stream",
           "<stream:stream xmlns:stream='http://etherx.jabber.org/streams'" + attributes + ">"}},
         ChatError::TooManyAttributes},
        {"1 MB text",
         {{"<stream:stream", kHeader + "<stream:features>" + std::string(1 << 20, 'x')}},
         ChatError::TextTooLong},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new server for each case, with its own port and a script that starts from the
        // beginning.
        ScriptedXmppServer server(c.script);
        // In this one case the expected result is the time-out itself, so it is cut to a second.
        // The others keep the long limit, where running into it would give the wrong code.
        const bool silent = c.code == ChatError::ServerTimeout;
        auto outcome =
            loginAgainst(server, silent ? std::chrono::milliseconds(1000) : std::chrono::seconds(10));
        ASSERT_TRUE(outcome.finished);
        // The loop ends at a missing error, since the next line reads from it.
        ASSERT_TRUE(outcome.error);
        EXPECT_EQ(outcome.error->code, c.code) << outcome.error->description;
        // A failed login must not leave the service believing it has a session.
        EXPECT_FALSE(service_->isLoggedIn());
    }
}

// The last step waits for the first bytes of a TLS handshake, so the script gets there only if the
// client went on to encrypt.
TEST_F(XmppProtocolTest, PlaintextBehindProceedIsNotTakenAsEncrypted) {
    // The classic STARTTLS injection: a stream error written behind <proceed/> in the same
    // packet. Handled, it would end the login as refused (1005); it must be dropped, so the
    // login fails on the TLS handshake that the server cannot do (1008).
    ScriptedXmppServer server({
        {"<stream:stream",
         kHeader + "<stream:features><starttls xmlns='urn:ietf:params:xml:ns:xmpp-tls'/></stream:features>"},
        {"<starttls",
         "<proceed xmlns='urn:ietf:params:xml:ns:xmpp-tls'/><stream:error><host-unknown "
         "xmlns='urn:ietf:params:xml:ns:xmpp-streams'/></stream:error>"},
        {"\x16\x03", "not TLS\r\n"},
    });
    auto outcome = loginAgainst(server);
    ASSERT_TRUE(outcome.finished);
    ASSERT_TRUE(outcome.error);
    // The two possible endings have different codes, and that difference is the whole test:
    // refused would mean that the plaintext error was obeyed.
    EXPECT_EQ(outcome.error->code, ChatError::InsecureConnection) << outcome.error->description;
}

TEST_F(XmppProtocolTest, AccountDisabledCarriesTheServersText) {
    ScriptedXmppServer server({
        {"<stream:stream", kHeader + kPlainOnly},
        {"</auth>",
         "<failure xmlns='urn:ietf:params:xml:ns:xmpp-sasl'><account-disabled/><text>ask the "
         "school</text></failure>"},
    });
    auto outcome = loginAgainst(server);
    ASSERT_TRUE(outcome.error);
    // Searched for and not compared, so the description may have words of its own around the
    // server's.
    EXPECT_NE(outcome.error->description.find("ask the school"), std::string::npos)
        << outcome.error->description;
}

// A request leaves at once, before its caller returns to the event loop: a caller that goes on
// working meanwhile (storing the archive's last page) does so while the server answers.
TEST_F(XmppProtocolTest, ARequestLeavesBeforeItsCallerReturnsToTheEventLoop) {
    ScriptedXmppServer server(plainLogin(kBindFeatures));
    bool ready = false;
    chat::XmppClient::Handlers handlers;
    // The handlers hold references to local variables, so those are declared before the client and
    // outlive it.
    handlers.ready = [&](const std::string&, bool) { ready = true; };
    chat::XmppClient client(plainConfig(server), handlers);
    client.start("zel1", "pass word");
    // Runs the event loop until the login is through. From here on the test must not run it again,
    // or it would prove nothing.
    ASSERT_TRUE(testsupport::waitUntil([&] { return ready; }, 10000));
    // The namespace is made up and serves as a mark to look for in what the server receives.
    chat::XmlElement iq("iq", chat::XmppClient::kClientNs);
    iq.setAttribute("type", "get").addChild(chat::XmlElement("query", "urn:example:next-page"));
    // No reply handler is needed: the script has no answer to this request, and its arrival is
    // what matters.
    client.sendIq(std::move(iq), nullptr);
    // Waits without giving the client's side a chance to write later, so the bytes must have been
    // sent within sendIq.
    EXPECT_TRUE(server.receivedWithoutTheEventLoop("urn:example:next-page", 5000));
}

// A session that pages through archives first asks for stream management only once told, or
// just before its first message, so that the message is still counted and acknowledged.
TEST_F(XmppProtocolTest, StreamManagementAskedLaterStillCountsTheFirstMessage) {
    // The script itself fixes the order: the page, then the request for stream management, then
    // the message. The acknowledgement says 1 because counting starts with stream management, so
    // the page request before it is not included.
    ScriptedXmppServer server(plainLogin(
        "<stream:features><bind xmlns='urn:ietf:params:xml:ns:xmpp-bind'/><sm xmlns='urn:xmpp:sm:3'/>"
        "</stream:features>",
        {
            {"urn:example:page", "<iq type='result' id='q2'/>"},
            {"<enable", "<enabled xmlns='urn:xmpp:sm:3' id='sm1' resume='true'/>"},
            {"</message>", "<a xmlns='urn:xmpp:sm:3' h='1'/>"},
        }));
    bool ready = false;
    std::vector<std::string> acknowledged;
    chat::XmppClient::Handlers handlers;
    handlers.ready = [&](const std::string&, bool) { ready = true; };
    // Receives the stanza that was acknowledged; its id shows which one.
    handlers.acknowledged = [&](const chat::XmlElement& stanza) {
        acknowledged.push_back(stanza.attribute("id"));
    };
    chat::XmppClient client(plainConfig(server), handlers);
    // Called before start, so that the choice is in place when the server's features arrive.
    client.manageStreamLater();
    client.start("zel1", "pass word");
    ASSERT_TRUE(testsupport::waitUntil([&] { return ready; }, 10000));

    bool paged = false;
    chat::XmlElement iq("iq", chat::XmppClient::kClientNs);
    iq.setAttribute("type", "get").addChild(chat::XmlElement("query", "urn:example:page"));
    client.sendIq(std::move(iq),
                  [&](const chat::XmlElement&, const std::optional<ChatError>&) { paged = true; });
    // Waiting for the page's reply makes the next check meaningful: by then the client has had
    // time to ask too early.
    ASSERT_TRUE(testsupport::waitUntil([&] { return paged; }, 10000));
    EXPECT_EQ(server.received().indexOf("<enable"), -1) << "asked for stream management before it was due";

    chat::XmlElement message("message", chat::XmppClient::kClientNs);
    message.setAttribute("to", "zel2@localhost").setAttribute("type", "chat").setAttribute("id", "m1");
    message.addChild(chat::XmlElement("body", chat::XmppClient::kClientNs).setText("收到"));
    // Nothing has asked for stream management yet, so sending this message is what must bring it
    // about.
    client.send(message);
    ASSERT_TRUE(testsupport::waitUntil([&] { return !acknowledged.empty(); }, 10000));
    // Exactly one stanza is reported, which shows that the count of 1 was matched to the message
    // and not to the page request.
    EXPECT_EQ(acknowledged, std::vector<std::string>{"m1"});
    // The request has to go out ahead of the message. Sent after it, the message would not be
    // counted and the acknowledgement would not cover it.
    EXPECT_LT(server.received().indexOf("<enable"), server.received().indexOf("<message"));
    client.stop();
}

// A server that is still working through stanzas we sent before a request (a catch-up's
// receipts, say) tells so in its acknowledgements, and the request waits for it; once the
// server has taken the request itself, its silence is a time-out again.
TEST_F(XmppProtocolTest, AcknowledgementsOfEarlierStanzasKeepARequestWaiting) {
    // The number is the total of stanzas the server has handled so far, not the number since the
    // last acknowledgement.
    auto ack = [](int h) { return "<a xmlns='urn:xmpp:sm:3' h='" + std::to_string(h) + "'/>"; };
    // Steps with an empty text to wait for follow directly on the one before. Five delays of a
    // second put the answer to q2 about 5 seconds after the request. The final 6 is the four
    // messages, q2 and q3, so it tells the client that the request it is waiting for has been
    // taken.
    ScriptedXmppServer server(plainLogin(
        "<stream:features><bind xmlns='urn:ietf:params:xml:ns:xmpp-bind'/><sm xmlns='urn:xmpp:sm:3'/>"
        "</stream:features>",
        {
            {"<enable", "<enabled xmlns='urn:xmpp:sm:3' id='sm1' resume='true'/>"},
            // Four messages, then the request: each message takes the server a second, twice
            // the request's time-out in all.
            {"id='q2'", ack(1), 1000},
            {"", ack(2), 1000},
            {"", ack(3), 1000},
            {"", ack(4), 1000},
            {"", "<iq type='result' id='q2'/>", 1000},
            {"id='q3'", ack(6)},
        }));
    chat::ChatServerConfig config = plainConfig(server);
    // Shorter than the 5 seconds the first answer takes, so the request survives only if
    // acknowledgements extend the wait, and longer than the second between two of them.
    config.requestTimeout = std::chrono::milliseconds(2000);
    bool ready = false;
    chat::XmppClient::Handlers handlers;
    handlers.ready = [&](const std::string&, bool) { ready = true; };
    chat::XmppClient client(config, handlers);
    client.start("zel1", "pass word");
    ASSERT_TRUE(testsupport::waitUntil([&] { return ready; }, 10000));

    // The outcome has two layers: the outer one is empty until the reply handler has run, and the
    // inner one holds the error, or nothing when the request went well.
    auto request = [&](std::optional<std::optional<chat::ChatError>>& outcome) {
        chat::XmlElement iq("iq", chat::XmppClient::kClientNs);
        iq.setAttribute("type", "get").addChild(chat::XmlElement("query", "urn:example:slow"));
        // Keeps a reference to the caller's variable, which must therefore live until the request
        // has ended.
        client.sendIq(std::move(iq), [&outcome](const chat::XmlElement&,
                                                const std::optional<ChatError>& error) { outcome = error; });
    };
    // Sent before the request, so that the server has four stanzas to work through ahead of it.
    for (int i = 0; i < 4; ++i) {
        chat::XmlElement message("message", chat::XmppClient::kClientNs);
        message.setAttribute("to", "zel2@localhost").setAttribute("type", "chat");
        message.addChild(chat::XmlElement("body", chat::XmppClient::kClientNs).setText("收到"));
        client.send(message);
    }
    std::optional<std::optional<ChatError>> slow;
    request(slow);
    // The limit is well above the 5 seconds of the script, so a slow machine does not decide the
    // result.
    ASSERT_TRUE(testsupport::waitUntil([&] { return slow.has_value(); }, 20000));
    // The description is read only if the check fails, that is, when there is an error to
    // describe.
    EXPECT_FALSE(*slow) << (*slow)->description;

    std::optional<std::optional<ChatError>> ignored;
    // This request gets an acknowledgement but no reply. Being covered by that count, it has no
    // earlier stanza left to wait for.
    request(ignored);
    ASSERT_TRUE(testsupport::waitUntil([&] { return ignored.has_value(); }, 20000));
    // The outer layer is known to be filled by now; this asks for the error inside it, which the
    // next line reads.
    ASSERT_TRUE(*ignored);
    EXPECT_EQ((*ignored)->code, ChatError::ServerTimeout);
    client.stop();
}

}  // namespace
