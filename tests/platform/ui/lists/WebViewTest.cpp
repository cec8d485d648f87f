/*
 * Drives ui::WebView with HTML strings, local files and pages from a loopback server, and checks
 * what it lays out, offers, refuses and reports. One fixture runs on a manual clock, where a load
 * reports its end after the test calls advance; the other waits on the real event loop, because
 * its pages come over HTTP. Both attach a Recorder to the view's callbacks in SetUp, before a load
 * can start, and the tests then compare its counts and lists. Whether a picture was loaded is
 * judged by rendering the view and counting pure red pixels.
 */
#include <gtest/gtest.h>

#include <QUrl>
#include <filesystem>

#include "platform/core/AppHome.h"
#include "platform/core/FileUtils.h"
#include "platform/ui/base/Image.h"
#include "platform/ui/browsing/WebView.h"
#include "platform/ui/lists/ScrollView.h"
#include "platform/ui/view/Renderer.h"
#include "platform/ui/view/Window.h"
#include "tests/platform/ui/lists/ListTestSupport.h"
#include "tests/support/EventLoop.h"
#include "tests/support/LoopbackServer.h"

using namespace ui;
using liststest::ManualClockTest;

namespace {

// The title is padded with spaces and the script would change it to x, so reading back exactly 帮助
// proves both the trimming and that the script did not run. The link is relative and needs the
// base address to resolve. The repeated sentence makes a paragraph long enough to wrap differently
// at another width.
const char* kPage =
    "<html><head><title> 帮助 </title><script>document.title = 'x'; alert(1);</script></head>"
    "<body><p><a href=\"detail.html?id=3\">查看详情</a></p>"
    "<p>家长会将在本周五下午三点举行，请各位家长准时参加。家长会将在本周五下午三点举行。</p></body></html>";

// Keeps what the view's callbacks report. The callbacks capture this object's address, so it must
// stay in place after attach and must not be copied in the hope of recording twice.
struct Recorder {
    std::vector<std::pair<std::string, WebViewNavigationType>> offered;
    bool allow = true;
    int finished = 0;
    std::vector<std::string> failures;
    void attach(WebView& web) {
        web.shouldStartLoad = [this](WebView&, const std::string& url, WebViewNavigationType type) {
            offered.emplace_back(url, type);
            // False just for a tapped link while allow is off, so a load started by the test
            // itself still goes through.
            return allow || type != WebViewNavigationType::LinkClicked;
        };
        web.didFinishLoad = [this](WebView&) { ++finished; };
        web.didFailLoad = [this](WebView&, const std::string& e) { failures.push_back(e); };
    }
};

class WebViewTest : public ManualClockTest {
  protected:
    std::shared_ptr<WebView> web = View::create<WebView>(Rect(0, 0, 320, 480));
    Recorder rec;
    void SetUp() override {
        ManualClockTest::SetUp();
        rec.attach(*web);
    }
};

// A red square in a file: where the page shows it, red pixels appear.
std::string writeRedPicture(const std::string& path) {
    // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to
    // return the path. PNG is lossless, so the red survives as exactly (255, 0, 0).
    EXPECT_TRUE(core::files::writeAtomically(path, Image::solidColor(Color::red(), {60, 60})->pngData()));
    return path;
}

// Counts exact matches, which leaves out pixels blended at an edge or by scaling. Callers
// therefore ask whether the count is zero or above zero and do not rely on its size.
int redPixels(WebView& web) {
    const QImage image = Renderer::renderToImage(web, web.bounds().size, 1);
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == QColor(255, 0, 0)) ++count;
    return count;
}

}  // namespace

