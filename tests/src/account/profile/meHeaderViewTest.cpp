/*
 * Checks the header strip that the me tab and the profile editor share: its labels and frames for
 * a signed-in and a signed-out user, its taps and its avatar. A test sets the user state, then
 * makeHeader builds the view in the fixture's window and fills it with one refresh(). Tests that
 * change the user afterwards call refresh() again before they look. The avatar tests let the
 * loopback server hand out a picture and wait on the event loop, since the download ends after
 * refresh() has returned.
 */
#include <gtest/gtest.h>

#include "ProfileFixture.h"
#include "src/account/meHeaderView.h"
#include "src/common/controllers/userInfoManager.h"
#include "tests/support/EventLoop.h"

namespace {

struct CountingDelegate : PRO_MeHeaderViewDelegae {
    void headerTouched() override { ++touches; }
    int touches = 0;
};

class MeHeaderTest : public ProfileFixture {
  protected:
    std::shared_ptr<meHeaderView> makeHeader(bool inEditPage) {
        // The height of 90 puts the middle at 45, from which the expected place of the edit hint
        // is worked out.
        auto header = ui::View::create<meHeaderView>(ui::Rect(0, 13, 320, 90));
        // The page kind is set before refresh(), so the single refresh here already lays out for
        // it.
        header->setIsInEditPage(inEditPage);
        window->addSubview(header);
        header->refresh();
        return header;
    }
    static std::string avatarName(const meHeaderView& header) {
        auto image = header.avatar().imageView().image();
        // A missing image gives a text that matches no expected name, so the comparison fails
        // readably instead of reading through null.
        return image ? image->name() : "<none>";
    }
    // A picture the server hands out, 10 x 10 pixels.
    static std::string picture() { return ui::Image::solidColor(ui::Color::red(), {10, 10})->pngData(); }
    std::string urlOf(const std::string& path) const { return server.baseUrl() + path; }
};

// The parameter is the inEditPage flag, so every check runs for both pages.
class SignedInHeaderTest : public MeHeaderTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SignedInHeaderTest, ShowsNameIdAndPointsUnderEachOther) {
    const bool inEditPage = GetParam();
    logIn();
    auto header = makeHeader(inEditPage);

    EXPECT_EQ(header->avatar().frame(), ui::Rect(13, 13, 67, 67));
    EXPECT_EQ(header->nameLabel().text(), "王芳");
    // The avatar ends at 13 + 67 = 80 and the texts start 17 further right. They span 24 to 41, 50
    // to 60 and 66 to 76, one under the other and within the avatar's height.
    EXPECT_EQ(header->nameLabel().frame(), ui::Rect(97, 24, 200, 17));
    EXPECT_EQ(header->idLabel().text(), "用户ID: 7");
    EXPECT_EQ(header->idLabel().frame(), ui::Rect(97, 50, 250, 10));
    EXPECT_EQ(header->pointsLabel().text(), "积分: 120");
    EXPECT_EQ(header->pointsLabel().frame(), ui::Rect(97, 66, 250, 10));
    for (ui::View* v : std::initializer_list<ui::View*>{&header->nameLabel(), &header->idLabel(),
                                                        &header->pointsLabel(), &header->avatar()}) {
        EXPECT_FALSE(v->isHidden());
    }
    // The hint sits right of the middle on the me tab only.
    EXPECT_EQ(header->editLabel().isHidden(), inEditPage);
    EXPECT_EQ(header->editImage().isHidden(), inEditPage);
    EXPECT_FALSE(header->touchButton().isHidden());
    EXPECT_EQ(header->touchButton().frame(), header->bounds());
}

INSTANTIATE_TEST_SUITE_P(Pages, SignedInHeaderTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "editor" : "meTab"; });

TEST_F(MeHeaderTest, TheEditHintIsFittedRightOfTheMiddleWithItsPencil) {
    logIn();
    auto header = makeHeader(false);
    const ui::Rect label = header->editLabel().frame();
    EXPECT_EQ(header->editLabel().text(), "编辑资料");
    EXPECT_EQ(label.x(), 210);
    EXPECT_EQ(label.y(), 90.0 / 2 - 7);
    // The width depends on the font, so the expected size is asked of the label itself.
    EXPECT_EQ(label.size, header->editLabel().sizeThatFits({0, 0}));
    // The pencil follows the fitted label. With the label at y 38 it starts at 35 and, being 21
    // high, ends at 56.
    EXPECT_EQ(header->editImage().frame(), ui::Rect(label.maxX() + 7, label.y() - 3, 21, 21));
    EXPECT_EQ(header->editImage().automationImageName(), "me_edit");
}

