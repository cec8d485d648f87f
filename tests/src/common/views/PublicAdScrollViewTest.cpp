/*
 * Tests an advert carousel that pages round a ring: the adverts in order, with a copy of the last
 * in front and of the first behind, so that moving past either end can settle unseen on the real
 * page. A timer moves it on while it can be seen, a drag stops that timer, and title, dots and
 * taps all follow the advert in sight. Timer and slides run on a clock stepped by hand, whereas
 * pictures load in real time, so those tests also poll with waitUntil. Long lists check that just
 * the pages next to the one shown exist.
 */
#include "src/common/views/PublicAdScrollView.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <vector>

#include "platform/core/AppHome.h"
#include "platform/core/Json.h"
#include "tests/src/common/views/ViewTestSupport.h"
#include "tests/support/EventLoop.h"
#include "tests/support/LoopbackServer.h"

namespace {

// The carousel's size. A page is W wide, so ring entry i lies at the offset i * W.
constexpr double W = 320, H = 150;

class TapRecorder : public PublicAdScrollViewDelegate {
  public:
    void publicAdScrollView(PublicAdScrollView&, const core::Value& ad) override { taps.push_back(ad); }
    std::vector<core::Value> taps;
};

// Titles are single letters from A on and ids count from 1, so adverts(3) gives A, B and C with
// the ids 1, 2 and 3.
core::Value adverts(int count) {
    core::Value list = core::Value::array();
    for (int i = 0; i < count; ++i) {
        std::string name(1, char('A' + i));
        list.append(core::Value::dictionary(
            {{"title", name}, {"imagepath", ""}, {"id", std::to_string(i + 1)}, {"type", "1"}}));
    }
    return list;
}

class PublicAdScrollViewTest : public ::testing::Test {
  protected:
    // The carousel shows, as on its screen: it advances only then.
    PublicAdScrollViewTest() { shown->addSubview(carousel); }
    ~PublicAdScrollViewTest() override {
        // Tests that free the carousel themselves leave the pointer null. Otherwise it leaves its
        // window here, while the clock and windows still exist, since members are destroyed after
        // this body.
        if (carousel) carousel->removeFromSuperview();
    }

    viewtest::ManualClock clock;
    std::shared_ptr<ui::Window> shown = viewtest::keyWindow();
    std::shared_ptr<PublicAdScrollView> carousel =
        ui::View::create<PublicAdScrollView>(ui::Rect(0, 0, W, H), 10);

    // Valid only after a list with adverts was loaded; until then there is no scroller.
    double offset() const { return carousel->myScrollView()->contentOffset().x; }
    std::vector<std::string> ringTitles() const {
        std::vector<std::string> titles;
        for (long i = 0; i < carousel->ringCount(); ++i)
            titles.push_back(carousel->ringEntry(i)["title"].str());
        return titles;
    }
    // Dots in the strip, and which one is lit (-1: none).
    std::pair<int, int> dots() const {
        // The array can hold dots that are not in the strip, so a dot counts only if the strip is
        // its superview. The lit one is the dot with an alpha of exactly 1.
        int shown = 0, lit = -1;
        for (std::size_t i = 0; i < carousel->pagePointArrM().size(); ++i) {
            const auto& dot = carousel->pagePointArrM()[i];
            if (dot->superview() != carousel->pagePointBg()) continue;
            ++shown;
            if (dot->alpha() == 1.0) lit = int(i);
        }
        return {shown, lit};
    }
    // The carousel on a tab of a window, and the ways it goes out of sight and back.
    struct OutOfSight {
        // show undoes hide exactly, so the cases can run one after the other on the same carousel.
        const char* what;
        std::function<void()> hide, show;
    };
    std::vector<OutOfSight> outOfSightCases() {
        // Adding the carousel to the tab takes it out of the window it began in. The functions
        // returned work on tabWindow, tab and carousel of this fixture, so they must not outlive
        // it.
        tabWindow = viewtest::keyWindow();
        tab = ui::View::create(ui::Rect(0, 0, W, 568));
        tabWindow->addSubview(tab);
        tab->addSubview(carousel);
        return {
            {"another tab chosen", [this] { tab->removeFromSuperview(); },
             [this] { tabWindow->addSubview(tab); }},
            {"its screen hidden", [this] { tab->setHidden(true); }, [this] { tab->setHidden(false); }},
            {"the carousel hidden", [this] { carousel->setHidden(true); },
             [this] { carousel->setHidden(false); }},
        };
    }
    std::shared_ptr<ui::Window> tabWindow;
    ui::ViewPtr tab;

