/*
 * Shows one address in the way that suits it: web addresses and simple files in a web view, PDF
 * files in a PDF view, other files in the desktop's own application. viewDidLoad() makes that
 * choice once, while links followed later pass through the shouldStartLoad callback. Failures and
 * notices share one panel, filled by showNotice(). requested_ has to be set before didFail(),
 * which adds it to the message.
 */
#include "platform/ui/browsing/WebBrowserViewController.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStringList>
#include <QUrl>
#include <algorithm>
#include <functional>

#include "platform/core/AppHome.h"
#include "platform/core/FileUtils.h"
#include "platform/ui/browsing/PdfView.h"
#include "platform/ui/browsing/WebView.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/controls/ActivityIndicator.h"
#include "platform/ui/controls/Label.h"

namespace ui {

namespace {

constexpr double kFailureTop = 96;
constexpr double kFailureSideMargin = 24;
constexpr double kFailureGap = 12;

// The browser's root view: lays its page area out whenever its size changes.
class WebBrowserView : public View {
  public:
    explicit WebBrowserView(std::function<void()> onLayout) : onLayout_(std::move(onLayout)) {}
    std::string className() const override { return "WebBrowserView"; }
    void layoutSubviews() override {
        if (onLayout_) onLayout_();
    }

  private:
    std::function<void()> onLayout_;
};

// Whether the desktop names an application for files of that type. When that cannot be asked,
// the desktop services decide.
bool desktopOpens(const QString& path) {
    const QString type = QMimeDatabase().mimeTypeForFile(path).name();
    QProcess query;
    query.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), type});
    // Blocks the caller for up to three seconds in all. A missing tool or a slow answer counts as
    // yes, leaving the outcome to openUrl().
    if (!query.waitForStarted(1000) || !query.waitForFinished(2000)) return true;
    // The query prints the default application's desktop entry, or nothing when the type has none.
    return !query.readAllStandardOutput().trimmed().isEmpty();
}

// Why a local file the address names may not be opened: only the app's own documents open,
// whatever a server's reply or a page's link names. Nothing for a web address or a missing file
// (whose load fails by itself).
std::optional<std::string> refusalOf(const std::string& address) {
    const auto path = WebView::localFilePath(address);
    // A missing file is let through on purpose, so the user is told that it failed to load and not
    // that it was refused.
    if (!path || !core::files::exists(*path) || core::files::isInside(*path, core::AppHome::documents()))
        return std::nullopt;
    return "cannot open " + *path + " (not a document of this app)";
}

std::string fileNameOf(const std::string& path) {
    return QFileInfo(QString::fromStdString(path)).fileName().toStdString();
}

}  // namespace

WebBrowserViewController::DocumentKind WebBrowserViewController::documentKindOf(const std::string& path) {
    // Only the last suffix counts and the file is not read: "A.PDF" is a PDF, while "a.tar.gz" or
    // a name without a suffix goes elsewhere.
    const QString suffix = QFileInfo(QString::fromStdString(path)).suffix().toLower();
    if (suffix == "pdf") return DocumentKind::Pdf;
    // What the web view lays out: pages, plain text and pictures.
    static const QStringList shown{"html", "htm", "xhtml", "txt", "csv",  "json", "xml",
                                   "log",  "md",  "png",   "jpg", "jpeg", "gif",  "bmp"};
    return shown.contains(suffix) ? DocumentKind::Page : DocumentKind::Elsewhere;
}

WebBrowserViewController::WebBrowserViewController(std::string address, std::string fixedTitle)
    : address_(std::move(address)), fixedTitle_(std::move(fixedTitle)) {}

WebBrowserViewController::~WebBrowserViewController() = default;

void WebBrowserViewController::didCreate() {
    ViewController::didCreate();
    // A fixed title is set here once; the later places that set a title first check that there is
    // none.
    if (!fixedTitle_.empty()) setTitle(fixedTitle_);
    // The button belongs to this controller's own navigation item, so a strong pointer in it would
    // keep the controller alive for good.
    auto weak = weakSelf<WebBrowserViewController>();
    navigationItem().setLeftBarButtonItem(BarButtonItem::withTitle("‹ 返回", [weak] {
        if (auto self = weak.lock()) self->back();
    }));
}

