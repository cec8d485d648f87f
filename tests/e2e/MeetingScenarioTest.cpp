// Two parents of class 101 in the same running parents' meeting, opened from the class tab's
// meetings list: the first sends a text with a face, a photo from the pictures folder, a voice
// held for three seconds (recorded from a sound file as if spoken) and her location; the other
// sees each under her name and avatar, plays the voice, opens the photo and answers. The first,
// who called the meeting, ends it; opened again it is closed to input, its history readable.
// The scripts wait for each other's dumps and for views, never for a time.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/AppTest.h"
#include "tests/e2e/E2ePaths.h"
#include "tests/e2e/TwoAppsTest.h"
#include "tests/support/media/TestMedia.h"

namespace {

using e2e::has;

const char* kGreeting = "大家好，我是小明妈妈😊";
const char* kAnswer = "收到，谢谢小明妈妈😊";
const char* kEndedText = "家长会已经结束，只能查看历史记录";

class MeetingScenario : public e2e::TwoAppsTest {
  protected:
    // Signed in, the sign-in's hint gone, in the meeting chosen from the class tab's list.
    static std::string inMeeting(const std::string& user, const std::string& password,
                                 const std::string& meeting) {
        return e2e::AppTest::signInLines(user, password) +
               "idle\nwaitgone text=登录成功\ntap text=班级\nidle\n"
               "# The \"家长会\" icon's button.\ntap tag=277\nidle\ntap text=" +
               meeting + "\nidle\n";
    }
    // Dump and screenshot of the profile's state under one name.
    std::string look(const std::string& profile, const std::string& name) const {
        return "dump " + file(profile, name + ".json") + "\nscreenshot " + file(profile, name + ".png") +
               "\n";
    }
    // Waits for the other app's dump of that name.
    std::string after(const std::string& profile, const std::string& name) const {
        return "waitfile " + file(profile, name + ".json") + " " + std::to_string(kSignInMs * 2) + "\n";
    }
};

// A text (with a face from the face panel) written and sent from the panel's 发送.
std::string textWithFace(const std::string& words) {
    return "type placeholder=输入新消息 " + words +
           "\ntap image=chatBar_face\ntap text=😊\ntap text=发送\nidle\n";
}

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The rows of the conversation that show, top to bottom: each row's name, avatar address,
// bubble class and texts.
struct Row {
    std::string name;
    std::string avatar;
    std::string bubble;
    std::vector<std::string> texts;
};

std::vector<Row> rows(const e2e::AppDump& dump) {
    std::vector<core::Value> cells = dump.ofClass("EMChatViewCell");
    std::stable_sort(cells.begin(), cells.end(), [](const core::Value& a, const core::Value& b) {
        return a["frame"]["y"].toDouble() < b["frame"]["y"].toDouble();
    });
    std::vector<Row> out;
    for (const auto& cell : cells) {
        Row row;
        e2e::AppDump(cell).find([&](const core::Value& v) {
            const std::string kind = v["class"].str();
            if (kind.rfind("EMChat", 0) == 0 && endsWith(kind, "BubbleView")) row.bubble = kind;
            // The avatar is the one picture loaded from the server's uploads.
            if (v["image"].str().find("/talvo/upload/avatar-") != std::string::npos)
                row.avatar = v["image"].str();
            if (!v["text"].str().empty()) row.texts.push_back(v["text"].str());
            return false;
        });
        row.name = row.texts.empty() ? std::string() : row.texts.front();  // the name label comes first
        out.push_back(row);
    }
    return out;
}

// The rows from the first that holds the text on: what the meeting's earlier history (the sample
// data's, put into the chat server by scripts/run) shows above is left out.
std::vector<Row> since(const std::vector<Row>& list, const std::string& text) {
    auto first = std::find_if(list.begin(), list.end(), [&](const Row& row) {
        return std::find(row.texts.begin(), row.texts.end(), text) != row.texts.end();
    });
    return std::vector<Row>(first, list.end());
}

std::string describe(const std::vector<Row>& list) {
    std::string text;
    for (const auto& row : list)
        text += row.name + " | " + row.avatar + " | " + row.bubble + " | " +
                testing::PrintToString(row.texts) + "\n";
    return text;
}

// The picture of the voice bubble's sound wave: a frame of its animation while it plays.
std::string voiceWave(const e2e::AppDump& dump) {
    for (const auto& bubble : dump.ofClass("EMChatAudioBubbleView")) {
        for (const auto& child : bubble["children"].items())
            if (child["image"].str().rfind("chat_receiver_audio_playing", 0) == 0)
                return child["image"].str();
    }
    return {};
}

TEST_F(MeetingScenario, TwoParentsExchangeEveryKindAndTheEndedMeetingKeepsItsHistoryClosedToInput) {
    const std::string voice = file("mother", "voice.wav");
    ASSERT_TRUE(testmedia::writeTone(voice, 3, 16000));
    const std::string pictures = userHome() + "/Pictures";
    std::filesystem::create_directories(pictures);
    std::filesystem::copy_file(
        e2e::E2ePaths::sourceDir() + "/resources/sample-data/upload/album-outing-1.jpg",
        pictures + "/outing.jpg");

    const std::string meeting = "亲子共读交流";  // called by the first parent
    start("mother",
          inMeeting("13800000001", "parent01", meeting) + look("mother", "1-open") +
              after("other", "1-open") + textWithFace("大家好，我是小明妈妈") +
              "tap image=chatBar_more\ntap image=chatBar_colorMore_photo\nidle\ntap text=outing.jpg\nidle\n"
              "tap image=chatBar_record\nhold text=按住 说话 3500\nidle\n"
              "tap image=chatBar_more\ntap image=chatBar_colorMore_location\nidle\n"
              "waitgone text=正在定位...\nidle\n" +
              look("mother", "2-location") + "tap text=发送\nidle\n" + look("mother", "3-sent") +
              "waitfor text=" + kAnswer + " 60000\nidle\n" + look("mother", "4-answered") +
              "tap text=关闭\nwaitgone class=DXMessageToolBar\nidle\n" + look("mother", "5-stopped") +
              "quit\n",
          {{"PARENTS_MICROPHONE_FILE", voice}});
    start("other", inMeeting("13800000005", "parent05", meeting) + look("other", "1-open") +
                       "waitfor class=EMChatLocationBubbleView 60000\nidle\n" + look("other", "2-received") +
                       "tap class=EMChatAudioBubbleView\n" + look("other", "3-playing") +
                       "waitfor image=chat_receiver_audio_playing_full\n" + look("other", "4-played") +
                       "tap class=EMChatImageBubbleView\nidle\n" + look("other", "5-photo") +
                       "tap text=完成\nidle\n" + textWithFace("收到，谢谢小明妈妈") +
                       look("other", "6-answered") + after("mother", "5-stopped") +
                       "tap image=nav_back\nidle\ntap image=nav_back\nidle\ntap tag=277\nidle\ntap text=" +
                       meeting + "\nidle\n" + look("other", "7-ended") + "quit\n");

    EXPECT_EQ(finish("mother"), 0) << output("mother");
    EXPECT_EQ(finish("other"), 0) << output("other");

    // Both in the running meeting, which offers its 关闭.
    for (const char* profile : {"mother", "other"}) {
        const e2e::AppDump open = dump(profile, "1-open.json");
        EXPECT_EQ(open.navigationTitle(), meeting) << profile;
        EXPECT_FALSE(open.withText("关闭").empty()) << profile;
        EXPECT_TRUE(open.withText(kEndedText).empty()) << profile;
    }
    // The location screen named where she is before she sent it.
    EXPECT_TRUE(has(dump("mother", "2-location.json").controllers(), "LocationViewController"));

    // Her own four messages, in the order sent.
    const auto sent = since(rows(dump("mother", "3-sent.json")), kGreeting);
    ASSERT_EQ(sent.size(), 4u) << describe(sent);
    const std::vector<std::string> kinds = {"EMChatTextBubbleView", "EMChatImageBubbleView",
                                            "EMChatAudioBubbleView", "EMChatLocationBubbleView"};
    for (std::size_t i = 0; i < kinds.size(); ++i) EXPECT_EQ(sent[i].bubble, kinds[i]) << describe(sent);
    EXPECT_TRUE(has(sent[0].texts, kGreeting)) << describe(sent);
    EXPECT_TRUE(has(sent[2].texts, "3'")) << "three seconds held, three seconds recorded";
    const std::string place = sent[3].texts.empty() ? std::string() : sent[3].texts.back();

    // The other parent sees each under the sender's name and avatar.
    const auto received = since(rows(dump("other", "2-received.json")), kGreeting);
    ASSERT_EQ(received.size(), 4u) << describe(received);
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        EXPECT_EQ(received[i].bubble, kinds[i]) << describe(received);
        EXPECT_EQ(received[i].name, "小明妈妈") << describe(received);
        EXPECT_TRUE(endsWith(received[i].avatar, "/talvo/upload/avatar-1001.png")) << describe(received);
    }
    EXPECT_TRUE(has(received[0].texts, kGreeting)) << describe(received);
    EXPECT_TRUE(has(received[2].texts, "3'")) << describe(received);
    ASSERT_FALSE(place.empty()) << describe(sent);
    EXPECT_TRUE(has(received[3].texts, place)) << "the address she sent: " << place;