    // One interval, which ends just as the next slide begins; finishSlide then carries that slide
    // to its end.
    void tick() { clock.advance(PublicAdScrollView::kAdvanceSeconds); }
    void finishSlide() { clock.advance(PublicAdScrollView::kSlideSeconds); }
    // A finger drag across the page scroller and the settling after it.
    void swipe(double dx) {
        // A positive dx moves the finger to the right and so goes back a page. The release speed
        // has the same sign, and the two seconds afterwards let the page settle without reaching
        // the five-second interval that starts at the lift.
        ui::ScrollView& scroll = *carousel->myScrollView();
        scroll.dragBegan();
        scroll.dragMoved({dx, 0});
        scroll.dragEnded({dx > 0 ? 1000.0 : -1000.0, 0});
        clock.advance(2);
    }
};

TEST_F(PublicAdScrollViewTest, ThreeAdvertsAdvanceRoundTheRing) {
    carousel->loadAdsArr(adverts(3));
    // Three adverts make five entries. Entry 1 is the first real advert, which is why the resting
    // offset is W and not 0.
    EXPECT_EQ(ringTitles(), (std::vector<std::string>{"C", "A", "B", "C", "A"}));
    EXPECT_EQ(carousel->myScrollView()->contentSize(), (ui::Size{5 * W, H}));
    EXPECT_EQ(offset(), W);
    EXPECT_EQ(dots(), std::make_pair(3, 0));
    EXPECT_EQ(carousel->titleLb()->text(), "A");
    EXPECT_TRUE(carousel->isAdvancing());

    tick();
    finishSlide();
    EXPECT_EQ(offset(), 2 * W);
    EXPECT_EQ(carousel->titleLb()->text(), "B");
    EXPECT_EQ(dots().second, 1);

    // finishSlide has already used kSlideSeconds of the running interval, so the remainder leads
    // exactly to the next tick.
    clock.advance(PublicAdScrollView::kAdvanceSeconds - PublicAdScrollView::kSlideSeconds);
    // Title and dot change as the slide begins, before finishSlide is called.
    EXPECT_EQ(carousel->titleLb()->text(), "C");
    EXPECT_EQ(dots().second, 2);
    finishSlide();
    EXPECT_EQ(offset(), 0);  // onto C's copy, silently

    clock.advance(PublicAdScrollView::kAdvanceSeconds - PublicAdScrollView::kSlideSeconds);
    // The offset already gives the slide's target though the slide has just begun. Having settled
    // on C's copy at 0, the carousel reaches A by one step forward to W and does not run back
    // across B.
    EXPECT_EQ(offset(), W);
    EXPECT_EQ(carousel->titleLb()->text(), "A");
    EXPECT_EQ(dots().second, 0);
}

TEST_F(PublicAdScrollViewTest, SwipesPastEitherEndSettleOnTheRealPages) {
    carousel->loadAdsArr(adverts(3));
    // 0.6 of a page is 192 points, over half the width. The drag goes from entry 1 to entry 0, C's
    // copy, and settles on the real C at entry 3.
    swipe(W * 0.6);  // finger to the right: back from A onto C's copy
    EXPECT_EQ(offset(), 3 * W);
    EXPECT_EQ(carousel->titleLb()->text(), "C");
    EXPECT_EQ(dots().second, 2);
    // From entry 3 on to entry 4, A's copy, which settles on entry 1.
    swipe(-W * 0.6);  // on from C onto A's copy
    EXPECT_EQ(offset(), W);
    EXPECT_EQ(carousel->titleLb()->text(), "A");
}

TEST_F(PublicAdScrollViewTest, DragStopsTheTimerAndTheLiftStartsAFreshOne) {
    carousel->loadAdsArr(adverts(2));
    // Four of the five seconds have passed when the finger comes down, so a timer that was merely
    // paused would fire one second after the lift.
    clock.advance(4);
    ui::ScrollView& scroll = *carousel->myScrollView();
    scroll.dragBegan();
    scroll.dragMoved({-1, 0});
    EXPECT_FALSE(carousel->isAdvancing());
    clock.advance(3);  // the old tick would have come by now
    EXPECT_EQ(carousel->titleLb()->text(), "A");
    scroll.dragEnded({0, 0});
    EXPECT_TRUE(carousel->isAdvancing());
    // 4.9 seconds after the lift nothing has moved; the last 0.1 completes a full interval of
    // five.
    clock.advance(4.9);
    EXPECT_EQ(carousel->titleLb()->text(), "A");
    clock.advance(0.1);
    EXPECT_EQ(carousel->titleLb()->text(), "B");
}

TEST_F(PublicAdScrollViewTest, TwelveAdvertsShowTenDotsAndNoneLitPastTheTenth) {
    carousel->loadAdsArr(adverts(12));
    EXPECT_EQ(dots(), std::make_pair(10, 0));
    // Pages count from 0 here, so page 10 is the eleventh advert, K. The title still follows it,
    // though the ten dots have none for it.
    carousel->reloadPagePointWithPage(10);
    EXPECT_EQ(dots(), std::make_pair(10, -1));
    EXPECT_EQ(carousel->titleLb()->text(), "K");
    // Ten dots 10 points apart end 5 points before the right edge; the title stops 20 before them.
    const double firstDot = W - 10 * 10 - 5;
    // firstDot is 320 - 100 - 5 = 215, which makes the title 195 wide. Dot frames are relative to
    // the strip, so y = 37 there is 137 in the carousel, as the strip starts at 100.
    EXPECT_EQ(carousel->pagePointArrM()[0]->frame(), ui::Rect(firstDot, 50 - 13, 5, 5));
    EXPECT_EQ(carousel->titleLb()->frame(), ui::Rect(10, H - 22, firstDot - 20, 14));
    EXPECT_EQ(carousel->pagePointBg()->frame(), ui::Rect(0, H - 50, W, 50));
}

TEST_F(PublicAdScrollViewTest, OneAdvertNeverAdvancesAndSpringsBack) {
    carousel->loadAdsArr(adverts(1));
    // The ring is built for a single advert too, with a copy on both sides, so a swipe has a page
    // to move onto before it settles back at W.
    EXPECT_EQ(ringTitles(), (std::vector<std::string>{"A", "A", "A"}));
    EXPECT_EQ(dots().first, 0);
    EXPECT_EQ(carousel->titleLb()->text(), "A");
    EXPECT_FALSE(carousel->isAdvancing());
    tick();
    EXPECT_EQ(offset(), W);
    swipe(W * 0.6);
    EXPECT_EQ(offset(), W);
    EXPECT_FALSE(carousel->isAdvancing());
}

TEST_F(PublicAdScrollViewTest, MissingOrEmptyListsChangeNothing) {
    carousel->loadAdsArr(core::Value());
    carousel->loadAdsArr(core::Value::array());
    carousel->loadAdsArr(core::Value("not a list"));
    // None of the three calls builds anything: scroller and title come into being with the first
    // list that has adverts.
    EXPECT_EQ(carousel->myScrollView(), nullptr);
    EXPECT_EQ(carousel->titleLb(), nullptr);
    carousel->loadAdsArr(adverts(2));
    auto first = carousel->myScrollView();
    carousel->loadAdsArr(core::Value::array());
    // The very same scroller is still there, so an empty reply after a good one does not take the
    // adverts away.
    EXPECT_EQ(carousel->myScrollView(), first);
}

TEST_F(PublicAdScrollViewTest, TapOnAPageOrItsCopyReportsThatAdvert) {
    auto window = viewtest::keyWindow();
    window->addSubview(carousel);
    TapRecorder host;
    carousel->setDelegate(&host);
    core::Value ads = adverts(3);
    carousel->loadAdsArr(ads);
    window->sendTap({100, 50});
    ASSERT_EQ(host.taps.size(), 1u);
    // isSameObject tests identity, so the delegate must be handed the entry of the loaded list and
    // not an equal one made up for it.
    EXPECT_TRUE(host.taps[0].isSameObject(ads.at(0)));

    // Setting the offset directly leaves the carousel on entry 0 with no drag to settle it. A tap
    // there has to be traced back to advert 2, the one the copy stands for.
    carousel->myScrollView()->setContentOffset({0, 0});  // C's copy, before it settles
    window->sendTap({100, 50});
    ASSERT_EQ(host.taps.size(), 2u);
    EXPECT_TRUE(host.taps[1].isSameObject(ads.at(2)));
    viewtest::renderToFile(*carousel, "advert_carousel");
}

TEST_F(PublicAdScrollViewTest, SecondLoadRestartsAtTheFirstAdvertWithTheSameTimer) {
    carousel->loadAdsArr(adverts(3));
    tick();
    // The new list arrives just as a slide has begun; that slide must not carry the fresh ring
    // away from its first page.
    carousel->loadAdsArr(adverts(2));
    EXPECT_EQ(offset(), W);
    EXPECT_EQ(carousel->titleLb()->text(), "A");
    EXPECT_EQ(dots(), std::make_pair(2, 0));
    EXPECT_TRUE(carousel->isAdvancing());
    finishSlide();
    // Together with finishSlide this makes one interval counted from the tick before the reload,
    // so the timer kept its rhythm when the list changed.
    clock.advance(PublicAdScrollView::kAdvanceSeconds - PublicAdScrollView::kSlideSeconds);
    EXPECT_EQ(carousel->titleLb()->text(), "B");
}

TEST_F(PublicAdScrollViewTest, LeavingTheWindowStopsTheTimerSoAClosedScreenIsFreed) {
    auto window = viewtest::keyWindow();
    auto screenView = ui::View::create(ui::Rect(0, 0, W, 568));
    window->addSubview(screenView);
    screenView->addSubview(carousel);
    carousel->loadAdsArr(adverts(3));
    ASSERT_TRUE(carousel->isAdvancing());
    // Counted while the carousel runs, so that the lower number after it leaves the window shows
    // its timer gone and not just idle.
    const std::size_t pendingWhileShown = core::Scheduler::pendingTimers();

    screenView->removeFromSuperview();  // the screen closes; the carousel stays in its view
    EXPECT_FALSE(carousel->isAdvancing());
    EXPECT_LT(core::Scheduler::pendingTimers(), pendingWhileShown);

    std::weak_ptr<PublicAdScrollView> weak = carousel;
    carousel.reset();
    // The view still holds the carousel as a subview, so both references have to go. The carousel
    // is then freed at once, which it would not be if a timer still owned it.
    screenView.reset();
    EXPECT_TRUE(weak.expired());
    tick();  // nothing left to fire into
}

TEST_F(PublicAdScrollViewTest, OffScreenItStandsStillAndShownItAdvancesAgain) {
    // This comes before the load, because it moves the carousel into the tab's window.
    const auto cases = outOfSightCases();
    // With two adverts, one step always changes the title, which the last check of each round
    // depends on.
    carousel->loadAdsArr(adverts(2));
    for (const auto& c : cases) {
        ASSERT_TRUE(carousel->isAdvancing()) << c.what;
        const std::string before = carousel->titleLb()->text();
        c.hide();
        EXPECT_FALSE(carousel->isAdvancing()) << c.what;
        // Counted after hiding and again three intervals later: the same number shows that no
        // timer was set up again in between.
        const std::size_t pending = core::Scheduler::pendingTimers();
        clock.advance(3 * PublicAdScrollView::kAdvanceSeconds);
        EXPECT_EQ(carousel->titleLb()->text(), before) << c.what;
        EXPECT_EQ(core::Scheduler::pendingTimers(), pending) << c.what << ": nothing waits to fire";
        c.show();
        EXPECT_TRUE(carousel->isAdvancing()) << c.what;
        // The first step comes a full interval after the carousel shows again; time spent out of
        // sight does not count towards it.
        tick();
        finishSlide();
        EXPECT_NE(carousel->titleLb()->text(), before) << c.what << ": a whole interval after it shows";
    }
}

TEST_F(PublicAdScrollViewTest, AdvertsThatArriveOffScreenWaitUntilTheCarouselShows) {
    carousel->removeFromSuperview();
    carousel->loadAdsArr(adverts(3));
    EXPECT_FALSE(carousel->isAdvancing());
    tick();
    // The adverts are laid out at once, with the first title in place; it is just the timer that
    // waits for a window.
    EXPECT_EQ(carousel->titleLb()->text(), "A");
    shown->addSubview(carousel);
    EXPECT_TRUE(carousel->isAdvancing());
    tick();
    finishSlide();
    EXPECT_EQ(carousel->titleLb()->text(), "B");
}

// Adverts whose pictures are files of one colour each, kept where the app keeps its own files.
core::Value advertsWithPictures(const QTemporaryDir& dir, const std::vector<ui::Color>& colours) {
    // The files must stay for as long as the carousel is used, because pictures let go out of
    // sight are loaded from them again. They also have to lie in the app's home, as the picture
    // view refuses local files from elsewhere.
    core::Value list = adverts(int(colours.size()));
    core::Value withPictures = core::Value::array();
    for (std::size_t i = 0; i < colours.size(); ++i) {
        const std::string path = dir.filePath(QString::number(i) + ".png").toStdString();
        std::ofstream(path, std::ios::binary) << ui::Image::solidColor(colours[i], {32, 15})->pngData();
        core::Value ad = list.at(i);
        ad.set("imagepath", path);
        withPictures.append(ad);
    }
    return withPictures;
}

QTemporaryDir folderInAppHome() {
    // Returned straight from the constructor call, so the object is built in the caller's variable
    // and needs no copy or move.
    return QTemporaryDir(QString::fromStdString(core::AppHome::tmp() + "/adverts-XXXXXX"));
}

QColor colourOf(const MyImageScrollView& page) {
    // The page must have its picture. toRgb puts the pixel into the form of the Qt colours it is
    // compared with, since QColor's equality also looks at the colour model.
    const QImage& pixels = page.imageView().image()->qimage();
    return pixels.pixelColor(pixels.width() / 2, pixels.height() / 2).toRgb();
}

// Out of sight the pages let go of their pictures; as the carousel shows, the page in sight has
// its picture again before any frame could paint, and the others a moment later.
TEST_F(PublicAdScrollViewTest, PicturesOutOfSightAreLetGoAndShowAgainWithTheCarousel) {
    QTemporaryDir dir = folderInAppHome();
    ASSERT_TRUE(dir.isValid());
    const std::vector<ui::Color> colours = {ui::Color::red(), ui::Color::green(), ui::Color::blue()};
    const auto cases = outOfSightCases();
    carousel->loadAdsArr(advertsWithPictures(dir, colours));
    // The ring [C, A, B, C, A]: each entry's advert colour.
    const std::vector<QColor> ring = {Qt::blue, Qt::red, Qt::green, Qt::blue, Qt::red};
    auto allShown = [&] {
        for (auto* page : carousel->pages()) {
            // A page's tag is its ring entry, so it picks the expected colour as well as the
            // place.
            if (!page->imageView().image() || colourOf(*page) != ring[std::size_t(page->tag())]) return false;
        }
        return true;
    };
    ASSERT_TRUE(testsupport::waitUntil(allShown));

    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        swipe(-W);  // another advert in sight each time
        finishSlide();
        ASSERT_TRUE(testsupport::waitUntil(allShown));
        const long inSight = long(std::lround(offset() / W));
        c.hide();
        // The pictures are gone as soon as hide returns, on every page.
        for (auto* page : carousel->pages()) EXPECT_FALSE(page->imageView().image());
        c.show();
        // The pages are asked for again after showing, so nothing depends on the same page objects
        // having stayed.
        const auto pages = carousel->pages();
        auto page = std::find_if(pages.begin(), pages.end(), [&](auto* p) { return p->tag() == inSight; });
        ASSERT_NE(page, pages.end());
        // No event loop runs between c.show() and this line, so the page in sight must get its
        // picture within the call itself.
        ASSERT_TRUE((*page)->imageView().image());
        EXPECT_EQ(colourOf(**page), ring[std::size_t(inSight)]);
        EXPECT_TRUE(testsupport::waitUntil(allShown));
    }
}

