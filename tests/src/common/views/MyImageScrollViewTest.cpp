#include "src/common/views/MyImageScrollView.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>

#include "src/common/help/CacheFileStore.h"
#include "tests/src/common/views/ViewTestSupport.h"
#include "tests/support/EventLoop.h"
#include "tests/support/LoopbackServer.h"

namespace {

using testsupport::Reply;

std::string pngOf(ui::Color color) {
    return ui::Image::solidColor(color, {8, 6})->pngData();
}

QColor centreColour(const ui::ImagePtr& image) {
    const QImage& q = image->qimage();
    return q.pixelColor(q.width() / 2, q.height() / 2);
}

class Reports : public MyImageScrollViewDelegate {
  public:
    void singleTouch(MyImageScrollView&, ui::Point) override { ++touches; }
    void didFinishDownload(MyImageScrollView&, const ui::ImagePtr& image) override {
        finished.push_back(image);
    }
    void didFailWithError(MyImageScrollView&) override { ++failures; }
    std::vector<ui::ImagePtr> finished;
    int failures = 0;
    int touches = 0;
    int reports() const { return int(finished.size()) + failures; }
};

class MyImageScrollViewTest : public ::testing::Test {
  protected:
    testsupport::LoopbackServer server;
    Reports reports;
    std::shared_ptr<ui::View> host = ui::View::create(ui::Rect(0, 0, 320, 200));
    std::shared_ptr<MyImageScrollView> view = ui::View::create<MyImageScrollView>(ui::Rect(0, 0, 320, 150));

