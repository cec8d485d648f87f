/*
 * Drives the photo strip as a user would: adding photos, tapping a badge to delete one, and
 * long-pressing to drag one onto another. Adding and deleting change the strip's height and report
 * it to the owner, whereas a reorder does not. The grid's list of views, their frames and the
 * pictures from getAllImage must stay in the same order, since that is the order in which photos
 * go out. Animations and the long press run on a manual clock, so a test advances it before
 * checking positions.
 */
#include "src/common/views/selectImageView.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <cmath>

#include "src/common/help/UIItemHelpers.h"
#include "tests/src/common/views/ViewTestSupport.h"

namespace {

// Keeps each height in order, so a test can check how many reports came as well as the last value.
class Owner : public PRO_SelectImageView {
  public:
    void addImage() override { ++addTaps; }
    void heightChanged(double height) override { heights.push_back(height); }
    int addTaps = 0;
    std::vector<double> heights;
};

ui::ImagePtr photo(ui::Color colour, ui::Size size = {30, 20}) {
    return ui::Image::solidColor(colour, size);
}

// Each photo has a colour of its own, so encoded pictures can be told apart too. The colour values
// stay within 0 to 255 for up to seven photos.
std::vector<ui::ImagePtr> photos(int n) {
    std::vector<ui::ImagePtr> out;
    for (int i = 0; i < n; ++i) out.push_back(photo(ui::Color::rgb255(40 * i, 200 - 30 * i, 100)));
    return out;
}

// The composer's strip: 290 points wide on a 320-point screen, made 80 high; its grid is
// 270 wide, so a cell pitch of 67.5.
class StripTest : public ::testing::Test {
  protected:
    static constexpr double kPitch = 270 * 0.25;
    // The grid starts at 63, one row is 67.5 - 4 = 63.5 high and 10 points stay free below, 136.5
    // in all.
    static constexpr double kOneRow = 63 + (kPitch - 4) + 10;

    void SetUp() override {
        window->addSubview(strip);
        strip->setDelegate(&owner);
    }
    ui::Rect frameOf(int i) { return strip->grid().imageViews().at(std::size_t(i))->frame(); }
    ui::ImagePtr imageOf(int i) { return strip->grid().imageViews().at(std::size_t(i))->image(); }
    // The middle of a photo, in the window.
    ui::Point centreOf(int i) {
        auto& v = *strip->grid().imageViews().at(std::size_t(i));
        return v.convertPoint({v.bounds().width() / 2, v.bounds().height() / 2}, nullptr);
    }
    // The badge is the first subview of a photo. Two animation lengths pass before returning, so
    // the photos have settled when the caller reads their frames.
    void tapBadgeOf(int i) {
        auto& badge = *strip->grid().imageViews().at(std::size_t(i))->subviews().front();
        window->sendTap(badge.convertPoint({12, 12}, nullptr));
        clock.advance(2 * DynamicScrollView::kAnimationSeconds);
    }