TEST_F(PublicAdScrollViewTest, PicturesThatArriveOutOfSightWaitForTheCarouselToShow) {
    QTemporaryDir dir = folderInAppHome();
    ASSERT_TRUE(dir.isValid());
    carousel->removeFromSuperview();
    carousel->loadAdsArr(advertsWithPictures(dir, {ui::Color::red(), ui::Color::blue()}));
    auto noneDownloading = [&] {
        const auto pages = carousel->pages();
        return std::none_of(pages.begin(), pages.end(), [](auto* page) { return page->isDownloading(); });
    };
    // Waits for the loads to end, so that the missing pictures below are held back and not simply
    // late.
    ASSERT_TRUE(testsupport::waitUntil(noneDownloading));
    for (auto* page : carousel->pages()) EXPECT_FALSE(page->imageView().image());
    shown->addSubview(carousel);
    for (auto* page : carousel->pages()) {
        // Tag 1 is the first advert, the page in sight, and has its picture at once; the
        // neighbours are waited for below.
        if (page->tag() == 1) {
            EXPECT_TRUE(page->imageView().image());
        }
    }
    EXPECT_TRUE(testsupport::waitUntil([&] {
        const auto pages = carousel->pages();
        return std::all_of(pages.begin(), pages.end(),
                           [](auto* page) { return bool(page->imageView().image()); });
    }));
}

