/*
 * Exercises the shared photo library against temporary folders filled with small files whose
 * modification times are set by hand, so the order of the listing is known. Saving reports through
 * a callback, which the tests wait for on the event loop before they look at the folder or the
 * error. The library is one object for the whole process, so each test points it at its own folder
 * and resets it afterwards.
 */
#include "platform/media/pickers/PhotoLibrary.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <fstream>

#include "tests/support/EventLoop.h"

namespace {

using media::PhotoLibrary;

class PhotoLibraryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(pictures.isValid());
        ASSERT_TRUE(extra.isValid());
        library.setPicturesFolder(pictures.path().toStdString());
    }
    void TearDown() override { library.reset(); }
    // A file with a modification time some minutes ago.
    std::string file(const QTemporaryDir& dir, const QString& name, int minutesAgo) {
        const QString p = dir.filePath(name);
        QDir().mkpath(QFileInfo(p).absolutePath());
        // The stream is a temporary and closes at the end of this statement, so the write is over
        // before the time is set below and cannot renew it.
        std::ofstream(p.toStdString()) << "x";
        QFile f(p);
        // setFileTime() needs an open file, and ReadWrite opens it without emptying it.
        f.open(QIODevice::ReadWrite);
        f.setFileTime(QDateTime::currentDateTime().addSecs(-60 * minutesAgo),
                      QFileDevice::FileModificationTime);
        return QFileInfo(p).canonicalFilePath().toStdString();
    }
    static std::vector<std::string> names(const std::vector<media::PhotoAsset>& assets) {
        std::vector<std::string> out;
        // A star marks a movie, so one list of strings checks order and kind together.
        for (const auto& a : assets) out.push_back(a.displayName() + (a.isMovie ? "*" : ""));
        return out;
    }

    PhotoLibrary& library = PhotoLibrary::shared();
    QTemporaryDir pictures, extra;
};

TEST_F(PhotoLibraryTest, NewestFirstAcrossFoldersAndSubfolders) {
    file(pictures, "old.jpg", 30);
    file(pictures, "trip/beach.png", 5);
    file(pictures, "party.mp4", 10);
    // This file and the two dotted ones are the newest, so they would head the list if they were
    // not left out.
    file(pictures, "notes.txt", 1);
    file(pictures, ".hidden.jpg", 1);
    file(pictures, ".thumbnails/t.jpg", 1);
    file(extra, "class.JPEG", 20);
    EXPECT_EQ(names(library.assets()), (std::vector<std::string>{"beach.png", "party.mp4*", "old.jpg"}));
    // The pictures folder is named a second time here, yet folders() must give 2 and no file may
    // be listed twice. By age the merged order is 5, 10, 20 and 30 minutes.
    library.setExtraFolders({extra.path().toStdString(), pictures.path().toStdString()});
    EXPECT_EQ(library.folders().size(), 2u);
    EXPECT_EQ(names(library.assets()),
              (std::vector<std::string>{"beach.png", "party.mp4*", "class.JPEG", "old.jpg"}));
}

TEST_F(PhotoLibraryTest, MissingFoldersGiveAnEmptyLibrary) {
    library.setPicturesFolder(pictures.filePath("not-there").toStdString());
    EXPECT_TRUE(library.assets().empty());
    EXPECT_EQ(library.folders().front(), pictures.filePath("not-there").toStdString());
}

TEST_F(PhotoLibraryTest, SavingAddsAJpegFileNewestFirst) {
    file(pictures, "old.jpg", 30);
    auto image = ui::Image::solidColor(ui::Color::blue(), {40, 30});
    std::vector<std::string> saved;
    for (int i = 0; i < 2; ++i) {
        // An optional tells a callback that has not run yet from one that ran with an empty path.
        std::optional<std::string> path;
        library.saveImage(image, [&](const std::string& p, const std::string& error) {
            EXPECT_EQ(error, "");
            path = p;
        });
        ASSERT_TRUE(testsupport::waitUntil([&] { return path.has_value(); }));
        saved.push_back(*path);
    }
    EXPECT_NE(saved[0], saved[1]);
    const auto assets = library.assets();
    ASSERT_EQ(assets.size(), 3u);
    EXPECT_EQ(assets.back().displayName(), "old.jpg");
    // Read back from disk to prove a whole picture was written; JPEG is lossy, so the size is
    // compared and not the pixels.
    auto back = ui::Image::fromFile(saved[1]);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->pixelSize(), ui::Size(40, 30));
}

TEST_F(PhotoLibraryTest, SavingWithoutAPictureOrAFolderFails) {
    std::optional<std::string> error;
    library.saveImage(nullptr, [&](const std::string& p, const std::string& e) {
        EXPECT_EQ(p, "");
        error = e;
    });
    ASSERT_TRUE(testsupport::waitUntil([&] { return error.has_value(); }));
    EXPECT_FALSE(error->empty());

    // A plain file takes the folder's name, so no folder can be made or written to there.
    std::ofstream(pictures.filePath("blocker").toStdString()) << "a file where the folder should be";
    library.setPicturesFolder(pictures.filePath("blocker").toStdString());
    // Without the reset the next wait would end at once on the first failure's text.
    error.reset();
    library.saveImage(ui::Image::solidColor(ui::Color::red(), {4, 4}),
                      [&](const std::string&, const std::string& e) { error = e; });
    ASSERT_TRUE(testsupport::waitUntil([&] { return error.has_value(); }));
    EXPECT_FALSE(error->empty());
}

}  // namespace
