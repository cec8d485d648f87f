#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <functional>

#include "platform/chat/ChatStore.h"
#include "platform/chat/ChatStoreSchema.h"
#include "platform/chat/SqliteDatabase.h"
#include "platform/core/FileUtils.h"
#include "tests/support/FileModes.h"
#include "tests/support/SmallDisk.h"

namespace {

using chat::ChatStore;
using chat::Direction;
using chat::Message;

Message message(std::string id, std::string peer, Direction direction, bool read, long long time) {
    Message m;
    m.messageId = std::move(id);
    m.conversation = std::move(peer);
    m.direction = direction;
    m.isRead = read;
    m.timestamp = time;
    m.bodies.push_back(chat::MessageBody::makeText("hello"));
    return m;
}

class ChatStoreTest : public testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    std::string path() const { return dir_.path().toStdString() + "/Chat/zel1.sqlite"; }
    std::unique_ptr<ChatStore> open(std::optional<chat::ChatError>* error = nullptr) {
        return ChatStore::open(path(), error);
    }

    QTemporaryDir dir_;
};

TEST_F(ChatStoreTest, CountsUnreadIncomingMessagesOnly) {
    auto store = open();
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->saveMessage(message("m1", "zel2", Direction::Incoming, false, 1)));
    ASSERT_TRUE(store->saveMessage(message("m2", "zel2", Direction::Incoming, false, 2)));
    ASSERT_TRUE(store->saveMessage(message("m3", "zel2", Direction::Incoming, true, 3)));
    ASSERT_TRUE(store->saveMessage(message("m4", "zel2", Direction::Outgoing, false, 4)));
    ASSERT_TRUE(store->saveMessage(message("m5", "group9", Direction::Incoming, false, 5)));
    EXPECT_EQ(store->totalUnreadCount(), 3u);
    EXPECT_EQ(store->unreadCount("zel2"), 2u);
    // Saving a message again (a delivery update) does not count it twice.
    ASSERT_TRUE(store->saveMessage(message("m1", "zel2", Direction::Incoming, false, 1)));
    EXPECT_EQ(store->totalUnreadCount(), 3u);
    ASSERT_TRUE(store->markAllRead("zel2"));
    EXPECT_EQ(store->totalUnreadCount(), 1u);
    EXPECT_EQ(store->conversations().size(), 2u);
}

// The stored counters against a count over the messages, after every kind of write the file
// may see: saves, re-saves that change the read flag, marking read, and other connections'
// updates and deletes (a conversation's deletion takes its messages with it).
TEST_F(ChatStoreTest, StoredUnreadCountersFollowEveryWrite) {
    auto store = open();
    ASSERT_TRUE(store);
    std::string problem;
    auto other = chat::SqliteDatabase::open(path(), &problem);
    ASSERT_TRUE(other);
    other->exec("PRAGMA foreign_keys = ON");
    other->exec("PRAGMA recursive_triggers = ON");
    auto recount = [&](const std::string& peer) {
        auto row = other->prepare(
            "SELECT count(*) FROM messages WHERE is_read = 0 AND direction = 1 AND (? = '' OR conversation = "
            "?)");
        row.bind(1, peer).bind(2, peer);
        return row.step() ? static_cast<unsigned long>(row.integer(0)) : 0ul;
    };
    const std::vector<std::pair<std::string, std::function<void()>>> steps = {
        {"new messages",
         [&] {
             for (int i = 0; i < 12; ++i) {
                 store->saveMessage(message("m" + std::to_string(i), i % 3 ? "zel2" : "group9",
                                            i % 4 ? Direction::Incoming : Direction::Outgoing, i % 5 == 0,
                                            i));
             }
         }},
        {"re-saved as read",
         [&] { store->saveMessage(message("m1", "zel2", Direction::Incoming, true, 1)); }},
        {"re-saved as unread",
         [&] { store->saveMessage(message("m5", "zel2", Direction::Incoming, false, 5)); }},
        {"moved to another conversation",
         [&] { ASSERT_TRUE(other->exec("UPDATE messages SET conversation = 'group9' WHERE id = 'm2'")); }},
        {"direction flipped",
         [&] { ASSERT_TRUE(other->exec("UPDATE messages SET direction = 0 WHERE id = 'm7'")); }},
        {"deleted", [&] { ASSERT_TRUE(other->exec("DELETE FROM messages WHERE id IN ('m3', 'm4')")); }},
        {"marked read", [&] { store->markAllRead("zel2"); }},
        {"conversation deleted",
         [&] { ASSERT_TRUE(other->exec("DELETE FROM conversations WHERE peer = 'group9'")); }},
    };
    for (const auto& [what, step] : steps) {
        step();
        EXPECT_EQ(store->totalUnreadCount(), recount("")) << what;
        EXPECT_EQ(store->unreadCount("zel2"), recount("zel2")) << what;
        EXPECT_EQ(store->unreadCount("group9"), recount("group9")) << what;
    }
    EXPECT_EQ(store->totalUnreadCount(), 0u);
}