TEST_F(WebViewTest, APageLaysOutAtTheViewsWidthWithItsTitleAndWithoutScripts) {
    web->loadHTMLString(kPage, "http://127.0.0.1/talvo/html/");
    EXPECT_EQ(rec.finished, 0);  // finishing is asynchronous
    advance(1);
    EXPECT_EQ(rec.finished, 1);
    EXPECT_EQ(web->documentTitle(), "帮助");
    EXPECT_EQ(web->stringByEvaluatingJavaScript("document.title"), "帮助");
    // The view answers the document.title question above, yet a script call such as alert gives an
    // empty text and no error.
    EXPECT_EQ(web->stringByEvaluatingJavaScript("alert(1)"), "");
    EXPECT_EQ(web->plainText().find("alert"), std::string::npos);
    double wide = web->contentHeight();
    EXPECT_GT(wide, 40);
    // The height is answered as a whole number in text form: a content height of 212.6 would read
    // "213".
    EXPECT_EQ(web->stringByEvaluatingJavaScript("document.body.offsetHeight"),
              std::to_string(static_cast<long>(std::lround(wide))));
    web->setFrame(Rect(0, 0, 120, 480));
    web->layoutIfNeeded();
    // The width drops from 320 to 120, well under half, so the wrapped text needs far more rows.
    // The factor 1.5 leaves room for margins that do not grow with it.
    EXPECT_GT(web->contentHeight(), wide * 1.5);
    EXPECT_GE(web->scrollView()->contentSize().height, web->contentHeight());
}

TEST_F(WebViewTest, LinkTapsAreOfferedResolvedAndMayBeRefused) {
    auto window = View::create<Window>(Rect(0, 0, 320, 480));
    // The view must sit in a window, since the taps below are sent to the window and have to find
    // their way to the link.
    window->addSubview(web);
    web->loadHTMLString(kPage, "http://127.0.0.1/talvo/html/");
    advance(1);
    // Loading a string is offered to shouldStartLoad as well, under its base address, so the list
    // already holds one entry before the first tap.
    ASSERT_EQ(rec.offered.size(), 1u);
    EXPECT_EQ(rec.offered[0].first, "http://127.0.0.1/talvo/html/");
    // The point lies on the link in the first paragraph. Its detail.html?id=3 is joined to the
    // base folder, and the same full address is what a tap offers.
    EXPECT_EQ(web->linkAt({15, 20}), "http://127.0.0.1/talvo/html/detail.html?id=3");
    EXPECT_EQ(web->linkAt({300, 400}), std::nullopt);

    rec.allow = false;
    window->sendTap({15, 20});
    // The refused tap is still recorded, because the recorder notes the offer before it answers.
    // The refusal shows in what follows: nothing is loading and the current address is unchanged.
    ASSERT_EQ(rec.offered.size(), 2u);
    EXPECT_EQ(rec.offered[1].first, "http://127.0.0.1/talvo/html/detail.html?id=3");
    EXPECT_EQ(rec.offered[1].second, WebViewNavigationType::LinkClicked);
    EXPECT_FALSE(web->isLoading());
    EXPECT_EQ(web->currentURL(), "http://127.0.0.1/talvo/html/");

    window->sendTap({300, 400});  // not on a link
    EXPECT_EQ(rec.offered.size(), 2u);
}