    // The voice plays (its wave moves) and stops at its end.
    EXPECT_EQ(voiceWave(dump("other", "2-received.json")), "chat_receiver_audio_playing_full");
    EXPECT_EQ(voiceWave(dump("other", "3-playing.json")).rfind("chat_receiver_audio_playing00", 0), 0u)
        << voiceWave(dump("other", "3-playing.json"));
    EXPECT_EQ(voiceWave(dump("other", "4-played.json")), "chat_receiver_audio_playing_full");

    // The photo opens full screen, the downloaded file on its page.
    const e2e::AppDump photo = dump("other", "5-photo.json");
    EXPECT_TRUE(has(photo.controllers(), "PhotoBrowser"));
    const auto pictureShown = photo.find([](const core::Value& v) {
        return v["class"].str() == "ImageView" && endsWith(v["image"].str(), ".jpg");
    });
    EXPECT_EQ(pictureShown.size(), 1u) << "the photo shows on the browser's page";

    // The answer reaches the first parent under the other's name and avatar.
    EXPECT_EQ(dump("other", "6-answered.json").navigationTitle(), meeting) << "完成 closed the photo";
    const auto answered = since(rows(dump("mother", "4-answered.json")), kGreeting);
    ASSERT_EQ(answered.size(), 5u) << describe(answered);
    EXPECT_EQ(answered[4].name, "张一凡妈妈") << describe(answered);
    EXPECT_TRUE(endsWith(answered[4].avatar, "/talvo/upload/avatar-1101.png")) << describe(answered);
    EXPECT_TRUE(has(answered[4].texts, kAnswer)) << describe(answered);

    // She ends the meeting and is back on the list. Opened again from a fresh list, it is closed
    // to input, the whole exchange still there to read, and it cannot be stopped again.
    EXPECT_EQ(dump("mother", "5-stopped.json").navigationTitle(), "家长会");
    const e2e::AppDump ended = dump("other", "7-ended.json");
    EXPECT_EQ(ended.navigationTitle(), meeting);
    EXPECT_FALSE(ended.withText(kEndedText).empty());
    EXPECT_TRUE(ended.withText("关闭").empty());
    const auto history = since(rows(ended), kGreeting);
    ASSERT_EQ(history.size(), 5u) << describe(history);
    EXPECT_TRUE(has(history[0].texts, kGreeting)) << describe(history);
    EXPECT_TRUE(has(history[4].texts, kAnswer)) << describe(history);
}

}  // namespace