// A file written before the counters existed gets them filled from its messages.
TEST_F(ChatStoreTest, OlderStoreGetsItsUnreadCountersFilled) {
    {
        std::filesystem::create_directories(std::filesystem::path(path()).parent_path());
        std::string problem;
        auto db = chat::SqliteDatabase::open(path(), &problem);
        ASSERT_TRUE(db);
        ASSERT_TRUE(chat::ChatStoreSchema::migrate(*db, &problem, 1)) << problem;
        ASSERT_TRUE(
            db->exec("INSERT INTO conversations (peer) VALUES ('zel2'), ('zel3');"
                     "INSERT INTO messages (id, conversation, direction, timestamp, is_read) VALUES "
                     "('a', 'zel2', 1, 1, 0), ('b', 'zel2', 1, 2, 0), ('c', 'zel3', 1, 3, 0), "
                     "('d', 'zel3', 0, 4, 0), ('e', 'zel3', 1, 5, 1)"));
    }
    auto store = open();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->openedAtVersion(), 1);
    EXPECT_EQ(store->totalUnreadCount(), 3u);
    EXPECT_EQ(store->unreadCount("zel2"), 2u);
    EXPECT_EQ(store->unreadCount("zel3"), 1u);
    ASSERT_TRUE(store->saveMessage(message("f", "zel3", Direction::Incoming, false, 6)));
    EXPECT_EQ(store->totalUnreadCount(), 4u);
}

TEST_F(ChatStoreTest, KeepsMessagesWhole) {
    auto store = open();
    auto m = message("m1", "group9", Direction::Incoming, false, 1700000000123);
    m.from = "zel3";
    m.groupSender = "zel3";
    m.isGroup = true;
    m.deliveryState = chat::DeliveryState::Failed;
    m.ext = core::Value::dictionary({{"nickName", "小明"}, {"isPlayed", false}});
    auto voice = chat::MessageBody::makeVoice("/nowhere/a.m4a", 3);
    voice.remotePath = "https://127.0.0.1/a.m4a";
    voice.downloadState = chat::DownloadState::Failed;
    m.bodies.push_back(voice);
    auto bare = message("m2", "group9", Direction::Outgoing, true, 1700000000124);  // no extension at all
    ASSERT_TRUE(store->saveMessage(m));
    ASSERT_TRUE(store->saveMessage(bare));

    auto page = store->messages("group9", 1LL << 60, 10);
    ASSERT_EQ(page.size(), 2u);
    const auto& read = page[0];
    EXPECT_EQ(read.messageId, "m1");
    EXPECT_EQ(read.from, "zel3");
    EXPECT_EQ(read.groupSender, "zel3");
    EXPECT_TRUE(read.isGroup);
    EXPECT_EQ(read.deliveryState, chat::DeliveryState::Failed);
    EXPECT_EQ(read.timestamp, 1700000000123);
    EXPECT_EQ(read.ext, m.ext);
    ASSERT_EQ(read.bodies.size(), 2u);
    EXPECT_EQ(read.bodies[1].kind, chat::BodyKind::Voice);
    EXPECT_EQ(read.bodies[0].text, "hello");
    EXPECT_EQ(read.bodies[1].duration, 3);
    EXPECT_EQ(read.bodies[1].remotePath, "https://127.0.0.1/a.m4a");
    EXPECT_EQ(read.bodies[1].displayName, "audio.m4a");
    EXPECT_EQ(read.bodies[1].downloadState, chat::DownloadState::Failed);
    EXPECT_TRUE(page[1].ext.isNull()) << "a message without extension keeps none";
    EXPECT_TRUE(page[1].isRead);
}

