/*
 * Checks the shared files of the sample server from the list to the download. A list row carries
 * absolute addresses, a size text and a mark for the asking user, and the bytes served are
 * compared with the sample files on disk. viewfile changes state: it sets the mark for one user.
 * Each test has a server of its own, so such marks stay within the test.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <string>
#include <vector>

#include "tests/tools/sample-server/RunningSampleServer.h"

namespace sampletest {
namespace {

class FileOperations : public testing::Test {
  protected:
    // Kind "0" asks for files of all kinds. The values are sent as text, as a form would send
    // them.
    core::Value list(const char* kind, const char* page = "1", const char* count = "20") {
        return server.call("getfilelist", {{"startpage", page},
                                           {"pagecount", count},
                                           {"contentid", "1"},
                                           {"type", kind},
                                           {"userid", kJoinedParentId}});
    }
    std::vector<std::string> names(const core::Value& reply) {
        std::vector<std::string> found;
        for (const auto& row : reply["filelist"].items()) found.push_back(row["name"].str());
        return found;
    }

    RunningSampleServer server;
};

TEST_F(FileOperations, ListsEveryKindOrOneKindPageByPage) {
    const core::Value all = list("0");
    ASSERT_EQ(all["code"].str(), "200") << all["message"].str();
    // Six files in all: three of kind 1, then one each of kinds 2, 3 and 4 in the checks below.
    EXPECT_EQ(all["filelist"].size(), 6u);
    EXPECT_EQ(names(list("1")), (std::vector<std::string>{"三年级二班期中考试安排.pdf", "家长会发言稿.docx",
                                                          "暑假作业清单.txt"}));
    EXPECT_EQ(names(list("2")), (std::vector<std::string>{"春游合影.jpg"}));
    EXPECT_EQ(names(list("3")), (std::vector<std::string>{"运动会开幕式.mp4"}));
    EXPECT_EQ(names(list("4")), (std::vector<std::string>{"英语课文朗读第三课.mp3"}));
    // Page 2 with four rows a page holds rows 5 and 6 of the six. They are a picture and a text
    // file, so the full list is not grouped by kind.
    EXPECT_EQ(names(list("0", "2", "4")), (std::vector<std::string>{"春游合影.jpg", "暑假作业清单.txt"}));
    EXPECT_EQ(list("7")["code"].str(), "400");
    EXPECT_EQ(server.call("getfilelist", {{"type", "0"}})["code"].str(), "401");
}

TEST_F(FileOperations, ARowCarriesItsAddressesAndSize) {
    const core::Value row = list("2")["filelist"].at(0);
    const std::string base = server.server().baseUrl() + "/talvo/files/";
    EXPECT_EQ(row["filepath"].str(), base + "spring-outing.jpg");
    EXPECT_EQ(row["imagepath"].str(), base + "spring-outing-thumb.jpg");
    EXPECT_EQ(row["status"].str(), "0");
    EXPECT_EQ(row["datetime"].str(), "2026-04-12 18:05");
    const auto bytes =
        RunningSampleServer::readFile(RunningSampleServer::sampleData() / "files/spring-outing.jpg");
    // The expected text is worked out from the file on disk with the server's own function, so
    // another sample picture needs no new number here. The check on the last letter pins the unit
    // for a file of this size.
    EXPECT_EQ(row["size"].str(), sample::SharedFileShelf::sizeText(bytes.size()));
    EXPECT_EQ(row["size"].str().back(), 'K');

    const auto page = server.get("/talvo/files/spring-outing.jpg");
    EXPECT_EQ(page.status, 200);
    EXPECT_EQ(page.contentType, "image/jpeg");
    EXPECT_EQ(page.body, bytes);
    EXPECT_EQ(server.get("/talvo/files/missing.pdf").status, 404);
}

TEST_F(FileOperations, AFileIsServedFromAnOffsetToResume) {
    // Must be longer than 1000 bytes, or substr below throws.
    const auto whole =
        RunningSampleServer::readFile(RunningSampleServer::sampleData() / "files/midterm-schedule.pdf");
    // A plain HTTP client is used because this request needs a Range header of its own.
    httplib::Client client("127.0.0.1", server.server().port());
    const auto rest = client.Get("/talvo/files/midterm-schedule.pdf", {{"Range", "bytes=1000-"}});
    // Without an answer the result is empty and must not be dereferenced.
    ASSERT_TRUE(rest);
    // 206 tells the client that it got a part. A 200 would mean the whole file, and appending that
    // to the 1000 bytes already held would spoil the download.
    EXPECT_EQ(rest->status, 206);
    EXPECT_EQ(rest->get_header_value("Content-Type"), "application/pdf");
    EXPECT_EQ(rest->body, whole.substr(1000));
}

TEST_F(FileOperations, ViewfileMarksTheFileDownloadedForThatUserOnly) {
    EXPECT_EQ(server.call("viewfile", {{"fileid", "306"}, {"userid", kJoinedParentId}})["code"].str(), "200");
    // File 306 is the first row of kind 1, so its mark is read at index 0.
    EXPECT_EQ(list("1")["filelist"].at(0)["status"].str(), "1");
    // The same row for another user still says "0". This call leaves out page and page size, and
    // the list comes all the same.
    const core::Value other = server.call("getfilelist", {{"type", "1"}, {"userid", kUnjoinedParentId}});
    EXPECT_EQ(other["filelist"].at(0)["status"].str(), "0");
    EXPECT_EQ(server.call("viewfile", {{"fileid", "999"}, {"userid", kJoinedParentId}})["code"].str(), "404");

    const core::Value roster =
        server.call("getdownloadlist", {{"groupid", "g101"}, {"fileid", "306"}, {"userid", kJoinedParentId}});
    ASSERT_EQ(roster["code"].str(), "200");
    // Downloaded and not downloaded together make three members of the group: 1 + 2. Without a
    // group there is no one to list, and the call gives 400.
    ASSERT_EQ(roster["isdowns"].size(), 1u);
    EXPECT_EQ(roster["isdowns"].at(0)["username"].str(), "王小明家长");
    EXPECT_EQ(roster["nodowns"].size(), 2u);
    EXPECT_EQ(server.call("getdownloadlist", {{"fileid", "306"}, {"userid", kJoinedParentId}})["code"].str(),
              "400");
}

}  // namespace
}  // namespace sampletest
