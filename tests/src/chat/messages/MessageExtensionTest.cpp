// The extension fields an outgoing message carries, and how they are read back.
#include <gtest/gtest.h>

#include "src/chat/model/MessageExtension.h"

namespace {

using Ext = MessageExtension;

core::Value dict(std::initializer_list<std::pair<std::string, core::Value>> m) {
    return core::Value::dictionary(m);
}

const Ext::Sender kMother{"101", "王妈妈", "http://h/101.jpg"};
// Has an id only, so the expectations show which keys are left out when name and picture are
// empty.
const Ext::Sender kBare{"102", "", ""};

TEST(MessageExtension, GroupMessageCarriesGroupPictureAndSender) {
    EXPECT_EQ(
        Ext::outgoing(kMother, true, "http://h/g.jpg", {}, {}),
        dict({{"groupHead", "http://h/g.jpg"}, {"userHead", "http://h/101.jpg"}, {"nickName", "王妈妈"}}));
    // The opener's otherId of 9 does not appear, as peer keys are not sent to a group, and an
    // empty group picture gives no groupHead.
    EXPECT_EQ(Ext::outgoing(kBare, true, "", dict({{"otherId", "9"}}), {}), core::Value::dictionary())
        << "a user without name and picture sends an empty extension to a group";
}

TEST(MessageExtension, SingleChatCarriesSenderAndPeerFromTheOpener) {
    const core::Value person =
        dict({{"otherHead", "http://h/7.jpg"}, {"otherId", "7"}, {"userName", "李老师"}});
    // The opener's person wins over the received extension, so zel8 is not used. The user's id 101
    // goes out as zel101, the picture goes under both headerURL and userHead, and the group
    // picture is left out of a single chat.
    EXPECT_EQ(Ext::outgoing(kMother, false, "http://h/g.jpg", person, dict({{"userId", "zel8"}})),
              dict({{"headerURL", "http://h/101.jpg"},
                    {"userHead", "http://h/101.jpg"},
                    {"userId", "zel101"},
                    {"nickName", "王妈妈"},
                    {"otherHead", "http://h/7.jpg"},
                    {"otherId", "7"},
                    {"userName", "李老师"}}));
}

TEST(MessageExtension, PeerKeysComeFromTheFirstReceivedMessageWhenTheOpenerGaveNone) {
    // The peer's own keys change names on the way back: userId becomes otherId and nickName
    // becomes userName. The value zel7 keeps its prefix, unlike the opener's plain 7.
    const core::Value received = dict({{"userId", "zel7"}, {"nickName", "李老师"}, {"userHead", ""}});
    EXPECT_EQ(Ext::outgoing(kBare, false, "", core::Value::dictionary(), received),
              dict({{"userId", "zel102"}, {"otherId", "zel7"}, {"userName", "李老师"}}))
        << "an empty avatar gives no otherHead";
    EXPECT_EQ(Ext::outgoing(kBare, false, "", {}, {}), dict({{"userId", "zel102"}}));
}

TEST(MessageExtension, EmptyAndNumberValuesOfTheOpener) {
    // The number 7 goes out as the text "7". The empty picture and the literal text <null> count
    // as absent, so neither key is written.
    const core::Value person = dict({{"otherHead", ""}, {"otherId", 7}, {"userName", "<null>"}});
    EXPECT_EQ(Ext::outgoing(kBare, false, "", person, {}), dict({{"userId", "zel102"}, {"otherId", "7"}}));
}

TEST(MessageExtension, FirstReceivedRowIsTheOldestNotSentByTheUser) {
    auto row = [](bool sender, const char* id) {
        auto m = std::make_shared<MessageModel>();
        m->isSender = sender;
        m->message.ext = dict({{"userId", id}});
        return m;
    };
    // Rows are passed oldest first: the user's own zel1 is skipped, and zel7 is taken before zel8.
    EXPECT_EQ(Ext::firstReceivedExt({row(true, "zel1"), row(false, "zel7"), row(false, "zel8")}),
              dict({{"userId", "zel7"}}));
    // With only own rows there is nothing to read, and the result is null rather than an empty
    // dictionary.
    EXPECT_TRUE(Ext::firstReceivedExt({row(true, "zel1")}).isNull());
}

TEST(MessageExtension, ReadersTakeMissingAndEmptyAlike) {
    // groupName holds the number 3 and is read as empty: the readers do not turn numbers into
    // text, though outgoing does so for otherId.
    const core::Value ext =
        dict({{"userHead", "http://h/1.jpg"}, {"nickName", ""}, {"groupName", 3}, {"isPlayed", true}});
    EXPECT_EQ(Ext::userHead(ext), "http://h/1.jpg");
    EXPECT_EQ(Ext::nickName(ext), "");
    EXPECT_EQ(Ext::groupName(ext), "");
    EXPECT_EQ(Ext::userId(core::Value()), "");
    EXPECT_TRUE(Ext::isPlayed(ext));
    EXPECT_FALSE(Ext::isPlayed(core::Value::dictionary()));
}

}  // namespace