// However long the list, the pages are the one shown and its neighbours, and each shows its own
// ring entry: round the timer's whole way, and when a swipe goes back past the first advert.
TEST_F(PublicAdScrollViewTest, AListOfAnyLengthKeepsOnlyThePagesNextToTheOneShown) {
    constexpr long n = 100000;
    core::Value list = core::Value::array();
    for (long i = 0; i < n; ++i)
        list.append(core::Value::dictionary({{"title", "广告" + std::to_string(i)}, {"imagepath", ""}}));
    carousel->loadAdsArr(list);
    // 100,000 adverts and a copy at each end make 100,002 entries, for a content width of
    // 32,000,640 points.
    EXPECT_EQ(carousel->ringCount(), n + 2);
    EXPECT_EQ(carousel->myScrollView()->contentSize().width, W * double(n + 2));
    // True if there are at most three pages, each lies at its tag times W, and one of them is the
    // page at the current offset. The scroller's subviews are counted as well, so pages dropped
    // from the list but left in the view would be noticed.
    auto pagesFollowTheOffset = [&] {
        const auto pages = carousel->pages();
        if (pages.size() > 3 || carousel->myScrollView()->subviews().size() > 3) return false;
        const long shown = long(std::lround(offset() / W));
        bool found = false;
        for (auto* page : pages) {
            if (page->frame().x() != double(page->tag()) * W) return false;
            found = found || page->tag() == shown;
        }
        return found;
    };
    EXPECT_TRUE(pagesFollowTheOffset());
    for (int i = 0; i < 5; ++i) {
        tick();
        finishSlide();
        EXPECT_TRUE(pagesFollowTheOffset()) << i;
    }
    // Five steps from the first advert, whose number is 0.
    EXPECT_EQ(carousel->titleLb()->text(), "广告5");
    carousel->myScrollView()->setContentOffset({W, 0});
    swipe(W * 0.6);  // back from the first advert onto the last
    // The swipe goes from entry 1 to entry 0, the last advert's copy, and settles on entry n, far
    // from the pages that existed a moment before; they have to be in place there too.
    EXPECT_EQ(offset(), double(n) * W);
    EXPECT_TRUE(pagesFollowTheOffset());
    EXPECT_EQ(carousel->titleLb()->text(), "广告" + std::to_string(n - 1));

    auto window = viewtest::keyWindow();
    window->addSubview(carousel);
    TapRecorder host;
    carousel->setDelegate(&host);
    window->sendTap({100, 50});
    ASSERT_EQ(host.taps.size(), 1u);
    EXPECT_TRUE(host.taps[0].isSameObject(list.at(std::size_t(n - 1))));
}

