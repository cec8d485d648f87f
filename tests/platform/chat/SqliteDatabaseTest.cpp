#include "platform/chat/SqliteDatabase.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using chat::SqliteDatabase;

// A database of one table, `numbers`, holding 1 to 5.
std::unique_ptr<SqliteDatabase> numbers(const std::string& path) {
    std::string problem;
    auto db = SqliteDatabase::open(path, &problem);
    EXPECT_TRUE(db) << problem;
    if (!db) return db;
    EXPECT_TRUE(db->exec("CREATE TABLE numbers (n INTEGER, label TEXT); PRAGMA journal_mode = WAL"));
    for (long long n = 1; n <= 5; ++n)
        EXPECT_TRUE(db->prepare("INSERT INTO numbers (n, label) VALUES (?, ?)").bind(1, n).run());
    return db;
}

std::vector<long long> all(SqliteDatabase& db) {
    std::vector<long long> found;
    auto row = db.prepare("SELECT n FROM numbers ORDER BY n");
    while (row.step()) found.push_back(row.integer(0));
    return found;
}

// A statement is compiled once and used again: each use starts from its first row with no
// values left bound from the last, and one used inside another's steps is a statement of its
// own.
TEST(SqliteDatabaseTest, StatementsUsedAgainStartAfreshAndNestedOnesAreTheirOwn) {
    QTemporaryDir dir;
    auto db = numbers(dir.filePath("numbers.sqlite").toStdString());
    ASSERT_TRUE(db);
    EXPECT_EQ(all(*db), (std::vector<long long>{1, 2, 3, 4, 5}));
    EXPECT_EQ(all(*db), (std::vector<long long>{1, 2, 3, 4, 5}));

    auto labelled = [&] {
        auto row = db->prepare("SELECT count(*) FROM numbers WHERE label IS NOT NULL");
        return row.step() ? row.integer(0) : -1;
    };
    EXPECT_TRUE(db->prepare("UPDATE numbers SET label = ? WHERE n = ?").bind(1, "two").bind(2, 2LL).run());
    // The label's value is not bound this time: it writes null, not "two".
    EXPECT_TRUE(db->prepare("UPDATE numbers SET label = ? WHERE n = ?").bind(2, 3LL).run());
    EXPECT_EQ(labelled(), 1);

    std::vector<std::pair<long long, long long>> pairs;
    auto outer = db->prepare("SELECT n FROM numbers ORDER BY n");
    while (outer.step()) {
        auto inner = db->prepare("SELECT n FROM numbers ORDER BY n");
        while (inner.step()) pairs.emplace_back(outer.integer(0), inner.integer(0));
    }
    EXPECT_EQ(pairs.size(), 25u);
    EXPECT_EQ(pairs.back(), std::make_pair(5LL, 5LL));

    // Scripts of several statements, empty texts and broken ones still go through exec.
    EXPECT_TRUE(db->exec("DELETE FROM numbers WHERE n = 5; DELETE FROM numbers WHERE n = 4;"));
    EXPECT_EQ(all(*db), (std::vector<long long>{1, 2, 3}));
    EXPECT_TRUE(db->exec(""));
    EXPECT_FALSE(db->exec("DELETE FROM nowhere"));
    EXPECT_FALSE(db->prepare("SELECT FROM").valid());
}

// Readers on other threads use the same statements as the writer at the same time.
TEST(SqliteDatabaseTest, ThreadsUseTheSameStatementsAtOnce) {
    QTemporaryDir dir;
    auto db = numbers(dir.filePath("numbers.sqlite").toStdString());
    ASSERT_TRUE(db);
    std::atomic<int> wrong{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 4; ++t) {
        readers.emplace_back([&] {
            for (int i = 0; i < 200; ++i) {
                const auto found = all(*db);
                if (found.size() < 5 || found.front() != 1) ++wrong;
            }
        });
    }
    for (int i = 0; i < 200; ++i)
        db->prepare("INSERT INTO numbers (n, label) VALUES (?, ?)").bind(1, 6LL + i).bind(2, "more").run();
    for (auto& reader : readers) reader.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(all(*db).size(), 205u);
}

}  // namespace
