/*
 * Drives a composer the way a user would, with taps, inserted text and the photo picker, on a
 * navigation stack whose root is a plain opener. Sending comes in two strengths: tapSend presses
 * the button and returns, so a test can look at what shows meanwhile, while sendAndSettle also
 * waits until no request is in flight.
 */
#include "ComposerFixture.h"

#include "platform/net/HttpClient.h"
#include "platform/ui/overlays/ActionSheet.h"
#include "src/common/controllers/baseAppDelegate.h"

namespace {

struct Opener : BasicViewController {
    std::string className() const override { return "Opener"; }
};

}  // namespace

void ComposerFixture::SetUp() {
    PostsScreenFixture::SetUp();
    baseAppDelegate::shared().setClassID("12");
    opener = ui::ViewController::create<Opener>();
    nav = showInNavigation(opener);
}

void ComposerFixture::TearDown() {
    closeOverlays();
    // The stack holds the opener as its root, so it is let go first, and both go before the base
    // tear-down.
    nav.reset();
    opener.reset();
    PostsScreenFixture::TearDown();
    baseAppDelegate::shared().setClassID("");
}

void ComposerFixture::push(const std::shared_ptr<newSubjectViewController>& composer) {
    nav->pushViewController(composer, true);
    finishAnimations();
    window->layoutIfNeeded();
}

void ComposerFixture::typeText(newSubjectViewController& composer, const std::string& text) {
    tap(composer.contentView());
    composer.contentView().insertText(text);
    window->endEditing(true);
    finishAnimations();
}

void ComposerFixture::addPhotos(newSubjectViewController& composer, int count) {
    std::vector<ui::ImagePtr> photos;
    // The red part stays within 255 for up to seven photos (40 * 6 = 240).
    for (int i = 0; i < count; ++i)
        photos.push_back(ui::Image::solidColor(ui::Color::rgb255(40 * i, 120, 200), ui::Size{64, 48}));
    composer.photoStrip()->addImage(photos);
}

void ComposerFixture::tapSend(newSubjectViewController& composer) {
    // The button's frame is read next, so the layout has to be current.
    window->layoutIfNeeded();
    // A long form has its button further down.
    composer.form().scrollRectToVisible(composer.sendButton().frame(), false);
    tap(composer.sendButton());
}

void ComposerFixture::sendAndSettle(newSubjectViewController& composer) {
    tapSend(composer);
    settle([] { return net::HttpClient::shared().inFlight() == 0; });
    finishAnimations();
}

void ComposerFixture::pickPhotos(newSubjectViewController& composer, int count) {
    tap(composer.photoStrip()->addButton());
    auto sheets = ui::ActionSheet::visibleSheets();
    // A failed ASSERT leaves this helper but not the calling test, which goes on without the
    // photos.
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(sheets[0]->title(), "添加照片");
    sheets[0]->pressButton(1);
    finishAnimations();
    auto picker = composer.photoPicker();
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->maximumCount(), 10);
    for (int i = 0; i < count; ++i) ASSERT_TRUE(picker->toggle(static_cast<std::size_t>(i)));
    picker->done();
    ASSERT_TRUE(settle([&] { return !picker->isFinishing(); }));
    finishAnimations();
}