// Copies of one advert, however many, ask for its picture once; each other address once too.
TEST_F(PublicAdScrollViewTest, EachPictureAddressIsFetchedOnce) {
    testsupport::LoopbackServer server;
    server.answerPath(
        "/ad/same.png",
        testsupport::Reply::raw(ui::Image::solidColor(ui::Color::green(), {32, 15})->pngData(), "image/png"));
    server.answerPath(
        "/ad/other.png",
        testsupport::Reply::raw(ui::Image::solidColor(ui::Color::red(), {32, 15})->pngData(), "image/png"));
    core::Value list = core::Value::array();
    for (int i = 0; i < 36000; ++i) {
        // True for 3, 1003, 2003 and so on. The eight steps pass adverts 0 to 8, so the other
        // picture comes up once, at advert 3, among copies of the same one.
        const bool other = i % 1000 == 3;
        list.append(core::Value::dictionary(
            {{"title", std::to_string(i)},
             {"imagepath", server.baseUrl() + (other ? "/ad/other.png" : "/ad/same.png")}}));
    }
    carousel->loadAdsArr(list);
    auto picturesShown = [&] {
        const auto pages = carousel->pages();
        return std::all_of(pages.begin(), pages.end(),
                           [](auto* page) { return bool(page->imageView().image()); });
    };
    for (int i = 0; i < 8; ++i) {
        // Each step waits for its pictures, so every page on the way really asks for its address
        // before the carousel moves on.
        ASSERT_TRUE(testsupport::waitUntil(picturesShown)) << i;
        tick();
        finishSlide();
    }
    ASSERT_TRUE(testsupport::waitUntil(picturesShown));
    // Requests counted by path. Comparing the whole map also catches a request for anything else.
    std::map<std::string, int> asked;
    for (const auto& request : server.requests()) ++asked[request.path];
    EXPECT_EQ(asked, (std::map<std::string, int>{{"/ad/other.png", 1}, {"/ad/same.png", 1}}));
}