TEST_F(WebViewTest, LocalFilesOpenByPathEscapedOrNotAndOtherKindsFail) {
    std::string folder = core::AppHome::documents();
    core::AppHome::ensureFolder(folder);
    std::string path = folder + "/班级 通知.html";
    ASSERT_TRUE(core::files::writeAtomically(path, "<title>通知</title><p>明天放假</p>"));
    // Slashes are left as they are so the path keeps its folders, while the space becomes %20 and
    // the Chinese characters become escaped UTF-8 bytes.
    std::string escaped = QUrl::toPercentEncoding(QString::fromStdString(path), "/").toStdString();
    // Guards the cases below: if escaping changed nothing, the first two would test the same
    // address.
    ASSERT_NE(escaped, path);
    struct Case {
        std::string address;
        std::string title;
    };
    for (const Case& c : {Case{path, "通知"}, Case{escaped, "通知"}, Case{"file://" + escaped, "通知"}}) {
        SCOPED_TRACE(c.address);
        web->loadRequest(c.address);
        advance(1);
        EXPECT_EQ(web->documentTitle(), c.title);
        EXPECT_NE(web->plainText().find("明天放假"), std::string::npos);
    }
    EXPECT_EQ(rec.finished, 3);
    ASSERT_TRUE(core::files::writeAtomically(folder + "/a.doc", "binary"));
    // Both loads start before the clock moves, so the second takes the place of the first and one
    // failure is reported instead of two.
    web->loadRequest(folder + "/a.doc");
    web->loadRequest(folder + "/missing.html");
    advance(1);
    EXPECT_EQ(rec.failures.size(), 1u);  // the later load replaced the earlier one
    EXPECT_EQ(rec.finished, 3);
}

TEST_F(WebViewTest, ATextFileWrapsAtTheViewsWidthKeepingItsLines) {
    const std::string folder = core::AppHome::documents();
    core::AppHome::ensureFolder(folder);
    const std::string path = folder + "/暑假作业清单.txt";
    // Long enough to need several rows at either width, and compared whole further down, so a
    // character lost at a wrap would show.
    const std::string longLine =
        "语文：每天阅读三十分钟，读完两本课外书并写读后感，摘抄好词好句不少于二十条。";
    ASSERT_TRUE(core::files::writeAtomically(path, "暑假作业清单\n" + longLine + "\n\n数学：口算练习。"));
    web->loadRequest(path);
    advance(1);
    ASSERT_EQ(rec.finished, 1);
    // Nothing lies beyond the width: the long line wraps instead of running off the right edge.
    EXPECT_LE(web->scrollView()->contentSize().width, web->bounds().width());
    const double wide = web->contentHeight();
    web->setFrame(Rect(0, 0, 160, 480));
    web->layoutIfNeeded();
    // At half the width the long line takes about twice the rows, but the short lines and the
    // blank one stay as they are, hence 1.5 and not 2.
    EXPECT_GT(web->contentHeight(), wide * 1.5) << "the lines wrap at the narrower width";
    const std::string text = web->plainText();
    EXPECT_NE(text.find(longLine), std::string::npos) << "the text is whole";
    EXPECT_NE(text.find("暑假作业清单\n"), std::string::npos) << "its own line breaks kept";
}