    void SetUp() override {
        host->addSubview(view);
        view->setDelegateForMyImageScrollView(&reports);
    }
    std::string url(const std::string& path) const { return server.baseUrl() + path; }
    bool waitForReports(int n) {
        return testsupport::waitUntil([&] { return reports.reports() >= n; });
    }
};

TEST_F(MyImageScrollViewTest, CachedSourceShowsAtOnceWithoutSpinnerOrRequest) {
    const std::string address = url("/cached/a.png");
    ASSERT_TRUE(CacheFileStore::writeToFile(core::Value(pngOf(ui::Color::green())), address));
    view->setWithsrc(address, "");
    ASSERT_EQ(reports.finished.size(), 1u);
    EXPECT_TRUE(view->imageView().image());
    EXPECT_EQ(view->activity(), nullptr);
    testsupport::spinEventLoop(50);
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(MyImageScrollViewTest, DownloadShowsASpinnerThenThePictureAndKeepsIt) {
    server.answerPath("/ads/1.png", Reply::raw(pngOf(ui::Color::blue()), "image/png"));
    const std::string address = url("/ads/1.png");
    view->setWithsrc(address, "");
    ASSERT_NE(view->activity(), nullptr);
    EXPECT_TRUE(view->activity()->isAnimating());
    EXPECT_EQ(view->imageView().image(), nullptr);

    ASSERT_TRUE(waitForReports(1));
    ASSERT_EQ(reports.finished.size(), 1u);
    EXPECT_EQ(centreColour(view->imageView().image()), QColor(Qt::blue));
    EXPECT_FALSE(view->activity()->isAnimating());
    EXPECT_TRUE(view->activity()->isHidden());
    EXPECT_EQ(view->imageView().contentMode(), ui::ContentMode::AspectFill);
    EXPECT_TRUE(view->clipsToBounds());
    EXPECT_TRUE(CacheFileStore::fileExistsWithName(address));
    EXPECT_EQ(server.lastRequest().method, "GET");

    view->setWithsrc(address);  // the cached copy, fitted whole
    EXPECT_EQ(reports.finished.size(), 2u);
    EXPECT_EQ(view->imageView().contentMode(), ui::ContentMode::AspectFit);
    EXPECT_EQ(server.requestCount(), 1u);
}

TEST_F(MyImageScrollViewTest, ANewSourceCancelsTheDownloadUnderWay) {
    server.answerPath("/slow.png", Reply::delayed(300, Reply::raw(pngOf(ui::Color::red()), "image/png")));
    server.answerPath("/fast.png", Reply::raw(pngOf(ui::Color::green()), "image/png"));
    view->setWithsrc(url("/slow.png"), "");
    view->setWithsrc(url("/fast.png"), "");
    ASSERT_TRUE(waitForReports(1));
    ASSERT_TRUE(server.waitForRequests(2));
    testsupport::spinEventLoop(500);  // the slow reply has come back by now
    ASSERT_EQ(reports.reports(), 1);
    EXPECT_EQ(centreColour(view->imageView().image()), QColor(Qt::green));
    EXPECT_TRUE(CacheFileStore::fileExistsWithName(url("/fast.png")));
    EXPECT_FALSE(CacheFileStore::fileExistsWithName(url("/slow.png")));
}

TEST_F(MyImageScrollViewTest, BytesThatAreNotAPictureAreDroppedAndReportedAsAFailure) {
    server.answerPath("/broken.png", Reply::httpStatus(404, "<html>not found</html>"));
    view->setFailedImgName("get_photo2");
    view->setWithsrc(url("/broken.png"), "ico_defult_pic@2x.png");
    ASSERT_TRUE(waitForReports(1));
    EXPECT_EQ(reports.failures, 1);
    EXPECT_FALSE(CacheFileStore::fileExistsWithName(url("/broken.png")));
    ASSERT_NE(view->defaultLoadView(), nullptr);
    EXPECT_EQ(view->defaultLoadView()->image()->name(), "get_photo2");
    EXPECT_EQ(view->defaultLoadView()->frame().size, (ui::Size{27, 17}));
}

TEST_F(MyImageScrollViewTest, NetworkFailureKeepsTheDefaultPicture) {
    server.answerPath("/gone.png", Reply::closed());
    view->setWithsrc(url("/gone.png"), "ico_defult_pic@2x.png");
    ui::ImageView* placeholder = view->defaultLoadView();
    ASSERT_NE(placeholder, nullptr);
    ASSERT_TRUE(placeholder->image());
    EXPECT_EQ(view->activity(), nullptr);  // a default picture instead of a spinner
    ASSERT_TRUE(waitForReports(1));
    EXPECT_EQ(reports.failures, 1);
    EXPECT_EQ(placeholder->superview(), &view->imageView());
    EXPECT_TRUE(placeholder->image());
}

TEST_F(MyImageScrollViewTest, EmptySourceFailsWithoutARequest) {
    view->setWithsrc("", "ico_defult_pic@2x.png");
    EXPECT_EQ(reports.failures, 1);
    ui::ImageView* placeholder = view->defaultLoadView();
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->frame().midX(), 160);
    EXPECT_EQ(placeholder->frame().midY(), 75);
    testsupport::spinEventLoop(50);
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(MyImageScrollViewTest, ARedirectedPictureIsKeptUnderTheAddressAskedFor) {
    server.answerPath("/moved.png", Reply::redirect("/new/place.png"));
    server.answerPath("/new/place.png", Reply::raw(pngOf(ui::Color::blue()), "image/png"));
    view->setWithsrc(url("/moved.png"), "");
    ASSERT_TRUE(waitForReports(1));
    ASSERT_EQ(reports.finished.size(), 1u);
    const std::size_t requests = server.requestCount();
    view->setWithsrc(url("/moved.png"), "");
    EXPECT_EQ(reports.finished.size(), 2u);
    testsupport::spinEventLoop(50);
    EXPECT_EQ(server.requestCount(), requests);
}

TEST_F(MyImageScrollViewTest, LeavingTheSuperviewCancelsTheDownload) {
    server.answerPath("/late.png", Reply::delayed(200, Reply::raw(pngOf(ui::Color::red()), "image/png")));
    view->setWithsrc(url("/late.png"), "");
    ASSERT_TRUE(view->isDownloading());
    view->removeFromSuperview();
    EXPECT_FALSE(view->isDownloading());
    ASSERT_TRUE(server.waitForRequests(1));
    testsupport::spinEventLoop(400);
    EXPECT_EQ(reports.reports(), 0);
    EXPECT_FALSE(CacheFileStore::fileExistsWithName(url("/late.png")));
}

TEST_F(MyImageScrollViewTest, AViewFreedDuringItsDownloadIsNotTouched) {
    server.answerPath("/late2.png", Reply::delayed(200, Reply::raw(pngOf(ui::Color::red()), "image/png")));
    view->setWithsrc(url("/late2.png"), "");
    std::weak_ptr<MyImageScrollView> weak = view;
    view->removeFromSuperview();
    view.reset();
    EXPECT_TRUE(weak.expired());
    ASSERT_TRUE(server.waitForRequests(1));
    testsupport::spinEventLoop(400);
    EXPECT_EQ(reports.reports(), 0);
}

TEST_F(MyImageScrollViewTest, InvisibleViewOnlyReports) {
    const std::string address = url("/hidden.png");
    CacheFileStore::writeToFile(core::Value(pngOf(ui::Color::green())), address);
    view->setAlpha(0);
    view->setWithsrc(address, "");
    EXPECT_EQ(reports.finished.size(), 1u);
    EXPECT_EQ(view->imageView().image(), nullptr);
}

TEST_F(MyImageScrollViewTest, LocalFilesAreReadDirectly) {
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/photo.png";
    std::ofstream(path, std::ios::binary) << pngOf(ui::Color::red());
    view->setWithsrc(path, "");
    ASSERT_EQ(reports.finished.size(), 1u);
    EXPECT_EQ(centreColour(view->imageView().image()), QColor(Qt::red));
}

// Pages showing the same picture (a carousel's ring repeats its ends) share its pixels; other
// bytes under the same address are a picture of their own.
TEST_F(MyImageScrollViewTest, PagesOfTheSamePictureShareItsPixels) {
    const std::string address = url("/ads/ring.png");
    ASSERT_TRUE(CacheFileStore::writeToFile(core::Value(pngOf(ui::Color::green())), address));
    auto other = ui::View::create<MyImageScrollView>(ui::Rect(0, 0, 320, 150));
    host->addSubview(other);
    view->setWithsrc(address, "");
    other->setWithsrc(address, "");
    ASSERT_TRUE(view->imageView().image());
    EXPECT_EQ(view->imageView().image(), other->imageView().image());

    ASSERT_TRUE(CacheFileStore::writeToFile(core::Value(pngOf(ui::Color::red())), address));
    auto third = ui::View::create<MyImageScrollView>(ui::Rect(0, 0, 320, 150));
    host->addSubview(third);
    third->setWithsrc(address, "");
    ASSERT_TRUE(third->imageView().image());
    EXPECT_NE(third->imageView().image(), view->imageView().image());
    EXPECT_EQ(centreColour(third->imageView().image()), QColor(Qt::red));
    EXPECT_EQ(centreColour(view->imageView().image()), QColor(Qt::green));
}

TEST_F(MyImageScrollViewTest, TouchesAreReported) {
    auto window = viewtest::keyWindow();
    window->addSubview(host);
    window->sendTap({100, 100});
    EXPECT_EQ(reports.touches, 1);
}

}  // namespace
