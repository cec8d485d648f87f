/*
 * Downloads run against a local test server, and the tests look at both the bytes on disk and the
 * requests the server saw. Data goes first into a temporary file and appears under the final name
 * only once complete. A temporary file left by an earlier try makes the next request ask for the
 * remaining range. The tests follow that file through success, resuming, dropped connections,
 * wrong ranges and cancelling, and count the callbacks so that each download reports exactly one
 * end.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <atomic>
#include <optional>

#include "platform/net/DownloadTransfer.h"
#include "tests/platform/net/NetTestFixture.h"
#include "tests/support/FileModes.h"

using net::FailureKind;
using net::HttpClient;
using testsupport::Reply;

namespace {

// 36 different characters, so a piece written at the wrong offset shows up. The Content-Range
// total of 36 further down relies on this length.
const std::string kContent = "0123456789abcdefghijklmnopqrstuvwxyz";

// Answers nullopt when the file cannot be opened, which keeps a missing file apart from an empty
// one.
std::optional<std::string> readFile(const std::string& path) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return file.readAll().toStdString();
}

void writeFile(const std::string& path, const std::string& bytes) {
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

// What the handlers reported. Ends are counted, not just flagged, so a second report is noticed,
// and -1 means no progress was reported.
struct DownloadOutcome {
    int finished = 0;
    int failures = 0;
    net::Failure failure{FailureKind::ConnectionError, ""};
    long long lastReceived = -1, lastTotal = -1;
    int calls() const { return finished + failures; }
};

class DownloadTest : public NetTest {
  protected:
    QTemporaryDir folder;
    // The "files" folder is not created here, so the download has to make it. The member order
    // matters: destination is built from folder, and partial from destination.
    std::string destination = folder.filePath("files/report.pdf").toStdString();
    std::string partial = net::DownloadTransfer::temporaryPath(destination);

    // The handlers share ownership of the outcome, so a callback that comes after the test has let
    // go of it still writes to live memory.
    std::shared_ptr<DownloadOutcome> download(const std::string& path, long* id = nullptr) {
        auto outcome = std::make_shared<DownloadOutcome>();
        HttpClient::DownloadHandlers handlers;
        handlers.progress = [outcome](long long received, long long total) {
            outcome->lastReceived = received;
            outcome->lastTotal = total;
        };
        handlers.finished = [outcome] { ++outcome->finished; };
        handlers.failed = [outcome](const net::Failure& f) {
            ++outcome->failures;
            outcome->failure = f;
        };
        const long started = client->download(url(path), destination, std::move(handlers));
        if (id) *id = started;
        return outcome;
    }

    static bool waitFor(const std::shared_ptr<DownloadOutcome>& outcome) {
        // Ends on success or failure alike, so each test must still check which of the two it got.
        return testsupport::waitUntil([&] { return outcome->calls() > 0; });
    }

    void makePartial(const std::string& bytes) {
        // A partial file can exist before any download has run, so its folder has to be made
        // first.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(QString::fromStdString(partial)).absolutePath()));
        writeFile(partial, bytes);
    }
};

TEST_F(DownloadTest, FetchesIntoTheDestinationAndLeavesNoTemporaryFile) {
    server.answerPath("/file", Reply::raw(kContent));
    auto outcome = download("/file");
    ASSERT_TRUE(waitFor(outcome));
    EXPECT_EQ(outcome->finished, 1);
    EXPECT_EQ(readFile(destination), kContent);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(partial)));
    // No Range header was sent, because there was nothing stored to resume from.
    EXPECT_EQ(server.lastRequest().header("Range"), "");
    EXPECT_EQ(outcome->lastReceived, static_cast<long long>(kContent.size()));
    EXPECT_EQ(outcome->lastTotal, static_cast<long long>(kContent.size()));
}

// Downloads are the user's documents: the file and the folders made for it are owner-only.
TEST_F(DownloadTest, TheFileAndItsFolderAreOwnerOnly) {
    // Under a mask of 022 files would by default come out as 0644 and folders as 0755, so 0600 and
    // 0700 can only come from the download code asking for them.
    testsupport::ScopedUmask permissiveMask(022);
    server.answerPath("/file", Reply::raw(kContent));
    auto outcome = download("/file");
    ASSERT_TRUE(waitFor(outcome));
    ASSERT_EQ(outcome->finished, 1);
    EXPECT_EQ(testsupport::modeOf(destination), 0600u);
    EXPECT_EQ(testsupport::modeOf(folder.filePath("files").toStdString()), 0700u);
}

TEST_F(DownloadTest, ResumesAfterThePartAlreadyStored) {
    server.answerPath("/file", Reply::raw(kContent));
    makePartial(kContent.substr(0, 10));
    auto outcome = download("/file");
    ASSERT_TRUE(waitFor(outcome));
    EXPECT_EQ(outcome->finished, 1);
    // Ten bytes are stored, offsets 0 to 9, so the request starts at offset 10.
    EXPECT_EQ(server.lastRequest().header("Range"), "bytes=10-");
    EXPECT_EQ(readFile(destination), kContent);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(partial)));
    // Progress counts the stored part as well: it ends at 36 of 36, not at the 26 bytes fetched
    // this time.
    EXPECT_EQ(outcome->lastReceived, static_cast<long long>(kContent.size()));
    EXPECT_EQ(outcome->lastTotal, static_cast<long long>(kContent.size()));
}

TEST_F(DownloadTest, ADropHalfwayIsResumedFromWhereItStoppedInTheCallersTemporaryFile) {
    const std::string chosen = folder.filePath("partial/file-7.part").toStdString();
    std::atomic<int> tries{0};
    server.setHandler([&](const testsupport::RecordedRequest& request) -> std::optional<Reply> {
        if (request.path != "/file") return std::nullopt;
        // The first try breaks off after 20 bytes. Later ones get a raw reply, which honours the
        // range and so sends the remaining 16.
        return ++tries == 1 ? Reply::droppedAfter(kContent, 20) : Reply::raw(kContent);
    });
    // Uses the overload that takes the temporary path from the caller, where the download helper
    // leaves it to the client.
    auto fetch = [&] {
        auto outcome = std::make_shared<DownloadOutcome>();
        HttpClient::DownloadHandlers handlers;
        handlers.finished = [outcome] { ++outcome->finished; };
        handlers.failed = [outcome](const net::Failure&) { ++outcome->failures; };
        client->download(url("/file"), destination, chosen, std::move(handlers));
        return outcome;
    };
    auto first = fetch();
    ASSERT_TRUE(waitFor(first));
    EXPECT_EQ(first->failures, 1);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(destination))) << "nothing under the final name";
    EXPECT_FALSE(QFile::exists(QString::fromStdString(partial))) << "the caller chose another file";
    // The 20 bytes that arrived before the drop are kept, and they decide the "bytes=20-" of the
    // second try.
    EXPECT_EQ(readFile(chosen), kContent.substr(0, 20));

    auto second = fetch();
    ASSERT_TRUE(waitFor(second));
    EXPECT_EQ(second->finished, 1);
    EXPECT_EQ(server.lastRequest().header("Range"), "bytes=20-");
    EXPECT_EQ(readFile(destination), kContent);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(chosen)));
}

TEST_F(DownloadTest, StartsOverWhenTheServerIgnoresTheRange) {
    // A non-raw reply ignores ranges and answers 200 with the whole body.
    server.answerPath("/file", Reply::json(kContent));
    // These 11 bytes lead to "bytes=11-". As the reply is the whole body, they must be replaced;
    // appending would leave "stale bytes0123..." in the file.
    makePartial("stale bytes");
    auto outcome = download("/file");
    ASSERT_TRUE(waitFor(outcome));
    EXPECT_EQ(outcome->finished, 1);
    EXPECT_EQ(server.lastRequest().header("Range"), "bytes=11-");
    EXPECT_EQ(readFile(destination), kContent);
}

// Each failure leaves the destination as it was and reports exactly once.
TEST_F(DownloadTest, FailuresNeverTouchTheDestination) {
    struct Case {
        const char* name;
        std::optional<std::string> partialBefore;
        Reply reply;
        std::optional<std::string> partialAfter;  // nullopt: removed
    };
    // The oversized part has 36 + 5 = 41 bytes, so "bytes=41-" lies past the end and the part is
    // discarded, letting a later try start afresh. In the last case the four stored bytes ask for
    // offset 4 but the server sends 8-9; appending those would leave a hole, so the part stays as
    // it was.
    const Case cases[] = {
        {"not found", std::nullopt, Reply::httpStatus(404, "missing"), std::nullopt},
        {"not found keeps the part", "0123", Reply::httpStatus(404, "missing"), "0123"},
        {"connection dropped", "0123", Reply::closed(), "0123"},
        {"range past the end", kContent + "extra", Reply::raw(kContent), std::nullopt},
        {"another range than asked for", "0123",
         Reply::httpStatus(206, "89").withHeader("Content-Range", "bytes 8-9/36"), "0123"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes what the previous case left, so a case without a part of its own really starts
        // without one.
        QFile::remove(QString::fromStdString(partial));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(QString::fromStdString(destination)).absolutePath()));
        writeFile(destination, "the old file");
        if (c.partialBefore) makePartial(*c.partialBefore);
        server.answerPath("/file", c.reply);

        auto outcome = download("/file");
        ASSERT_TRUE(waitFor(outcome));
        // Gives a second, mistaken report the time to arrive before the calls are counted.
        testsupport::spinEventLoop(20);
        EXPECT_EQ(outcome->finished, 0);
        EXPECT_EQ(outcome->failures, 1);
        EXPECT_EQ(outcome->failure.kind, FailureKind::ConnectionError);
        EXPECT_EQ(readFile(destination), "the old file");
        // Both sides are optionals, so nullopt equals nullopt when the part is expected to be
        // gone.
        EXPECT_EQ(readFile(partial), c.partialAfter);
    }
}

TEST_F(DownloadTest, CancelReportsCancelledOnceAndKeepsThePartForLater) {
    server.answerPath("/file", Reply::delayed(5000, Reply::raw(kContent)));
    makePartial("0123");
    long id = 0;
    auto outcome = download("/file", &id);
    // Cancelling only after the server has the request makes sure the transfer is under way; the
    // five-second delay keeps it from finishing first.
    ASSERT_TRUE(server.waitForRequests(1));
    client->cancelDownload(id);
    EXPECT_EQ(outcome->calls(), 0);  // reported from the event loop, not from inside the call
    ASSERT_TRUE(waitFor(outcome));
    testsupport::spinEventLoop(20);
    EXPECT_EQ(outcome->failures, 1);
    EXPECT_EQ(outcome->failure.kind, FailureKind::Cancelled);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(destination)));
    EXPECT_EQ(readFile(partial), "0123");
    EXPECT_EQ(client->inFlight(), 0);
}

TEST_F(DownloadTest, CancellingAQueuedDownloadNeverStartsIt) {
    server.setDefault(Reply::delayed(5000, Reply::json("{}")));
    // Four slow requests take up the places the client has for running ones, so the download that
    // follows has to queue.
    for (int i = 0; i < 4; ++i) get("/busy" + std::to_string(i), 10);
    long id = 0;
    auto outcome = download("/file", &id);
    EXPECT_EQ(client->queued(), 1);
    client->cancelDownload(id);
    ASSERT_TRUE(waitFor(outcome));
    EXPECT_EQ(outcome->failure.kind, FailureKind::Cancelled);
    EXPECT_EQ(client->queued(), 0);
    ASSERT_TRUE(server.waitForRequests(4));
    // Once the four are in, a short extra wait gives a wrongly started download the chance to show
    // up in the request list.
    testsupport::spinEventLoop(50);
    for (const auto& r : server.requests()) EXPECT_NE(r.path, "/file");
}

TEST_F(DownloadTest, ADestinationThatCannotBeCreatedFailsWithoutARequest) {
    // A plain file with the folder's name makes it impossible to create the folder. This has to be
    // found before anything is sent, hence the request count of 0.
    writeFile(folder.filePath("files").toStdString(), "a file where the folder should be");
    auto outcome = download("/file");
    ASSERT_TRUE(waitFor(outcome));
    EXPECT_EQ(outcome->failures, 1);
    EXPECT_EQ(outcome->failure.kind, FailureKind::ConnectionError);
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(DownloadTest, ALocalFileIsNeverCopiedIn) {
    // A file URL, a device that has no end, and a bare path. Reading /dev/zero would go on without
    // finishing, so the address must be turned down before it is opened.
    for (const std::string address : {"file:///etc/passwd", "file:///dev/zero", "/etc/hostname"}) {
        SCOPED_TRACE(address);
        auto outcome = std::make_shared<DownloadOutcome>();
        HttpClient::DownloadHandlers handlers;
        handlers.finished = [outcome] { ++outcome->finished; };
        handlers.failed = [outcome](const net::Failure& f) {
            ++outcome->failures;
            outcome->failure = f;
        };
        client->download(address, destination, std::move(handlers));
        ASSERT_TRUE(testsupport::waitUntil([&] { return outcome->calls() > 0; }, 30000));
        EXPECT_EQ(outcome->failures, 1);
        // The text names the address, which shows that the refusal came from checking it and not
        // from some later failure.
        EXPECT_EQ(outcome->failure.description, "not a web address: " + address);
        EXPECT_FALSE(QFile::exists(QString::fromStdString(destination)));
        EXPECT_FALSE(QFile::exists(QString::fromStdString(partial)));
    }
}

}  // namespace
