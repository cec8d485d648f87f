/*
 * Opens web pages, local files and PDFs in the browser screen and checks what the user sees: the
 * page or a message, the bar title, the spinner and the back button. Pages come from a loopback
 * server whose replies are set up in advance. Network replies need the event loop and the web
 * view's last step needs the manual clock, so tests push a browser and then call settle() with the
 * state they wait for. Local documents are covered by a browser subclass that records what would
 * go to the desktop instead of sending it there.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <QDir>
#include <QTemporaryDir>
#include <QUrl>
#include "ControllerFixture.h"
#include "platform/core/AppHome.h"
#include "platform/core/FileUtils.h"

#include "platform/ui/browsing/PdfView.h"
#include "platform/ui/browsing/WebBrowserViewController.h"
#include "platform/ui/browsing/WebView.h"
#include "platform/ui/controllers/NavigationBar.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/controls/ActivityIndicator.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/view/Renderer.h"
#include "tests/support/EventLoop.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/RenderFolder.h"
#include "tests/support/TestDocuments.h"

namespace testui {
namespace {

using ::testing::HasSubstr;
using ui::WebBrowserViewController;

// The title and the body text differ, so a test can tell the bar title from the page's own words.
const char* kAboutPage = "<html><head><title>关于我们</title></head><body><p>家校通</p></body></html>";

class WebBrowserViewControllerTest : public ControllerFixture {
  protected:
    void SetUp() override {
        ControllerFixture::SetUp();
        showStack("settings");
        server.answerPath("/talvo/html/about.html",
                          testsupport::Reply::raw(kAboutPage, "text/html; charset=utf-8"));
        server.answerPath("/gone.html", testsupport::Reply::httpStatus(404));
        server.answerPath("/closed.html", testsupport::Reply::closed());
    }

    // On return the push animation is over, but a page from the server is still loading; callers
    // have to settle() before they look at its content.
    std::shared_ptr<WebBrowserViewController> open(const std::string& address,
                                                   const std::string& title = {}) {
        auto browser = ui::ViewController::create<WebBrowserViewController>(address, title);
        nav->pushViewController(browser, true);
        finishAnimations();
        return browser;
    }
    // Runs the event loop (replies) and the manual clock (the web view's finishing step).
    static bool settle(const std::function<bool()>& done) {
        // Every poll moves the manual clock on by 1 ms, since real time passing in the event loop
        // does not advance it. The result is false if the condition was never met.
        return testsupport::waitUntil([&] {
            core::Scheduler::advance(core::Scheduler::Millis(1));
            return done();
        });
    }
    static bool loading(const WebBrowserViewController& browser) { return browser.webView()->isLoading(); }
    std::string barTitle() const {
        // A title view that is missing or is not a label reads as an empty title, which is also
        // what the failure tests expect.
        auto* label = dynamic_cast<ui::Label*>(nav->navigationBar().titleView());
        return label ? label->text() : "";
    }

    testsupport::LoopbackServer server;
};

// Looks through the direct subviews of the screen alone and returns null when none is a spinner.
// The view stays the owner of the result.
ui::ActivityIndicator* spinnerOf(WebBrowserViewController& browser) {
    for (const auto& v : browser.view()->subviews()) {
        if (auto* spinner = dynamic_cast<ui::ActivityIndicator*>(v.get())) return spinner;
    }
    return nullptr;
}

TEST_F(WebBrowserViewControllerTest, LoadsTheAddressAndShowsThePagesTitle) {
    auto browser = open(server.baseUrl() + "/talvo/html/about.html");
    ASSERT_NE(browser->webView(), nullptr);
    browser->view()->layoutIfNeeded();
    EXPECT_EQ(browser->webView()->frame(), browser->view()->bounds()) << "the page fills the screen";
    ASSERT_NE(spinnerOf(*browser), nullptr);
    // The reply cannot have been handled yet, because the event loop has not been run for it, so
    // the spinner must still be turning.
    EXPECT_TRUE(spinnerOf(*browser)->isAnimating());

    ASSERT_TRUE(settle([&] { return !loading(*browser); }));
    ASSERT_EQ(server.requestCount(), 1u);
    EXPECT_EQ(server.lastRequest().method, "GET");
    EXPECT_EQ(server.lastRequest().path, "/talvo/html/about.html");
    EXPECT_THAT(browser->webView()->plainText(), HasSubstr("家校通"));
    EXPECT_EQ(barTitle(), "关于我们");
    EXPECT_FALSE(browser->showsFailure());
    EXPECT_FALSE(spinnerOf(*browser)->isAnimating());
}

TEST_F(WebBrowserViewControllerTest, AFixedTitleStaysWhateverThePageIsCalled) {
    auto browser = open(server.baseUrl() + "/talvo/html/about.html", "活动详情");
    // Checked both before and after the load, because the page's own title arrives in between and
    // must not replace the given one.
    EXPECT_EQ(barTitle(), "活动详情");
    ASSERT_TRUE(settle([&] { return !loading(*browser); }));
    EXPECT_EQ(barTitle(), "活动详情");
}

TEST_F(WebBrowserViewControllerTest, TheBackButtonPopsTheBrowser) {
    auto browser = open(server.baseUrl() + "/talvo/html/about.html");
    EXPECT_EQ(nav->viewControllers().size(), 2u);
    ui::View* back = nav->navigationBar().leftView();
    ASSERT_NE(back, nullptr);
    tapView(*back);
    finishAnimations();
    ASSERT_EQ(nav->viewControllers().size(), 1u);
    EXPECT_EQ(nav->topViewController(), root.get());
    // A reply that arrives after the pop finds nothing to update.
    settle([&] { return !loading(*browser); });
}

TEST_F(WebBrowserViewControllerTest, AsTheRootOfAPresentedStackTheBackButtonDismisses) {
    auto browser =
        ui::ViewController::create<WebBrowserViewController>(server.baseUrl() + "/talvo/html/about.html");
    // The browser is at the bottom of its own stack, so there is no screen to pop to, and the same
    // back button has to end the presentation.
    auto presented = ui::ViewController::create<ui::NavigationController>(browser);
    nav->presentViewController(presented, true);
    finishAnimations();
    ASSERT_EQ(nav->presentedViewController(), presented.get());
    ui::View* back = presented->navigationBar().leftView();
    ASSERT_NE(back, nullptr);
    tapView(*back);
    finishAnimations();
    EXPECT_EQ(nav->presentedViewController(), nullptr);
}

struct FailureCase {
    const char* name;
    // Parameters are made before any fixture exists, so the server's base address is unknown to
    // them and is put in front later, in the test body.
    bool onServer;  // the address is a path on the loopback server
    std::string address;
    const char* reason;
};

// GoogleTest finds this overload by the argument's type and prints the case name in its messages;
// otherwise it would dump the struct's bytes.
void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

// TEST_P needs a fixture that carries a parameter. Adding the interface to the existing fixture
// keeps its server and helpers available.
class WebBrowserFailureTest : public WebBrowserViewControllerTest,
                              public ::testing::WithParamInterface<FailureCase> {};

TEST_P(WebBrowserFailureTest, AFailedLoadShowsWhyInThePageArea) {
    const FailureCase& c = GetParam();
    const std::string address = c.onServer ? server.baseUrl() + c.address : c.address;
    auto browser = open(address);
    // Waits for the failure itself and not for the end of loading, since some of the cases never
    // reach the server.
    ASSERT_TRUE(settle([&] { return browser->showsFailure(); }));
    const std::string text = browser->failureText();
    EXPECT_THAT(text, HasSubstr(WebBrowserViewController::kFailureHeadline));
    EXPECT_THAT(text, HasSubstr(c.reason));
    // The message repeats the address exactly as it was opened, including the server part for the
    // first two cases.
    EXPECT_THAT(text, HasSubstr(address));
    EXPECT_FALSE(spinnerOf(*browser)->isAnimating());
    EXPECT_EQ(barTitle(), "");

    // The message covers the page area, drawn in front of the web view.
    browser->view()->layoutIfNeeded();
    // The point lies inside the page area and is converted to window coordinates for the hit test.
    // Whatever is found there must lie outside the web view, which proves that the message is in
    // front.
    ui::View* shown = window->hitTest(browser->view()->convertPoint({160, 200}, nullptr));
    ASSERT_NE(shown, nullptr);
    EXPECT_FALSE(shown->isDescendantOf(browser->webView()));
    // One case is enough for a picture. It is saved for looking at and not compared with anything.
    if (std::string(c.name) == "NotFound") {
        ui::Renderer::renderToImage(*window, window->bounds().size, 2)
            .save(QString::fromStdString(testsupport::renderPath("web_browser_failure.png")));
    }
}

// The case name becomes part of the test's name, so it may hold only letters, digits and
// underscores and has to be unique.
INSTANTIATE_TEST_SUITE_P(
    Failures, WebBrowserFailureTest,
    ::testing::Values(FailureCase{"NotFound", true, "/gone.html", "404"},
                      FailureCase{"ConnectionClosed", true, "/closed.html", ""},
                      FailureCase{"MissingLocalFile", false, "/nonexistent-folder/about.html", "cannot open"},
                      FailureCase{"NotAnAddress", false, "mailto:someone@example.com", "cannot load"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WebBrowserViewControllerTest, ALocalFileOpensAndALaterGoodLoadClearsAFailure) {
    const std::string folder = core::AppHome::documents();
    ASSERT_TRUE(core::AppHome::ensureFolder(folder));
    const std::string path = folder + "/说明.html";
    ASSERT_TRUE(core::files::writeAtomically(path, "<title>说明</title><p>本地页面</p>"));
    auto browser = open(path);
    ASSERT_TRUE(settle([&] { return !loading(*browser); }));
    EXPECT_EQ(barTitle(), "说明");

    // Loads through the web view of the same browser, because a new browser would start without a
    // failure and could not show that one is cleared.
    browser->webView()->loadRequest(server.baseUrl() + "/gone.html");
    ASSERT_TRUE(settle([&] { return browser->showsFailure(); }));
    EXPECT_THAT(browser->failureText(), HasSubstr(server.baseUrl() + "/gone.html"));

    browser->webView()->loadRequest(server.baseUrl() + "/talvo/html/about.html");
    // The title is read as soon as the failure is gone, so by that moment the new page's title
    // must be in the bar as well.
    ASSERT_TRUE(settle([&] { return !browser->showsFailure(); }));
    EXPECT_EQ(barTitle(), "关于我们");
}

// A browser whose desktop takes documents or not, recording what it was handed.
class RecordingBrowser : public WebBrowserViewController {
  public:
    // desktopTakes is the answer that openElsewhere() will give, so a test decides up front
    // whether an application for the document exists.
    RecordingBrowser(std::string address, bool desktopTakes)
        : WebBrowserViewController(std::move(address)), desktopTakes_(desktopTakes) {}
    std::vector<std::string> handed;

  protected:
    // Takes the place of the real hand-over: no application starts, and the path is recorded
    // whichever answer is returned.
    bool openElsewhere(const std::string& path) override {
        handed.push_back(path);
        return desktopTakes_;
    }

  private:
    bool desktopTakes_;
};

class LocalDocumentTest : public WebBrowserViewControllerTest {
  protected:
    // Writes the file into the app's Documents folder and returns its full path. The checks are
    // EXPECT and not ASSERT because ASSERT returns without a value and so cannot be used in a
    // function that returns a string.
    std::string document(const std::string& name, const std::string& bytes = "PK\3\4 a document") {
        const std::string folder = core::AppHome::documents();
        EXPECT_TRUE(core::AppHome::ensureFolder(folder));
        const std::string path = folder + "/" + name;
        EXPECT_TRUE(core::files::writeAtomically(path, bytes));
        return path;
    }
    // Does the same as open(), but with the recording subclass, and returns that type so that
    // handed can be read.
    std::shared_ptr<RecordingBrowser> openRecording(const std::string& address, bool desktopTakes) {
        auto browser = ui::ViewController::create<RecordingBrowser>(address, desktopTakes);
        nav->pushViewController(browser, true);
        finishAnimations();
        return browser;
    }
};

TEST_F(LocalDocumentTest, APdfShowsItsPagesUnderItsTitle) {
    const std::string path = core::AppHome::documents() + "/期中考试安排.pdf";
    ASSERT_TRUE(core::AppHome::ensureFolder(core::AppHome::documents()));
    // Two page texts make two pages, which is the count expected below. The title stored in the
    // document differs from the file name, so the bar shows which of them is used. In the address,
    // "/" is left unescaped so that the path keeps its folders.
    ASSERT_TRUE(testsupport::writePdf(path, {"考试时间", "家长须知"}, "三年级二班期中考试安排"));
    // As the file manager names it: a percent-escaped path.
    auto browser = open(QUrl::toPercentEncoding(QString::fromStdString(path), "/").toStdString());
    // No settle() here: a local PDF has been read and shown by the time open() returns.
    ASSERT_NE(browser->pdfView(), nullptr);
    EXPECT_EQ(browser->pdfView()->pageCount(), 2);
    EXPECT_TRUE(browser->webView()->isHidden());
    EXPECT_FALSE(browser->showsFailure());
    EXPECT_EQ(barTitle(), "三年级二班期中考试安排");
    browser->view()->layoutIfNeeded();
    EXPECT_EQ(browser->pdfView()->frame(), browser->view()->bounds());
    ui::Renderer::renderToImage(*window, window->bounds().size, 2)
        .save(QString::fromStdString(testsupport::renderPath("web_browser_pdf.png")));
}

TEST_F(LocalDocumentTest, ADamagedPdfSaysSoInsteadOfShowingBytes) {
    // The bytes start like a PDF but hold no document, so the name and the header point to the PDF
    // view and the failure comes from reading the contents.
    const std::string path = document("坏文件.pdf", "%PDF-1.4 truncated");
    auto browser = open(path);
    EXPECT_TRUE(browser->showsFailure());
    EXPECT_THAT(browser->failureText(), HasSubstr(WebBrowserViewController::kFailureHeadline));
    EXPECT_THAT(browser->failureText(), HasSubstr("not a readable PDF"));
}

TEST_F(LocalDocumentTest, OtherDocumentsGoToTheDesktopAndTheScreenSaysSo) {
    // All four files hold the same bytes, so their names are the only difference between them.
    for (const char* name : {"家长会发言稿.docx", "成绩表.xls", "班会.ppt", "archive.zip"}) {
        SCOPED_TRACE(name);
        const std::string path = document(name);
        auto browser = openRecording(path, true);
        // Comparing the whole list shows that the document was handed over exactly once, with its
        // full path, while the screen and the bar show just the file name.
        ASSERT_EQ(browser->handed, std::vector<std::string>{path});
        EXPECT_EQ(browser->failureText(),
                  std::string(WebBrowserViewController::kOpenedElsewhereHeadline) + "\n" + name);
        EXPECT_TRUE(browser->webView()->isHidden()) << "no bytes on screen";
        EXPECT_EQ(barTitle(), name);
        // Each round removes its browser, so the next bar title belongs to the next file.
        nav->popViewController(false);
    }
}

TEST_F(LocalDocumentTest, WithoutAnApplicationForTheTypeTheScreenSaysThat) {
    const std::string path = document("家长会发言稿.docx");
    auto browser = openRecording(path, false);
    // The message has three parts on separate lines: the headline, the detail and the file name
    // without its folder.
    EXPECT_EQ(browser->failureText(), std::string(WebBrowserViewController::kNoApplicationHeadline) + "\n" +
                                          WebBrowserViewController::kNoApplicationDetail +
                                          "\n家长会发言稿.docx");
    ui::Renderer::renderToImage(*window, window->bounds().size, 2)
        .save(QString::fromStdString(testsupport::renderPath("web_browser_no_application.png")));
}

TEST_F(LocalDocumentTest, TextShowsInTheWebViewAndNothingGoesElsewhere) {
    const std::string path = document("暑假作业清单.txt", "一、语文\n  阅读《夏洛的网》");
    // The desktop would accept the file here, so an empty handed list means that it was never
    // offered.
    auto browser = openRecording(path, true);
    ASSERT_TRUE(settle([&] { return !loading(*browser); }));
    EXPECT_TRUE(browser->handed.empty());
    EXPECT_THAT(browser->webView()->plainText(), HasSubstr("阅读《夏洛的网》"));
}

// Whatever an address or a page's link names, only the app's own documents open: a system file,
// a document elsewhere or a link in the Documents folder to one elsewhere fails and nothing goes
// to the desktop.
TEST_F(LocalDocumentTest, FilesOutsideTheAppsDocumentsNeitherShowNorGoToTheDesktop) {
    // The folder and the files in it are deleted when this object goes out of scope, so it must
    // stay alive for all the rounds below.
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    const std::string outsideDocument = elsewhere.path().toStdString() + "/工资单.docx";
    const std::string outsidePage = elsewhere.path().toStdString() + "/page.html";
    ASSERT_TRUE(core::files::writeAtomically(outsideDocument, "PK\3\4 a document"));
    ASSERT_TRUE(core::files::writeAtomically(outsidePage, "<p>secret</p>"));
    const std::string linked = core::AppHome::documents() + "/链接.docx";
    // symlink() fails if the name is already taken, so a link left by a run that stopped early is
    // removed first.
    core::files::removeFile(linked);
    ASSERT_EQ(::symlink(outsideDocument.c_str(), linked.c_str()), 0);
    // Covers system files with and without the file scheme, a device that never ends, a document
    // and a page in another folder, and a link whose own path is inside Documents while its target
    // is not. The last one passes only if the link is resolved before the folder is checked.
    for (const std::string& address :
         {std::string("file:///etc/passwd"), std::string("/etc/passwd"), std::string("file:///dev/zero"),
          outsideDocument, "file://" + outsidePage, linked}) {
        SCOPED_TRACE(address);
        // With a desktop that accepts everything, an empty handed list shows that the browser
        // itself refused.
        auto browser = openRecording(address, true);
        ASSERT_TRUE(settle([&] { return browser->showsFailure(); }));
        EXPECT_THAT(browser->failureText(), HasSubstr(WebBrowserViewController::kFailureHeadline));
        EXPECT_THAT(browser->failureText(), HasSubstr("not a document of this app"));
        EXPECT_TRUE(browser->handed.empty());
        // The page's text must not have been loaded behind the message either, so the web view is
        // searched for it.
        EXPECT_EQ(browser->webView()->plainText().find("secret"), std::string::npos);
        nav->popViewController(false);
    }
    core::files::removeFile(linked);
}

TEST_F(LocalDocumentTest, ALinkOfAWebPageToALocalFileIsNotFollowed) {
    // The link is the page's only text and its label is twelve characters long, which gives the
    // tap below a wide target on the first line.
    server.answerPath("/links.html",
                      testsupport::Reply::raw("<title>链接</title><p><a href=\"file:///etc/passwd\">本机文件"
                                              "本机文件本机文件</a></p>",
                                              "text/html; charset=utf-8"));
    auto browser = openRecording(server.baseUrl() + "/links.html", true);
    ASSERT_TRUE(settle([&] { return !loading(*browser); }));
    ASSERT_EQ(barTitle(), "链接");
    browser->view()->layoutIfNeeded();
    // Taps are given in window coordinates, so the web view's corner is converted before the
    // offsets of 40 across and 18 down are added.
    const ui::Rect page = browser->webView()->convertRect(browser->webView()->bounds(), nullptr);
    window->sendTap({page.x() + 40, page.y() + 18});
    ASSERT_TRUE(settle([&] { return browser->showsFailure(); }));
    // The message names the target of the link and not the page that holds it.
    EXPECT_THAT(browser->failureText(), HasSubstr("/etc/passwd"));
    EXPECT_THAT(browser->failureText(), HasSubstr("not a document of this app"));
    EXPECT_TRUE(browser->handed.empty());
    // The refused link leaves the web view on the page it was showing, so the current address does
    // not change.
    EXPECT_EQ(browser->webView()->currentURL(), server.baseUrl() + "/links.html");
    ui::Renderer::renderToImage(*window, window->bounds().size, 2)
        .save(QString::fromStdString(testsupport::renderPath("web_browser_local_link.png")));
}

}  // namespace
}  // namespace testui