// A local document shows pictures from its own folder and from nowhere else: not from a
// parent folder, not by an absolute path, not through a link that leads out, not from a device.
TEST_F(WebViewTest, ALocalPageLoadsOnlyFromItsOwnFolder) {
    const std::string documents = core::AppHome::documents();
    const std::string folder = documents + "/page";
    writeRedPicture(folder + "/inside.png");
    const std::string outside = writeRedPicture(documents + "/outside.png");
    // The link itself lies inside the page's folder and its target does not, so this case passes
    // only if the check follows the link instead of comparing path text.
    std::filesystem::create_symlink(outside, folder + "/link.png");
    struct Case {
        std::string source;
        bool shown;
    };
    // The allowed picture comes first and proves that a shown picture does give red pixels, which
    // gives the zero counts of the refused ones their meaning.
    const Case cases[] = {
        {"inside.png", true}, {"../outside.png", false},   {"file://" + outside, false},
        {"link.png", false},  {"file:///dev/zero", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        // The same page file is rewritten for each case, so red left over from the case before
        // would fail the next one.
        ASSERT_TRUE(core::files::writeAtomically(folder + "/page.html", "<img src=\"" + c.source + "\">"));
        web->loadRequest(folder + "/page.html");
        advance(1);
        EXPECT_EQ(redPixels(*web) > 0, c.shown);
    }
}

// A web view on the real clock and the shared HTTP client, with a server whose about page
// the test writes.
class WebViewNetwork : public ::testing::Test {
  protected:
    // Declared before the view, so it is destroyed after it and outlives the view's use of it.
    testsupport::LoopbackServer server;
    std::shared_ptr<WebView> web = View::create<WebView>(Rect(0, 0, 320, 480));
    Recorder rec;
    void SetUp() override { rec.attach(*web); }
    // Serves the page as the about page and loads it; false when it did not finish.
    bool loadAbout(const std::string& html) {
        server.answerPath("/talvo/html/about.html",
                          testsupport::Reply::raw(html, "text/html; charset=utf-8"));
        // The count is taken before the load, so a second call in one test waits for its own page
        // and not for an earlier finish.
        const int finished = rec.finished;
        web->loadRequest(server.baseUrl() + "/talvo/html/about.html");
        return testsupport::waitUntil([&] { return rec.finished == finished + 1; });
    }
};

// A page from the network loads nothing by itself: a style sheet that never ends and a picture
// of the user's are left alone, and the page shows.
TEST_F(WebViewNetwork, ARemotePageLoadsNothingLocalNorFromTheNetwork) {
    const std::string picture = writeRedPicture(core::AppHome::documents() + "/private.png");
    server.answerPath("/red.png", testsupport::Reply::raw(
                                      Image::solidColor(Color::red(), {60, 60})->pngData(), "image/png"));
    // The endless style sheets would keep the load from finishing if they were read, so loadAbout
    // returning true is itself part of the check. The private picture is named both as a file
    // address and as a bare path.
    ASSERT_TRUE(loadAbout(
        "<html><head><link rel=\"stylesheet\" type=\"text/css\" href=\"file:///dev/zero\">"
        "<link rel=\"stylesheet\" href=\"file:///dev/zero\">"
        "<title>关于我们</title></head><body><img src=\"file://" +
        picture + "\"><img src=\"" + picture + "\"><img src=\"/red.png\"><p>版本 1.0</p></body></html>"));
    EXPECT_EQ(web->documentTitle(), "关于我们");
    EXPECT_EQ(redPixels(*web), 0);
    // Gives a late fetch time to reach the server before the requests are counted. The one
    // expected request is the page itself; /red.png would make it two.
    testsupport::spinEventLoop(50);
    EXPECT_EQ(server.requestCount(), 1u) << "the page fetched " << server.lastRequest().path;
}

// A page or a file beyond the size limit is refused, not read whole.
TEST_F(WebViewTest, ATooLargeOrEndlessFileIsNotShown) {
    const std::string big = core::AppHome::documents() + "/big.txt";
    // One byte over the limit, the smallest size that has to be refused. The second path has no
    // end at all, so it cannot be read whole first and measured afterwards.
    ASSERT_TRUE(core::files::writeAtomically(big, std::string(WebView::kMaxPageBytes + 1, 'a')));
    for (const std::string& path : {big, std::string("/dev/zero")}) {
        SCOPED_TRACE(path);
        // Cleared so that each path has to produce a failure of its own.
        rec.failures.clear();
        web->loadRequest(path);
        advance(1);
        EXPECT_EQ(rec.failures.size(), 1u);
    }
}

TEST_F(WebViewNetwork, AnAddressIsFetchedThroughTheHttpClient) {
    server.answerPath("/gone.html", testsupport::Reply::httpStatus(404));
    // A good page is loaded first so that the failed load has something to leave standing.
    ASSERT_TRUE(loadAbout("<title>关于我们</title><p>版本 1.0</p>"));
    EXPECT_EQ(web->documentTitle(), "关于我们");
    web->loadRequest(server.baseUrl() + "/gone.html");
    ASSERT_TRUE(testsupport::waitUntil([&] { return rec.failures.size() == 1; }));
    EXPECT_NE(rec.failures[0].find("404"), std::string::npos);
    EXPECT_EQ(web->documentTitle(), "关于我们");  // a failed load leaves the page
}