TEST_F(ChatStoreTest, PagesNewestBeforeATimeOldestFirst) {
    auto store = open();
    for (int i = 1; i <= 30; ++i) {
        store->saveMessage(message("m" + std::to_string(i), "zel2", Direction::Incoming, true, i * 10));
    }
    auto page = store->messages("zel2", 205, 5);
    ASSERT_EQ(page.size(), 5u);
    EXPECT_EQ(page.front().timestamp, 160);
    EXPECT_EQ(page.back().timestamp, 200);
    EXPECT_EQ(store->messages("zel2", 10, 5).size(), 0u);
    EXPECT_EQ(store->messages("nobody", 1000, 5).size(), 0u);
}

TEST_F(ChatStoreTest, ConversationExtensionsRoundTrip) {
    auto store = open();
    chat::Conversation group{"group9", true,
                             core::Value::dictionary({{"groupSubject", "三班"}, {"isPublic", true}})};
    ASSERT_TRUE(store->saveConversation(group));
    ASSERT_TRUE(store->saveConversation({"zel2", false, {}}));
    auto read = store->conversation("group9");
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->isGroup);
    EXPECT_EQ(read->ext, group.ext);
    EXPECT_TRUE(store->conversation("zel2")->ext.isNull());
    EXPECT_FALSE(store->conversation("zel404"));
}

TEST_F(ChatStoreTest, NewStoreHasTheLatestSchemaAndReopensUnchanged) {
    {
        auto store = open();
        ASSERT_TRUE(store);
        EXPECT_EQ(store->openedAtVersion(), 0);
        store->saveMessage(message("m1", "zel2", Direction::Incoming, false, 1));
    }
    auto again = open();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->openedAtVersion(), chat::ChatStoreSchema::latestVersion());
    EXPECT_EQ(again->totalUnreadCount(), 1u);
}

TEST_F(ChatStoreTest, StoreOfANewerVersionIsLeftAlone) {
    {
        auto store = open();
        ASSERT_TRUE(store);
        store->saveMessage(message("m1", "zel2", Direction::Incoming, false, 1));
    }
    {
        std::string problem;
        auto db = chat::SqliteDatabase::open(path(), &problem);
        ASSERT_TRUE(db->exec("UPDATE schema_version SET version = 99"));
    }
    std::optional<chat::ChatError> error;
    EXPECT_FALSE(open(&error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, chat::ChatError::StoreFailure);
    EXPECT_NE(error->description.find("newer"), std::string::npos) << error->description;
    EXPECT_FALSE(core::files::exists(path() + ".corrupt"));
}

TEST_F(ChatStoreTest, DamagedFileIsMovedAsideAndANewStoreStarted) {
    ASSERT_TRUE(
        core::files::writeAtomically(path() + ".tmp", "not a database at all, just some bytes........"));
    std::filesystem::create_directories(std::filesystem::path(path()).parent_path());
    std::filesystem::rename(path() + ".tmp", path());
    auto store = open();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->totalUnreadCount(), 0u);
    EXPECT_EQ(core::files::readAll(path() + ".corrupt").value_or(""),
              "not a database at all, just some bytes........");
}

TEST_F(ChatStoreTest, DamagedRowsReadAsEmptyInsteadOfFailing) {
    auto store = open();
    auto m = message("m1", "zel2", Direction::Incoming, false, 1);
    m.ext = core::Value::dictionary({{"a", "b"}});
    store->saveMessage(m);
    {
        std::string problem;
        auto db = chat::SqliteDatabase::open(path(), &problem);
        ASSERT_TRUE(db->exec(
            "UPDATE messages SET bodies = '[{\"kind\": 99}, 5]', ext = '{broken', delivery_state = 7"));
    }
    auto page = store->messages("zel2", 100, 10);
    ASSERT_EQ(page.size(), 1u);
    ASSERT_EQ(page[0].bodies.size(), 2u);
    EXPECT_EQ(page[0].bodies[0].kind, chat::BodyKind::None);
    EXPECT_TRUE(page[0].ext.isNull());
    EXPECT_EQ(page[0].deliveryState, chat::DeliveryState::Failed);
}

