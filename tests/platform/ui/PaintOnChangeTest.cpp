/*
 * Checks which areas of a window are marked for repainting when views change, and that labels keep
 * their shaped text between paints. DirtyRegion is tested alone first; the other tests use a
 * Scene, which builds a small view tree and then empties the dirty region, so that only the change
 * under test is seen. Expected areas are in window points and mostly pass through marked(), which
 * adds the margin the window adds. Changes are also expected to ask for a frame through the
 * handler Scene installs.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/base/TextLayout.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/view/DirtyRegion.h"
#include "platform/ui/view/Renderer.h"
#include "platform/ui/view/Window.h"
#include "tests/platform/ui/UiPrinters.h"

using namespace ui;

namespace {

const Rect kWhole(0, 0, 100, 100);

TEST(DirtyRegionTest, KeepsSeparateRectsMergesManyAndKnowsWhenAllIsDirty) {
    struct Case {
        const char* what;
        std::vector<Rect> added;
        std::vector<Rect> rects;
        bool all;
    };
    std::vector<Rect> many;
    // Makes one rect more than the limit. They stand 5 apart, so only their number can make them
    // merge. The expected box, 85 wide, ends with a rect at 80, the ninth, so it depends on
    // kMaxRects being 8.
    for (std::size_t i = 0; i <= DirtyRegion::kMaxRects; ++i) many.emplace_back(i * 10.0, 0, 5, 5);
    // Rects are compared in the order they were added. One that lies inside a kept rect is
    // dropped, and one that covers earlier ones takes their place.
    const Case cases[] = {
        {"nothing", {}, {}, false},
        {"empty rects", {Rect(5, 5, 0, 10), Rect()}, {}, false},
        {"two apart",
         {Rect(0, 0, 10, 10), Rect(50, 50, 10, 10)},
         {Rect(0, 0, 10, 10), Rect(50, 50, 10, 10)},
         false},
        {"one inside another", {Rect(0, 0, 20, 20), Rect(5, 5, 5, 5)}, {Rect(0, 0, 20, 20)}, false},
        {"one covering earlier ones",
         {Rect(5, 5, 5, 5), Rect(30, 5, 5, 5), Rect(0, 0, 40, 20)},
         {Rect(0, 0, 40, 20)},
         false},
        {"cut to the window", {Rect(90, 90, 30, 30)}, {Rect(90, 90, 10, 10)}, false},
        {"outside the window", {Rect(200, 0, 10, 10)}, {}, false},
        {"beyond the window", {Rect(-10, -10, 200, 200)}, {kWhole}, true},
        {"many merge into their box", many, {Rect(0, 0, 85, 5)}, false},
    };
    for (const Case& c : cases) {
        DirtyRegion region(kWhole);
        for (const Rect& r : c.added) region.add(r);
        EXPECT_EQ(region.rects(), c.rects) << c.what;
        EXPECT_EQ(region.isAll(), c.all) << c.what;
        EXPECT_EQ(region.isEmpty(), c.rects.empty()) << c.what;
    }
    DirtyRegion region(kWhole);
    region.add(Rect(1, 1, 2, 2));
    region.clear();
    EXPECT_TRUE(region.isEmpty());
    // Follows clear() on purpose: the new size alone has to make everything dirty.
    region.setWhole(Rect(0, 0, 50, 50));
    EXPECT_TRUE(region.isAll()) << "a window of a new size is painted whole";
}

// A window with a panel holding a label and a picture; its dirty region starts empty, and
// the frame requests are counted.
struct Scene {
    Scene() {
        // The handler is shared by all windows and holds this scene's address, so the destructor
        // takes it off, and copying is ruled out below. Two scenes alive at once would replace
        // each other's handler.
        Window::setFrameRequestHandler([this] { ++frameRequests; });
        window->addSubview(panel);
        panel->addSubview(label);
        panel->addSubview(picture);
        label->setText("家长会");
        // Does the first layout now, so that its marks are thrown away by settle() and do not show
        // up in a test.
        window->layoutIfNeeded();
        settle();
    }
    ~Scene() { Window::setFrameRequestHandler({}); }
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    void settle() {
        // Taking the region also empties it; the result is not needed here.
        window->takeDirtyRegion();
        frameRequests = 0;
    }
    std::vector<Rect> dirty() const { return window->dirtyRegion().rects(); }

    std::shared_ptr<Window> window = View::create<Window>(Rect(0, 0, 320, 480));
    // The panel's origin shifts its subviews: the label at (20, 10) lands at (30, 110) in the
    // window and the picture at (20, 60) at (30, 160).
    std::shared_ptr<View> panel = View::create<View>(Rect(10, 100, 300, 200));
    std::shared_ptr<Label> label = View::create<Label>(Rect(20, 10, 200, 30));
    std::shared_ptr<ImageView> picture = View::create<ImageView>(Rect(20, 60, 40, 40));
    int frameRequests = 0;
};

// A rect of window points as the window marks it: with a point of antialiasing around, cut
// to the window.
Rect marked(Rect r) {
    // The negative inset grows the rect by a point on each side. At the window's corner the cut
    // shows: (0, 0, 50, 20) becomes (0, 0, 51, 21).
    return r.insetBy(-1, -1).intersected(Rect(0, 0, 320, 480));
}

class PaintOnChangeTest : public ::testing::Test, public Scene {};

// Builds a Scene per case and so uses no fixture; the suite name differs from PaintOnChangeTest
// because GoogleTest does not let TEST and TEST_F share a suite.
TEST(PaintOnChange, ASetterThatChangesWhatAViewShowsMarksThatViewOnly) {
    const Rect labelArea = marked(Rect(30, 110, 200, 30));
    const Rect pictureArea = marked(Rect(30, 160, 40, 40));
    struct Case {
        const char* what;
        std::function<void(Scene&)> change;
        std::vector<Rect> expected;
    };
    const ImagePtr red = Image::solidColor(Color::red(), {40, 40});
    const Case cases[] = {
        {"label text", [](Scene& s) { s.label->setText("运动会"); }, {labelArea}},
        {"the same text again", [](Scene& s) { s.label->setText("家长会"); }, {}},
        {"label colour", [](Scene& s) { s.label->setTextColor(Color::red()); }, {labelArea}},
        {"label font", [](Scene& s) { s.label->setFont(Font::boldSystemFont(20)); }, {labelArea}},
        {"a picture without a name", [&](Scene& s) { s.picture->setImage(red); }, {pictureArea}},
        {"background", [](Scene& s) { s.picture->setBackgroundColor(Color::blue()); }, {pictureArea}},
        {"border", [](Scene& s) { s.label->setBorderWidth(1); }, {labelArea}},
        {"asked directly", [](Scene& s) { s.label->setNeedsDisplay(); }, {labelArea}},
        {"a part asked",
         [](Scene& s) { s.label->setNeedsDisplayInRect(Rect(0, 0, 10, 10)); },
         {marked(Rect(30, 110, 10, 10))}},
        {"hidden", [](Scene& s) { s.picture->setHidden(true); }, {pictureArea}},
        {"alpha", [](Scene& s) { s.label->setAlpha(0.5); }, {labelArea}},
        {"moved: where it was and where it is",
         [](Scene& s) { s.picture->setFrame(Rect(200, 60, 40, 40)); },
         {pictureArea, marked(Rect(210, 160, 40, 40))}},
        {"removed", [](Scene& s) { s.label->removeFromSuperview(); }, {labelArea}},
    };
    for (const Case& c : cases) {
        // A fresh scene for each case keeps one change from adding to the marks of the next.
        Scene scene;
        c.change(scene);
        EXPECT_EQ(scene.dirty(), c.expected) << c.what;
        // Marks and frame requests must go together, but how many requests a change makes is left
        // open.
        EXPECT_EQ(scene.frameRequests > 0, !c.expected.empty()) << c.what;
    }
}

TEST_F(PaintOnChangeTest, AMovedViewMarksItsSubviewsReachingOutsideItUnlessItClips) {
    auto badge = View::create<View>(Rect(280, -10, 40, 20));  // over the panel's corner
    panel->addSubview(badge);
    settle();
    panel->setCenter({panel->center().x, panel->center().y + 10});
    // The badge covers (290, 90, 40, 20) in the window. Joined with the panel's (10, 100, 300,
    // 200) that spans x from 10 to 330 and y from 90 to 300; marked() then cuts it at the window's
    // right edge.
    const Rect reach = Rect(10, 90, 320, 210);
    EXPECT_EQ(dirty(), (std::vector<Rect>{marked(reach), marked(reach.offsetBy(0, 10))}));

    panel->setClipsToBounds(true);
    // Turning clipping on may mark areas itself, so they are cleared before the move is measured.
    settle();
    panel->setCenter({panel->center().x, panel->center().y - 10});
    EXPECT_EQ(dirty(), (std::vector<Rect>{marked(Rect(10, 110, 300, 200)), marked(Rect(10, 100, 300, 200))}));
}

TEST_F(PaintOnChangeTest, APictureFillingBeyondItsViewMarksWhereItDraws) {
    picture->setContentMode(ContentMode::AspectFill);
    settle();
    picture->setImage(Image::solidColor(Color::red(), {80, 40}));  // twice as wide as the view
    // The picture already has the view's height, so it is drawn at 80 x 40 and centred: x = 30 +
    // (40 - 80) / 2 = 10, which is 20 points out on either side.
    EXPECT_EQ(dirty(), (std::vector<Rect>{marked(Rect(10, 160, 80, 40))}));
}

TEST_F(PaintOnChangeTest, LayoutAsksForAFrameAndViewsOutsideAWindowMarkNothing) {
    panel->setNeedsLayout();
    // Layout needs a frame to run in, but until it moves something there is nothing to repaint.
    EXPECT_EQ(frameRequests, 1);
    EXPECT_TRUE(dirty().empty());

    auto loose = View::create<Label>(Rect(0, 0, 50, 20));
    loose->setText("不在窗口里");
    loose->setNeedsLayout();
    // Still the one request from before, since a view without a window has nobody to ask.
    EXPECT_EQ(frameRequests, 1);
    window->addSubview(loose);
    EXPECT_EQ(dirty(), (std::vector<Rect>{marked(Rect(0, 0, 50, 20))})) << "it shows once added";
}

TEST_F(PaintOnChangeTest, ALabelShapesItsTextOnceUntilTextFontOrSizeChange) {
    QImage image(320, 480, QImage::Format_ARGB32_Premultiplied);
    auto paint = [&] {
        image.fill(Qt::white);
        QPainter painter(&image);
        Renderer::render(*window, painter);
    };
    paint();
    // The count covers layouts made anywhere in the process, so only differences between two
    // readings mean something.
    const unsigned long first = TextLayout::madeCount();
    paint();
    label->textRect();
    EXPECT_EQ(TextLayout::madeCount(), first) << "an unchanged label is drawn from its kept lines";

    // A new colour costs a layout as well, although it does not alter the shape of the text.
    const std::function<void()> changes[] = {
        [&] { label->setText("运动会"); },
        [&] { label->setFont(Font::systemFont(12)); },
        [&] { label->setFrame(Rect(20, 10, 150, 30)); },
        [&] { label->setTextColor(Color::blue()); },
    };
    for (const auto& change : changes) {
        const unsigned long before = TextLayout::madeCount();
        change();
        // The first paint may shape the text anew and the second must reuse the result, so the two
        // together add exactly one layout.
        paint();
        paint();
        EXPECT_EQ(TextLayout::madeCount(), before + 1);
    }
}

}  // namespace