    viewtest::ManualClock clock;
    std::shared_ptr<ui::Window> window = viewtest::keyWindow();
    Owner owner;
    std::shared_ptr<selectImageView> strip = ui::View::create<selectImageView>(ui::Rect(15, 200, 290, 80));
};

TEST_F(StripTest, EmptyLook) {
    EXPECT_EQ(strip->addButton().frame(), ui::Rect(30, 3, 250, 74));
    EXPECT_EQ(strip->backgroundColor(), C("#e5e5e5"));
    EXPECT_EQ(strip->frame().height(), 80);
    EXPECT_EQ(strip->totalCount(), 0);
    EXPECT_TRUE(strip->getAllImage().empty());
    // Adding an empty list must neither report a height nor switch to the look with photos.
    strip->addImage({});
    EXPECT_TRUE(owner.heights.empty());
    EXPECT_EQ(strip->addButton().frame(), ui::Rect(30, 3, 250, 74));
    window->sendTap(strip->addButton().convertPoint({100, 30}, nullptr));
    EXPECT_EQ(owner.addTaps, 1);
    viewtest::renderToFile(*strip, "strip_empty");
}

TEST_F(StripTest, FourToARowAndTheFifthStartsAnother) {
    strip->addImage(photos(4));
    // One report per photo and one for the whole call.
    ASSERT_EQ(owner.heights.size(), 5u);
    EXPECT_DOUBLE_EQ(owner.heights.back(), kOneRow);
    EXPECT_DOUBLE_EQ(strip->frame().height(), kOneRow);
    // The button shrinks and moves up to make room for the grid below it.
    EXPECT_EQ(strip->addButton().frame(), ui::Rect(10, 3, 160, 50));
    EXPECT_EQ(strip->backgroundColor(), ui::Color::white());
    // Cells start at 2, 69.5, 137 and 204.5, each 63.5 wide.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(frameOf(i), ui::Rect(kPitch * i + 2, 0, kPitch - 4, kPitch - 4)) << i;
    EXPECT_EQ(strip->grid().frame(), ui::Rect(10, 63, 270, kPitch - 4));

    strip->addImage({photo(ui::Color::blue())});
    // The fifth photo goes back to column 0, one pitch down at 67.5. The height becomes 136.5 +
    // 67.5 = 204, and this call adds two reports to the earlier five.
    EXPECT_EQ(frameOf(4), ui::Rect(2, kPitch, kPitch - 4, kPitch - 4));
    EXPECT_DOUBLE_EQ(owner.heights.back(), kOneRow + kPitch);
    EXPECT_EQ(owner.heights.size(), 7u);
    EXPECT_EQ(strip->totalCount(), 5);
    window->layoutIfNeeded();
    viewtest::renderToFile(*strip, "strip_five_photos");
}

TEST_F(StripTest, DeletingTheSecondOfFiveSlidesTheRestBack) {
    auto five = photos(5);
    strip->addImage(five);
    // Drops the reports made by adding, so that only the deletion's own are counted below.
    owner.heights.clear();
    tapBadgeOf(1);
    ASSERT_EQ(strip->totalCount(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(frameOf(i), ui::Rect(kPitch * i + 2, 0, kPitch - 4, kPitch - 4)) << i;
    // Photos 0, 2, 3 and 4 remain, so the old third is now second. The pointers are compared, so
    // it has to be the same picture object.
    EXPECT_EQ(imageOf(1), five[2]);
    EXPECT_EQ(imageOf(3), five[4]);
    // Four photos fit in one row again, and the deletion reports that height once.
    EXPECT_EQ(owner.heights, std::vector<double>{kOneRow});
}

TEST_F(StripTest, DeletingTheOnlyPhotoGivesTheEmptyLookBack) {
    strip->addImage({photo(ui::Color::red())});
    owner.heights.clear();
    tapBadgeOf(0);
    EXPECT_EQ(strip->totalCount(), 0);
    // The strip ends at 93 rather than the 80 it was created with: the button starts at 3, is 80
    // high here and leaves 10 below.
    EXPECT_EQ(owner.heights, std::vector<double>{93});
    EXPECT_EQ(strip->frame().height(), 93);
    EXPECT_EQ(strip->addButton().frame(), ui::Rect(30, 3, 250, 80));
    EXPECT_EQ(strip->backgroundColor(), C("#e5e5e5"));
}

TEST_F(StripTest, DraggingOverAnotherPhotoSwapsThem) {
    auto three = photos(3);
    strip->addImage(three);
    const auto jpegsBefore = strip->getAllImage();
    // Both centres are read before the drag, because the views move during it. The first is at y =
    // 200 + 63 + 31.75 = 294.75 in the window and the row ends at 326.5, so 40 points lower is
    // clear of all photos. A straight path would cross photo 1.
    const ui::Point start = centreOf(0);
    const ui::Point over = centreOf(2);
    owner.heights.clear();
    window->sendTouchBegan(start);
    clock.advance(0.6);  // the long press begins
    EXPECT_EQ(strip->grid().imageViews()[0]->transform(), ui::AffineTransform::scale(1.1, 1.1));
    // Round the middle photo, below the row.
    window->sendTouchMoved({start.x, start.y + 40});
    window->sendTouchMoved({over.x, start.y + 40});
    window->sendTouchMoved(over);
    window->sendTouchEnded(over);
    clock.advance(DynamicScrollView::kAnimationSeconds);
    // The swap shows in the grid's list, not just on screen, and the middle photo keeps its place.
    EXPECT_EQ(imageOf(0), three[2]);
    EXPECT_EQ(imageOf(2), three[0]);
    EXPECT_EQ(imageOf(1), three[1]);
    // Each sits where the other was.
    EXPECT_EQ(frameOf(0), ui::Rect(2, 0, kPitch - 4, kPitch - 4));
    EXPECT_EQ(frameOf(2), ui::Rect(2 * kPitch + 2, 0, kPitch - 4, kPitch - 4));
    EXPECT_EQ(strip->grid().imageViews()[2]->transform(), ui::AffineTransform());
    const auto jpegsAfter = strip->getAllImage();
    ASSERT_EQ(jpegsAfter.size(), 3u);
    // Encoded pictures follow the new order, so what is sent matches what the user sees.
    EXPECT_EQ(jpegsAfter[0], jpegsBefore[2]);
    EXPECT_EQ(jpegsAfter[2], jpegsBefore[0]);
    EXPECT_TRUE(owner.heights.empty()) << "a reorder sends no height";
}

TEST_F(StripTest, LettingGoElsewhereOrWithoutMovingChangesNothing) {
    auto three = photos(3);
    strip->addImage(three);
    const ui::Rect home = frameOf(1);
    const ui::Point start = centreOf(1);
    // First case: the photo is lifted by a long press and let go without moving, and must drop its
    // enlargement.
    window->sendTouchBegan(start);
    clock.advance(0.6);
    window->sendTouchEnded(start);
    clock.advance(DynamicScrollView::kAnimationSeconds);
    EXPECT_EQ(frameOf(1), home);
    EXPECT_EQ(strip->grid().imageViews()[1]->transform(), ui::AffineTransform());

    // Second case: the photo is carried off and released over nothing, so it has to return to its
    // own cell with the order unchanged.
    window->sendTouchBegan(start);
    clock.advance(0.6);
    window->sendTouchMoved({start.x + 15, start.y + 30});
    window->sendTouchMoved({start.x + 20, start.y + 40});  // below the row: over no photo
    window->sendTouchEnded({start.x + 20, start.y + 40});
    clock.advance(DynamicScrollView::kAnimationSeconds);
    EXPECT_EQ(frameOf(1), home);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(imageOf(i), three[std::size_t(i)]);
}

// Mean squared error of two pictures of one size, as peak signal to noise in decibels.
double psnr(const QImage& a, const QImage& b) {
    // Both pictures must have the same size, as the loops take theirs from the first. Squared
    // differences are averaged over three channels per pixel: a mean of 6.5 gives about 40
    // decibels. Identical pictures would divide by zero, so they return 99.
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
            for (int d : {p.red() - q.red(), p.green() - q.green(), p.blue() - q.blue()}) sum += d * d;
        }
    const double mse = sum / (3.0 * a.width() * a.height());
    return mse == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mse);
}

TEST_F(StripTest, PhotosGoOutLegibleAndNoLargerThanTheLongSide) {
    // A photo of a printed notice: fine dark strokes on paper, 4000 x 3000.
    QImage notice(4000, 3000, QImage::Format_RGB32);
    notice.fill(QColor(250, 248, 240));
    {
        // The painter lives in a block of its own, so that it has finished with the image before
        // the image is copied.
        QPainter p(&notice);
        p.setPen(QPen(Qt::black, 4));
        for (int y = 100; y < 2900; y += 40) p.drawLine(200 + (y % 7) * 10, y, 3800 - (y % 5) * 30, y);
    }
    strip->addImage({std::make_shared<ui::Image>(notice), photo(ui::Color::green(), {800, 600})});
    const auto jpegs = strip->getAllImage();
    ASSERT_EQ(jpegs.size(), 2u);
    auto big = ui::Image::fromData(jpegs[0]);
    ASSERT_NE(big, nullptr);
    // The long side is brought from 4000 to 1600, a factor of 0.4, and 3000 becomes 1200 with it.
    EXPECT_EQ(big->pixelSize(), ui::Size(1600, 1200));
    // The original is scaled to the same size first, because the comparison goes pixel by pixel.
    // What remains is mainly the loss from encoding.
    const QImage reference = std::make_shared<ui::Image>(notice)
                                 ->scaledTo({1600, 1200}, 1)
                                 ->qimage()
                                 .convertToFormat(QImage::Format_RGB32);
    // Quality 0.7 keeps the strokes (about 39 dB here); quality 0 smears them (about 24 dB).
    EXPECT_GT(psnr(reference, big->qimage().convertToFormat(QImage::Format_RGB32)), 36.0);
    // 800 is below the 1600 limit, and the picture is not enlarged to reach it.
    EXPECT_EQ(ui::Image::fromData(jpegs[1])->pixelSize(), ui::Size(800, 600))
        << "small photos keep their size";
}

}  // namespace
