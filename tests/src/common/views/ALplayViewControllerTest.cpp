/*
 * Runs the player screen end to end with a short generated movie: a root controller in a key
 * window presents it, and the tests follow the player from its fade-in through the Done and
 * full-screen buttons until the root presents nothing. The movie is made once and shared by the
 * suite, while each test gets its own window, root and screen. Because playback and fades take
 * real time, the tests poll with waitUntil instead of stepping a clock, and a button is tapped
 * only after the player has reached full alpha.
 */
#include "src/common/views/ALplayViewController.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "platform/core/Log.h"
#include "tests/src/common/views/ViewTestSupport.h"
#include "tests/support/EventLoop.h"
#include "tests/support/media/TestMedia.h"

namespace {

// The player screen presented over a root screen, on the real clock: Qt Multimedia plays.
class PlayerScreenTest : public ::testing::Test {
  protected:
    // The path in movie is good only while folder lives, because QTemporaryDir removes its
    // directory when it is deleted. The tear-down therefore waits for the last test of the suite.
    static void SetUpTestSuite() {
        folder = new QTemporaryDir;
        movie = folder->filePath("class-show.mp4").toStdString();
        ASSERT_TRUE(testmedia::writeMovie(movie, {.seconds = 4, .width = 320, .height = 180}));
    }
    static void TearDownTestSuite() {
        delete folder;
        folder = nullptr;
    }
    void SetUp() override { window->setRootViewController(root); }
    // The address is set before presenting, so that the screen has it when its player comes up.
    // The caller's returned pointer keeps the screen usable after it is dismissed, which the
    // late-finish check relies on.
    std::shared_ptr<ALplayViewController> present(const std::string& url) {
        auto screen = ui::ViewController::create<ALplayViewController>();
        screen->url = url;
        root->presentViewController(screen, true);
        return screen;
    }
    // Faded in: until then the player takes no touch.
    static bool shown(media::MoviePlayerController& player) {
        return testsupport::waitUntil([&] { return player.view().alpha() == 1; });
    }
    bool closed() {
        return testsupport::waitUntil([&] { return root->presentedViewController() == nullptr; });
    }
    // As the host does before it hands on a touch: the tree laid out.
    void tap(ui::View& v) {
        window->layoutIfNeeded();
        // The middle is worked out in the view's own bounds; converting to a null target gives
        // window coordinates, which sendTap takes.
        window->sendTap(v.convertPoint({v.bounds().width() / 2, v.bounds().height() / 2}, nullptr));
    }

    static inline QTemporaryDir* folder = nullptr;
    static inline std::string movie;
    std::shared_ptr<ui::Window> window = viewtest::keyWindow();
    std::shared_ptr<ui::ViewController> root = ui::ViewController::create<ui::ViewController>();
};

TEST_F(PlayerScreenTest, PlaysFullScreenAndDoneStopsAndCloses) {
    auto screen = present(movie);
    auto* player = screen->moviePlayer();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(screen->view()->backgroundColor(), ui::Color::black());
    EXPECT_TRUE(player->isFullscreen());
    // Full screen means that the player's view hangs directly under the window, not inside the
    // presented screen's view.
    EXPECT_EQ(player->view().superview(), window.get());
    auto* controls = player->controls();
    ASSERT_NE(controls, nullptr);
    EXPECT_EQ(controls->style(), media::MoviePlayerControlsStyle::Default);
    EXPECT_TRUE(controls->showsTopBar());
    EXPECT_EQ(controls->doneButton().currentTitle(), "完成");
    EXPECT_EQ(controls->barColor(), ui::Color::rgba(195 / 255.0, 29 / 255.0, 29 / 255.0, 0.5));
    EXPECT_EQ(player->contentURL(), movie);

    // It fades in and plays; the remaining time counts down.
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return player->player().framesShown() > 10 && player->view().alpha() == 1; }));
    EXPECT_EQ(player->player().state(), media::MoviePlayer::State::Playing);
    EXPECT_EQ(player->view().frame(), window->bounds());
    ASSERT_TRUE(testsupport::waitUntil([&] { return player->player().currentTime() > 0.5; }));
    EXPECT_EQ(controls->remainingLabel().text().substr(0, 1), "-");
    EXPECT_EQ(screen->defaultFrame(), screen->view()->bounds());
    window->layoutIfNeeded();
    viewtest::renderToFile(*window, "player");

    tap(controls->doneButton());
    // The stop and the exit from full screen are checked straight after the tap, with no waiting;
    // only the dismissal gets time to finish.
    EXPECT_EQ(player->player().state(), media::MoviePlayer::State::Stopped);
    EXPECT_FALSE(player->isFullscreen());
    EXPECT_NE(player->view().superview(), window.get()) << "the full-screen layer is gone";
    ASSERT_TRUE(closed());
}

TEST_F(PlayerScreenTest, LeavingFullScreenCloses) {
    auto screen = present(movie);
    auto* player = screen->moviePlayer();
    ASSERT_TRUE(shown(*player));
    tap(player->controls()->fullscreenButton());
    EXPECT_FALSE(player->isFullscreen());
    ASSERT_TRUE(closed());
    // A late done tap on the closed screen dismisses nothing more.
    screen->moviePlayerFinished();
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST_F(PlayerScreenTest, WithoutAnAddressItShowsItsControlsAndDoneCloses) {
    // The literal text "<null>" has to end as an empty contentURL too. Each round closes its
    // screen before the next, because the same root presents again.
    for (const std::string url : {"", "<null>"}) {
        auto screen = present(url);
        auto* player = screen->moviePlayer();
        EXPECT_EQ(player->contentURL(), "");
        EXPECT_FALSE(player->controls()->isHidden());
        ASSERT_TRUE(shown(*player));
        // Nothing plays, yet the controls are up, so Done is still a way out.
        EXPECT_EQ(player->player().state(), media::MoviePlayer::State::Stopped);
        tap(player->controls()->doneButton());
        ASSERT_TRUE(closed()) << url;
    }
}

TEST_F(PlayerScreenTest, TimeOutIsOnlyLogged) {
    std::vector<std::string> lines;
    core::setLogSink([&](const std::string& l) { lines.push_back(l); });
    auto screen = present(movie);
    screen->movieTimedOut();
    // The sink holds a reference to the local vector lines, so it is taken out before lines goes
    // out of scope.
    core::setLogSink({});
    EXPECT_NE(std::find(lines.begin(), lines.end(), "MOVIE TIMED OUT"), lines.end());
    // The time-out leaves the screen presented; it takes moviePlayerFinished to close it.
    EXPECT_EQ(root->presentedViewController(), screen.get());
    screen->moviePlayerFinished();
    ASSERT_TRUE(closed());
}

}  // namespace