TEST_F(MeHeaderTest, SignedOutShowsOnlyTheDefaultAvatarAndThePrompt) {
    auto header = makeHeader(false);
    EXPECT_EQ(header->nameLabel().text(), "您还未登录");
    // The prompt sits 6 lower than a name and is half as wide, so signing in later has to move and
    // widen this same label.
    EXPECT_EQ(header->nameLabel().frame(), ui::Rect(97, 30, 100, 17));
    EXPECT_FALSE(header->nameLabel().isHidden());
    EXPECT_FALSE(header->avatar().isHidden());
    EXPECT_EQ(avatarName(*header), "default_imageHeader");
    for (ui::View* v : std::initializer_list<ui::View*>{&header->idLabel(), &header->pointsLabel(),
                                                        &header->editLabel(), &header->editImage()}) {
        EXPECT_TRUE(v->isHidden());
    }
    EXPECT_FALSE(header->touchButton().isHidden());

    // Signing in puts everything back where a signed-in header has it.
    logIn();
    header->refresh();
    EXPECT_EQ(header->nameLabel().text(), "王芳");
    EXPECT_EQ(header->nameLabel().frame(), ui::Rect(97, 24, 200, 17));
    EXPECT_FALSE(header->idLabel().isHidden());
    EXPECT_FALSE(header->editLabel().isHidden());
}

TEST_F(MeHeaderTest, ATapAnywhereTellsTheDelegateWhileItLives) {
    auto header = makeHeader(false);
    // Held by pointer so that its life can end in the middle of the test.
    auto delegate = std::make_unique<CountingDelegate>();
    header->setDelegate(delegate.get());
    // Over the avatar and over the empty right part alike.
    window->sendTap(header->convertPoint({40, 40}, nullptr));
    // In the window this is (300, 93), as the header starts at y 13.
    window->sendTap(header->convertPoint({300, 80}, nullptr));
    EXPECT_EQ(delegate->touches, 2);
    // The header is not told through setDelegate, so the next tap must notice by itself that the
    // delegate is gone.
    delegate.reset();
    tap(*header);  // nobody to tell, nothing happens
}

TEST_F(MeHeaderTest, TheAvatarComesFromTheRecordsHeadphoto) {
    server.answerPath("/talvo/upload/me.png", testsupport::Reply::raw(picture(), "image/png"));
    core::Value record = parentRecord();
    record.set("headphoto", urlOf("/talvo/upload/me.png"));
    logIn(record);
    auto header = makeHeader(false);
    ASSERT_TRUE(testsupport::waitUntil([&] {
        auto image = header->avatar().imageView().image();
        // The served picture is 10 pixels wide, which tells it from the image shown until the
        // download ends.
        return image && image->pixelSize().width == 10;
    }));
}

TEST_F(MeHeaderTest, AnAvatarStillDownloadingAtLogOutDoesNotComeBack) {
    server.answerPath("/talvo/upload/slow.png",
                      testsupport::Reply::delayed(200, testsupport::Reply::raw(picture(), "image/png")));
    core::Value record = parentRecord();
    record.set("headphoto", urlOf("/talvo/upload/slow.png"));
    logIn(record);
    auto header = makeHeader(false);
    // Logging out before the request has arrived would prove nothing, so the test waits until the
    // download is under way.
    ASSERT_TRUE(testsupport::waitUntil([&] {
        for (const auto& r : server.requests())
            if (r.path == "/talvo/upload/slow.png") return true;
        return false;
    }));
    logOutQuietly();
    header->refresh();
    // The reply is held back for 200 ms; 500 ms leave a late picture time to arrive and be wrongly
    // shown.
    testsupport::spinEventLoop(500);
    EXPECT_EQ(avatarName(*header), "default_imageHeader");
    EXPECT_EQ(header->nameLabel().text(), "您还未登录");
}

}  // namespace