void WebBrowserViewController::loadView() {
    auto root = View::create<WebBrowserView>([this] { layoutPage(); });
    root->setBackgroundColor(Color::whiteColor());

    web_ = View::create<WebView>();
    root->addSubview(web_);

    // Added after the web view and before the spinner, so the panel covers the page and the
    // spinner is drawn over both.
    failure_ = View::create<View>();
    failure_->setBackgroundColor(Color::whiteColor());
    failure_->setHidden(true);
    failureHeadline_ = View::create<Label>();
    failureHeadline_->setFont(Font::boldSystemFont(18));
    failureHeadline_->setTextColor(Color::rgb255(51, 51, 51));
    failureHeadline_->setTextAlignment(TextAlignment::Center);
    failureHeadline_->setText(kFailureHeadline);
    failureDetail_ = View::create<Label>();
    failureDetail_->setFont(Font::systemFont(14));
    failureDetail_->setTextColor(Color::rgb255(140, 140, 140));
    failureDetail_->setTextAlignment(TextAlignment::Center);
    // Zero means no limit on lines, so a long reason wraps, and layoutPage() measures the height
    // it needs.
    failureDetail_->setNumberOfLines(0);
    failure_->addSubview(failureHeadline_);
    failure_->addSubview(failureDetail_);
    root->addSubview(failure_);

    spinner_ = View::create<ActivityIndicator>(ActivityIndicatorStyle::Gray);
    root->addSubview(spinner_);
    setView(root);
}

void WebBrowserViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    auto weak = weakSelf<WebBrowserViewController>();
    // The callbacks are in place before loadRequest() below, so the first load is checked and
    // reported like later ones.
    web_->shouldStartLoad = [weak](WebView&, const std::string& url, WebViewNavigationType) {
        auto browser = weak.lock();
        // With the controller gone nobody could show the page, so the load is turned down.
        if (!browser) return false;
        // Recorded even for an address about to be refused, since didFail() names it in the
        // message.
        browser->requested_ = url;
        if (const auto refusal = refusalOf(url)) {
            browser->didFail(*refusal);
            return false;
        }
        return true;
    };
    web_->didStartLoad = [weak](WebView&) {
        if (auto browser = weak.lock()) browser->spinner_->startAnimating();
    };
    web_->didFinishLoad = [weak](WebView&) {
        if (auto browser = weak.lock()) browser->didFinish();
    };
    web_->didFailLoad = [weak](WebView&, const std::string& reason) {
        if (auto browser = weak.lock()) browser->didFail(reason);
    };
    const auto path = WebView::localFilePath(address_);
    if (const auto refusal = refusalOf(address_)) {
        // The first address is checked here as well, because PDF files and files for other
        // applications do not go through the web view's callback.
        web_->setHidden(true);
        requested_ = address_;
        return didFail(*refusal);
    }
    // Without a local path the kind is always Page, so the two branches below can read *path.
    const DocumentKind kind = path ? documentKindOf(*path) : DocumentKind::Page;
    if (kind == DocumentKind::Pdf) return showPdf(*path);
    if (kind == DocumentKind::Elsewhere) return showElsewhere(*path);
    web_->loadRequest(address_);
}

void WebBrowserViewController::showPdf(const std::string& path) {
    web_->setHidden(true);
    pdf_ = View::create<PdfView>();
    // Placed directly above the web view and so below the failure panel, which could not be seen
    // if the PDF view covered it.
    view()->insertSubviewAbove(pdf_, web_.get());
    std::string error;
    if (!pdf_->load(path, &error)) {
        pdf_->setHidden(true);
        requested_ = path;
        didFail(error);
        return;
    }
    const std::string title = pdf_->documentTitle();
    // The fixed title wins, then the document's own title, then the file name.
    if (fixedTitle_.empty()) setTitle(title.empty() ? fileNameOf(path) : title);
    // The PDF view was created after the root was built and has no frame until this call.
    layoutPage();
}

