// Entity capabilities: the hash peers check against the service discovery answer.
#include <gtest/gtest.h>

#include "platform/chat/XmppCapabilities.h"

namespace {

using chat::XmppCapabilities;

// The worked example of XEP-0115 (section 5.2), whose hash every implementation agrees on.
TEST(XmppCapabilities, HashesTheStandardsExample) {
    XmppCapabilities caps("http://code.google.com/p/exodus", {"client", "pc", "Exodus 0.9.1"},
                          {"http://jabber.org/protocol/muc", "http://jabber.org/protocol/disco#info",
                           "http://jabber.org/protocol/caps", "http://jabber.org/protocol/disco#items"});
    EXPECT_EQ(caps.ver(), "QgayPKawpkPSDYmwT/WM94uAlu0=");
    auto c = caps.capsElement();
    EXPECT_EQ(c.attribute("hash"), "sha-1");
    EXPECT_EQ(c.attribute("node"), "http://code.google.com/p/exodus");
    EXPECT_EQ(c.attribute("ver"), "QgayPKawpkPSDYmwT/WM94uAlu0=");
}

TEST(XmppCapabilities, AnswersOnlyItsOwnNode) {
    XmppCapabilities caps("urn:example:client", {"client", "pc", "Example"}, {"urn:xmpp:receipts"});
    ASSERT_TRUE(caps.infoQuery(""));
    ASSERT_TRUE(caps.infoQuery("urn:example:client#" + caps.ver()));
    EXPECT_EQ(caps.infoQuery("urn:example:client#" + caps.ver())->attribute("node"),
              "urn:example:client#" + caps.ver());
    EXPECT_FALSE(caps.infoQuery("urn:example:client#stale"));
    EXPECT_FALSE(caps.infoQuery("urn:example:other"));

    const auto before = caps.ver();
    EXPECT_TRUE(caps.add({"urn:xmpp:jingle:1"}));
    EXPECT_FALSE(caps.add({"urn:xmpp:jingle:1"})) << "nothing new";
    EXPECT_NE(caps.ver(), before);
    EXPECT_FALSE(caps.infoQuery("urn:example:client#" + before)) << "the old hash no longer answers";
    EXPECT_TRUE(caps.remove({"urn:xmpp:jingle:1"}));
    EXPECT_EQ(caps.ver(), before);
}

}  // namespace
