/*
 * Runs the album calls of the sample server end to end and checks each outcome by the "code" text
 * in the reply, then by listing albums or photos again to see what was stored. Two fixture helpers
 * do the listing, while the calls that change data are made inside the tests, mostly through small
 * lambdas that fix the unchanging fields. Googletest builds a new fixture for each test, so each
 * one has its own server object. Within a test the steps build on one another, and their order
 * matters.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/tools/sample-server/RunningSampleServer.h"
#include "tests/tools/sample-server/SampleIds.h"

namespace sampletest {
namespace {

using testing::ElementsAre;

// A class album that starts with four photos, 40101 to 40104. The joined parent may view it but
// not delete from it.
constexpr const char* kOuting = "401";
// The joined parent's own album, first in his type "2" list. It starts with four photos, 50101 to
// 50104, and the totals expected below are counted from there.
constexpr const char* kGrowing = "501";

class AlbumOperations : public testing::Test {
  protected:
    // Type "1" asks for the class's albums and "2" for the user's own. The whole reply is
    // returned, so a test can check either the code of a refusal or the rows of a success.
    core::Value albums(const char* type, const char* userid = kJoinedParentId, const char* classid = "101") {
        return server.call("getalbumlist", {{"classid", classid}, {"type", type}, {"userid", userid}});
    }
    core::Value photos(const char* album, const char* page = "1", const char* userid = kJoinedParentId) {
        return server.call("getalbumcontlist", {{"albumid", album}, {"startpage", page}, {"userid", userid}});
    }
    RunningSampleServer server;
};

TEST_F(AlbumOperations, ClassAlbumsAndTheUsersOwnTimeAlbums) {
    const core::Value list = albums("1");
    // Stops the test here on a failed call, since the rows read below would not exist; the
    // server's message is printed as the reason.
    ASSERT_EQ(list["code"].str(), "200") << list["message"].str();
    EXPECT_THAT(texts(list["albumlist"], "title"),
                ElementsAre("春游", "运动会", "植树节", "手工课", "六一排练"));
    const core::Value outing = list["albumlist"].at(0);
    EXPECT_EQ(outing["count"].str(), "4");
    EXPECT_EQ(outing["imagepath"].str(), server.server().baseUrl() + "/talvo/upload/album-outing-1.jpg");
    EXPECT_EQ(outing["content"].str(), "三年级二班春游 · 森林公园");
    EXPECT_EQ(outing["datetime"].str(), "2026-04-12");
    // An album without photos still carries a picture path, and fetching that path shows that the
    // picture is really served.
    const core::Value empty = list["albumlist"].at(4);
    EXPECT_EQ(empty["count"].str(), "0");
    EXPECT_EQ(empty["imagepath"].str(), server.server().baseUrl() + "/talvo/upload/album-empty.jpg");
    EXPECT_EQ(server.get("/talvo/upload/album-empty.jpg").status, 200);

    EXPECT_THAT(texts(albums("2")["albumlist"], "title"), ElementsAre("小明的成长", "周末出游"));
    EXPECT_TRUE(albums("2", kTeacherId)["albumlist"].empty()) << "time albums are each user's own";
    // A user outside the class gets 403, while a class that does not exist gets 404 below.
    EXPECT_EQ(albums("1", kUnjoinedParentId)["code"].str(), "403");
    EXPECT_EQ(albums("1", kTeacherId, "102")["albumlist"].size(), 1u) << "the teacher sees his classes";
    EXPECT_EQ(albums("3")["code"].str(), "400");
    EXPECT_EQ(albums("1", kJoinedParentId, "999")["code"].str(), "404");
}

TEST_F(AlbumOperations, APhotoListComesInPagesAndOnlyToThoseWhoMaySeeIt) {
    const core::Value first = photos(kOuting);
    ASSERT_EQ(first["code"].str(), "200");
    EXPECT_THAT(texts(first["images"], "id"), ElementsAre("40101", "40102", "40103", "40104"));
    EXPECT_EQ(first["images"].at(0)["content"].str(), "八点半在校门口集合出发，孩子们都很兴奋。");
    // The four photos fit on the first page, so page 2 has no rows.
    EXPECT_TRUE(photos(kOuting, "2")["images"].empty());
    EXPECT_EQ(photos(kOuting, "1", kUnjoinedParentId)["code"].str(), "403");
    EXPECT_EQ(photos(kGrowing, "1", kTeacherId)["code"].str(), "403") << "a time album is private";
    EXPECT_EQ(photos("999")["code"].str(), "404");
}

TEST_F(AlbumOperations, ATimeAlbumIsCreatedRenamedAndDeletedByItsOwner) {
    const core::Value created = server.call("addalbum", {{"classid", "101"},
                                                         {"type", "2"},
                                                         {"title", "暑假"},
                                                         {"content", "暑假里的照片"},
                                                         {"userid", kJoinedParentId}});
    ASSERT_EQ(created["code"].str(), "200") << created["message"].str();
    const std::string id = created["result"]["id"].str();
    ASSERT_FALSE(id.empty());
    // A new album goes to the front of its owner's list, which is why index 0 is read again after
    // the rename.
    EXPECT_EQ(texts(albums("2")["albumlist"], "id").front(), id);

    // Captures the id by reference and varies just the user and the title, so a differing result
    // comes from one of those two.
    auto update = [&](const char* userid, const char* title) {
        return server.call("updatealbum",
                           {{"albumid", id}, {"title", title}, {"content", "新的描述"}, {"userid", userid}});
    };
    EXPECT_EQ(update(kJoinedParentId, "暑假旅行")["code"].str(), "200");
    EXPECT_EQ(albums("2")["albumlist"].at(0)["title"].str(), "暑假旅行");
    // Eleven characters are one too many. The limit counts characters, not bytes: the
    // four-character title accepted above already takes 12 bytes in UTF-8.
    EXPECT_EQ(update(kJoinedParentId, "一二三四五六七八九十十")["code"].str(), "400");
    EXPECT_EQ(update(kTeacherId, "别人的")["code"].str(), "403");

    // The refused attempt has to come before the owner's deletion; afterwards the album is gone
    // and the answer would be 404.
    EXPECT_EQ(server.call("deletealbum", {{"albumid", id}, {"userid", kTeacherId}})["code"].str(), "403");
    EXPECT_EQ(server.call("deletealbum", {{"albumid", id}, {"userid", kJoinedParentId}})["code"].str(),
              "200");
    EXPECT_THAT(texts(albums("2")["albumlist"], "title"), ElementsAre("小明的成长", "周末出游"));
    EXPECT_EQ(server.call("deletealbum", {{"albumid", id}, {"userid", kJoinedParentId}})["code"].str(),
              "404");
}

TEST_F(AlbumOperations, OnlyTheClassTeacherCreatesClassAlbums) {
    // The description is left empty in each call, and the successes below show that an album may
    // be created without one.
    auto add = [&](const char* userid, const char* type, const char* title) {
        return server.call(
            "addalbum",
            {{"classid", "101"}, {"type", type}, {"title", title}, {"content", ""}, {"userid", userid}});
    };
    EXPECT_EQ(add(kJoinedParentId, "1", "班级合影")["code"].str(), "403");
    EXPECT_EQ(add(kTeacherId, "1", "班级合影")["code"].str(), "200");
    // Even an album of one's own is refused to a user who is outside the class.
    EXPECT_EQ(add(kUnjoinedParentId, "2", "我的")["code"].str(), "403");
    EXPECT_EQ(add(kJoinedParentId, "2", "")["code"].str(), "400");
    EXPECT_EQ(add(kJoinedParentId, "2", "一二三四五六七八九十")["code"].str(), "200")
        << "ten characters pass";
}

TEST_F(AlbumOperations, UploadedPicturesBecomeTheAlbumsNewestPhotos) {
    const std::string jpeg = "\xFF\xD8\xFF\xE0 photo";
    // Both pictures travel under the same field name in one request, and contentid names the album
    // that receives them. The appended digit makes their contents differ.
    const core::Value uploaded =
        server.upload({{"type", "8"}, {"contentid", kGrowing}, {"userid", kJoinedParentId}},
                      {{"imageFile", "image_0.png", jpeg + "1"}, {"imageFile", "image_1.png", jpeg + "2"}});
    ASSERT_EQ(uploaded["code"].str(), "200") << uploaded["message"].str();
    const core::Value rows = photos(kGrowing)["images"];
    // Four photos from the start plus two uploaded make six. The check guards the indexed reads
    // that follow.
    ASSERT_EQ(rows.size(), 6u);
    // The newest photo is listed first, so the upload order is reversed: the second uploaded
    // picture is row 0 and the first is row 1.
    EXPECT_EQ(rows.at(0)["imagepath"].str(), uploaded["imagelist"].at(1)["imagepath"].str());
    EXPECT_EQ(rows.at(1)["imagepath"].str(), uploaded["imagelist"].at(0)["imagepath"].str());
    // Lists the album a second time; a total of 8 here would mean that listing had added the two
    // pictures again.
    EXPECT_EQ(photos(kGrowing)["images"].size(), 6u) << "an upload is taken once";
    EXPECT_EQ(albums("2")["albumlist"].at(0)["count"].str(), "6");
}

TEST_F(AlbumOperations, TheOwnerDescribesAndDeletesPhotos) {
    auto describe = [&](const char* userid, const char* content) {
        return server.call("editimage", {{"imageid", "50103"}, {"content", content}, {"userid", userid}});
    };
    EXPECT_EQ(describe(kJoinedParentId, "每天睡前读二十分钟")["code"].str(), "200");
    // Photo 50103 is the third of the four rows, hence index 2.
    EXPECT_EQ(photos(kGrowing)["images"].at(2)["content"].str(), "每天睡前读二十分钟");
    // Unlike the description of a new album, that of a photo may not be emptied.
    EXPECT_EQ(describe(kJoinedParentId, "")["code"].str(), "400");
    EXPECT_EQ(describe(kTeacherId, "不是我的")["code"].str(), "403");

    auto remove = [&](const char* userid, const char* photo) {
        return server.call("deletealbumcont", {{"contid", photo}, {"userid", userid}});
    };
    EXPECT_EQ(remove(kJoinedParentId, "40101")["code"].str(), "403")
        << "a class album's photo is the teacher's";
    EXPECT_EQ(remove(kJoinedParentId, "50101")["code"].str(), "200");
    EXPECT_THAT(texts(photos(kGrowing)["images"], "id"), ElementsAre("50102", "50103", "50104"));
    // The photo no longer exists, so its former owner now gets 404.
    EXPECT_EQ(remove(kJoinedParentId, "50101")["code"].str(), "404");
}

TEST_F(AlbumOperations, AClassPhotoIsSavedIntoTheNewestTimeAlbumOnce) {
    auto save = [&](const char* userid, const char* path) {
        return server.call("savemyalbum", {{"albumid", kOuting}, {"imagepath", path}, {"userid", userid}});
    };
    // The full address is sent, in the same form in which the server reports picture paths, so it
    // can be compared directly with the saved row.
    const std::string picture = server.server().baseUrl() + "/talvo/upload/album-outing-2.jpg";
    EXPECT_EQ(save(kJoinedParentId, picture.c_str())["code"].str(), "200");
    EXPECT_EQ(photos(kGrowing)["images"].at(0)["imagepath"].str(), picture);
    // Saving the same picture again is a conflict for this user. The teacher's save of it further
    // down still succeeds, so the check is made per user.
    EXPECT_EQ(save(kJoinedParentId, picture.c_str())["code"].str(), "409");
    EXPECT_EQ(save(kUnjoinedParentId, picture.c_str())["code"].str(), "403");

    // A teacher without a time album gets one.
    EXPECT_EQ(save(kTeacherId, picture.c_str())["code"].str(), "200");
    const core::Value own = albums("2", kTeacherId)["albumlist"];
    ASSERT_EQ(own.size(), 1u);
    EXPECT_EQ(own.at(0)["title"].str(), "我的收藏");
    // The album made on demand holds just the photo that was saved.
    EXPECT_EQ(own.at(0)["count"].str(), "1");
}

}  // namespace
}  // namespace sampletest