void WebBrowserViewController::showElsewhere(const std::string& path) {
    web_->setHidden(true);
    if (fixedTitle_.empty()) setTitle(fileNameOf(path));
    // Checked before the desktop is asked, so a missing file is reported as a failure and not as a
    // type without an application.
    if (!QFileInfo::exists(QString::fromStdString(path))) {
        requested_ = path;
        didFail("cannot open " + path);
        return;
    }
    if (openElsewhere(path)) {
        showNotice(kOpenedElsewhereHeadline, fileNameOf(path));
    } else {
        showNotice(kNoApplicationHeadline, std::string(kNoApplicationDetail) + "\n" + fileNameOf(path));
    }
}

bool WebBrowserViewController::openElsewhere(const std::string& path) {
    const QString file = QString::fromStdString(path);
    // The file is handed over only if the desktop names an application for it. fromLocalFile()
    // keeps characters such as # in the name, which a parsed address would read as the start of a
    // fragment.
    return desktopOpens(file) && QDesktopServices::openUrl(QUrl::fromLocalFile(file));
}

void WebBrowserViewController::back() {
    auto* nav = navigationController();
    // This leaves the screen whatever links were followed in the page; the web view's own history
    // plays no part.
    if (nav && nav->viewControllers().size() > 1) {
        nav->popViewController(true);
    } else {
        // The root of a presented stack has nothing to pop back to.
        dismissViewController(true);
    }
}

void WebBrowserViewController::didFinish() {
    spinner_->stopAnimating();
    // An earlier failure may still cover the page, so a load that succeeds takes the panel away.
    failure_->setHidden(true);
    if (!fixedTitle_.empty()) return;
    std::string title = web_->documentTitle();
    // A plain text file has no title of its own: its name says what it is.
    if (const auto path = WebView::localFilePath(address_); title.empty() && path) title = fileNameOf(*path);
    setTitle(title);
}

void WebBrowserViewController::didFail(const std::string& reason) {
    std::string detail = reason;
    // The address stands apart, a paragraph of its own: a reason may end in a path too.
    if (!requested_.empty() && reason.find(requested_) == std::string::npos) detail += "\n\n" + requested_;
    showNotice(kFailureHeadline, detail);
}

void WebBrowserViewController::showNotice(const std::string& headline, const std::string& detail) {
    spinner_->stopAnimating();
    failureHeadline_->setText(headline);
    failureDetail_->setText(detail);
    failure_->setHidden(false);
    // The label heights depend on the text just set, so the panel has to be laid out again.
    layoutPage();
}

bool WebBrowserViewController::showsFailure() const {
    // True for every notice, also the one saying that a file was opened in another application.
    // The first test covers calls made before loadView().
    return failure_ && !failure_->isHidden();
}

std::string WebBrowserViewController::failureText() const {
    if (!showsFailure()) return {};
    return failureHeadline_->text() + "\n" + failureDetail_->text();
}

void WebBrowserViewController::layoutPage() {
    // The frames below need the views made in loadView(); pdf_ has its own test because only
    // showPdf() creates it.
    if (!web_) return;
    const Rect b = view()->bounds();
    web_->setFrame(b);
    if (pdf_) pdf_->setFrame(b);
    failure_->setFrame(b);
    // A very narrow view would give a negative width: 30 minus 48 becomes 0 here.
    const double width = std::max(0.0, b.width() - 2 * kFailureSideMargin);
    const double headline = failureHeadline_->sizeThatFits({width, 0}).height;
    failureHeadline_->setFrame(Rect(kFailureSideMargin, kFailureTop, width, headline));
    const double detail = failureDetail_->sizeThatFits({width, 0}).height;
    // The detail starts below the measured headline: a headline 22 high puts it at 96 + 22 + 12 =
    // 130.
    failureDetail_->setFrame(Rect(kFailureSideMargin, kFailureTop + headline + kFailureGap, width, detail));
    const Size spin = spinner_->sizeThatFits({});
    spinner_->setFrame(
        Rect((b.width() - spin.width) / 2, (b.height() - spin.height) / 2, spin.width, spin.height));
}

}  // namespace ui
