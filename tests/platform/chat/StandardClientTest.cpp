// A standard XMPP client (slixmpp, a Python library from Debian) and the app's service chat with
// each other: what the app sends reads as a text, a picture address and a geo: location there,
// and what the standard client sends reads as a text, a picture and a location here.
#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>
#include <map>

#include "tests/platform/chat/MessagingBackends.h"
#include "tests/support/EventLoop.h"
#include "tests/support/JsonLines.h"

namespace {

using chat::BodyKind;
using chat::MessageBody;
using chattest::PrivateProsody;

TEST(StandardClient, ExchangesTextAPictureAndALocation) {
    auto* server = PrivateProsody::shared();
    ASSERT_NE(server, nullptr);
    QTemporaryDir files;
    chattest::XmppBackend backend;
    auto bob = chattest::makeDevice(backend, PrivateProsody::freshAccount());
    const auto standard = PrivateProsody::freshAccount();
    const auto picture = files.path().toStdString() + "/picture.png";
    chattest::writePicture(picture, 300, 200);

    QProcess client;
    testsupport::JsonLines output(client);
    client.start(
        QStringLiteral(CHAT_PYTHON),
        {QStringLiteral(CHAT_INTEROP_DIR "/standard_client.py"), "--host", "127.0.0.1", "--port",
         QString::number(server->port()), "--domain", QString::fromStdString(server->domain()), "--account",
         QString::fromStdString(standard), "--password", PrivateProsody::kPassword, "--peer",
         QString::fromStdString(bob->account), "--cafile", QString::fromStdString(server->certificateFile()),
         "--picture", QString::fromStdString(picture)});
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return output.withKey("sent") || client.state() == QProcess::NotRunning; }, 30000))
        << client.readAllStandardError().toStdString();
    ASSERT_NE(output.withKey("sent"), nullptr) << client.readAllStandardError().toStdString();
    const auto pictureUrl = output.withKey("sent")->get("picture").str();

    // From the app to the standard client.
    chattest::writePicture(files.path().toStdString() + "/photo.png", 640, 480);
    auto text =
        bob->service->sendMessage(standard, false, MessageBody::makeText("你好, standard client"), {});
    auto image = bob->service->sendMessage(standard, false,
                                           MessageBody::makeImage(files.path().toStdString() + "/photo.png"),
                                           core::Value::dictionary({{"nickName", "小明"}}));
    auto place =
        bob->service->sendMessage(standard, false, MessageBody::makeLocation(31.5, 121.25, "上海"), {});
    ASSERT_TRUE(testsupport::waitUntil([&] { return client.state() == QProcess::NotRunning; }, 60000));
    EXPECT_EQ(client.exitCode(), 0) << client.readAllStandardError().toStdString();
    // A picture goes once uploaded, so it may come after what was sent behind it.
    std::map<std::string, std::string> got;  // body -> out-of-band address
    for (const auto& line : output.lines()) {
        if (line.contains("body")) got[line.get("body").str()] = line.get("oob").str();
    }
    ASSERT_EQ(got.size(), 3u);
    EXPECT_TRUE(got.count("你好, standard client"));
    auto uploaded = bob->service->messageWithId(image.messageId)->bodies[0].remotePath;
    ASSERT_TRUE(got.count(uploaded)) << "a picture shows as its address";
    EXPECT_EQ(got[uploaded], uploaded);
    EXPECT_TRUE(got.count("geo:31.5,121.25"));
    for (const auto& id : {text.messageId, image.messageId, place.messageId}) {
        auto result = chattest::waitForSendResult(*bob->log, id);
        ASSERT_TRUE(result) << "the standard client's receipt";
        EXPECT_FALSE(result->error);
    }

    // From the standard client to the app.
    std::vector<chat::Message> arrived;
    ASSERT_TRUE(testsupport::waitUntil([&] {
        arrived = bob->service->loadMessages(standard, 20, 1LL << 60);
        return std::count_if(arrived.begin(), arrived.end(),
                             [](const chat::Message& m) { return !m.isOutgoing(); }) >= 3;
    }));
    std::erase_if(arrived, [](const chat::Message& m) { return m.isOutgoing(); });
    EXPECT_EQ(arrived[0].kind(), BodyKind::Text);
    EXPECT_EQ(arrived[0].bodies[0].text, "hello from a standard client");
    ASSERT_EQ(arrived[1].kind(), BodyKind::Image);
    EXPECT_EQ(arrived[1].bodies[0].remotePath, pictureUrl);
    EXPECT_EQ(arrived[1].bodies[0].displayName, "picture.png");
    ASSERT_TRUE(testsupport::waitUntil([&] {
        return bob->service->messageWithId(arrived[1].messageId)->bodies[0].thumbnailDownloadState ==
               chat::DownloadState::Downloaded;
    })) << "a thumbnail made from the picture itself";
    EXPECT_EQ(chattest::readFile(bob->service->messageWithId(arrived[1].messageId)->bodies[0].localPath),
              chattest::readFile(picture));
    ASSERT_EQ(arrived[2].kind(), BodyKind::Location);
    EXPECT_DOUBLE_EQ(arrived[2].bodies[0].latitude, 31.2304);
    EXPECT_DOUBLE_EQ(arrived[2].bodies[0].longitude, 121.4737);
}

}  // namespace