// Messages are private: the database, its write-ahead log and shared-memory file, and the
// folder that holds them are the owner's only, whatever the file-creation mask.
TEST_F(ChatStoreTest, StoreFilesAndFolderAreOwnerOnly) {
    testsupport::ScopedUmask permissiveMask(022);
    auto store = open();
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->saveMessage(message("m1", "zel2", Direction::Incoming, false, 1)));
    for (const std::string suffix : {"", "-wal", "-shm"}) {
        EXPECT_EQ(testsupport::modeOf(path() + suffix), 0600u) << path() + suffix;
    }
    EXPECT_EQ(testsupport::modeOf(dir_.path().toStdString() + "/Chat"), 0700u);
}

// The rows of the messages table as another connection reads them from the file.
long long messagesOnDisk(const std::string& path) {
    std::string problem;
    auto db = chat::SqliteDatabase::open(path, &problem);
    EXPECT_TRUE(db) << problem;
    if (!db) return -1;
    auto row = db->prepare("SELECT count(*) FROM messages");
    return row.step() ? row.integer(0) : -1;
}

// A full disk fails the commit (the write-ahead log grows only then), not the INSERT before it.
// Every failed write, alone or in a batch, is undone whole and leaves no transaction open, so
// the first write once there is room reaches the file, as every one after it.
TEST(ChatStoreOnAFullDisk, FailedCommitLeavesNoTransactionOpenAndTheNextWriteReachesTheFile) {
    testsupport::SmallDisk disk("2m");
    if (!disk.mounted()) return disk.rerunOrSkip();
    const std::string path = disk.path("Chat/zel1.sqlite");
    auto store = ChatStore::open(path, nullptr);
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->saveMessage(message("before", "zel2", Direction::Incoming, false, 1)));
    EXPECT_EQ(messagesOnDisk(path), 1);

    disk.fill();
    auto large = [](const std::string& id, long long time) {
        auto m = message(id, "zel2", Direction::Incoming, false, time);
        m.bodies = {chat::MessageBody::makeText(std::string(20000, 'x'))};
        return m;
    };
    // Alone, in a batch, and again after the first failure: none is kept, none leaves the
    // connection inside a transaction.
    EXPECT_FALSE(store->saveMessage(large("full-1", 2)));
    EXPECT_FALSE(store->isInTransaction());
    EXPECT_FALSE(store->inTransaction(
        [&] { return store->saveMessage(large("full-2", 3)) && store->saveMessage(large("full-3", 4)); }));
    EXPECT_FALSE(store->isInTransaction());
    EXPECT_FALSE(store->saveMessage(large("full-4", 5)));
    EXPECT_FALSE(store->isInTransaction());
    // A single statement outside any savepoint commits (and fails) by itself.
    EXPECT_FALSE(store->setSyncPoint("", std::string(20000, 'y')));
    EXPECT_FALSE(store->isInTransaction());
    EXPECT_FALSE(store->message("full-1"));
    EXPECT_EQ(store->unreadCount("zel2"), 1u) << "the counters are undone with the rows";

    disk.makeRoom();
    ASSERT_TRUE(store->saveMessage(large("after-1", 6)));
    EXPECT_EQ(messagesOnDisk(path), 2) << "the first write once there is room is on disk";
    ASSERT_TRUE(store->inTransaction([&] { return store->saveMessage(large("after-2", 7)); }));
    EXPECT_EQ(messagesOnDisk(path), 3);
    EXPECT_EQ(store->unreadCount("zel2"), 3u);
    store.reset();

    auto reopened = ChatStore::open(path, nullptr);
    ASSERT_TRUE(reopened);
    std::vector<std::string> ids;
    for (const auto& m : reopened->messages("zel2", 1LL << 60, 100)) ids.push_back(m.messageId);
    EXPECT_EQ(ids, (std::vector<std::string>{"before", "after-1", "after-2"}));
}

}  // namespace