TEST_F(PublicAdScrollViewTest, AnOwnerThatDropsALoadedCarouselFreesIt) {
    carousel->loadAdsArr(adverts(4));
    carousel->removeFromSuperview();
    std::weak_ptr<PublicAdScrollView> weak = carousel;
    carousel.reset();
    // Freed as soon as the last owner lets go, with the loaded pages and ring still inside, so
    // none of those keep the carousel alive. The tick afterwards must find nothing to call.
    EXPECT_TRUE(weak.expired());
    tick();
}

TEST_F(PublicAdScrollViewTest, EmptyCarouselShowsTheDefaultPictureCentred) {
    // No list was loaded, so this is what the carousel shows from its creation on.
    auto* placeholder = carousel->bgView().defaultLoadView();
    ASSERT_NE(placeholder, nullptr);
    ASSERT_TRUE(placeholder->image());
    const ui::Size half{placeholder->image()->pixelSize().width / 2,
                        placeholder->image()->pixelSize().height / 2};
    // The picture is drawn at half its pixel size, two pixels to a point.
    EXPECT_EQ(placeholder->frame().size, half);
    EXPECT_EQ(placeholder->frame().midX(), W / 2);
    EXPECT_EQ(placeholder->frame().midY(), H / 2);
    viewtest::renderToFile(*carousel, "advert_carousel_empty");
}

TEST_F(PublicAdScrollViewTest, SidePanelStyle) {
    auto panel =
        ui::View::create<PublicAdScrollView>(ui::Rect(0, 0, W, H), PublicAdScrollView::kSidePanelStyle);
    panel->loadAdsArr(adverts(3));
    // In this style the strip is a panel 122 points wide at the right edge, from x = 198, over the
    // full height instead of along the bottom.
    EXPECT_EQ(panel->pagePointBg()->frame(), ui::Rect(W - 122, 0, 122, H));
    EXPECT_EQ(panel->pagePointArrM()[0]->frame().y(), H - 15);
    EXPECT_EQ(panel->titleLb()->numberOfLines(), 3);
    // The title starts 10 points inside the panel, at 208, and may be up to 102 wide, which leaves
    // 10 points at the right as well.
    EXPECT_EQ(panel->titleLb()->frame().origin, (ui::Point{W - 122 + 10, 15}));
    EXPECT_LE(panel->titleLb()->frame().width(), 102);
}

}  // namespace
