#include "platform/ui/browsing/WebView.h"

#include <QAbstractTextDocumentLayout>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTextDocument>
#include <QUrl>
#include <cmath>

#include "platform/core/FileUtils.h"
#include "platform/core/Scheduler.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/base/Font.h"
#include "platform/ui/lists/ScrollView.h"

namespace ui {

namespace {

constexpr double kBodyMargin = 8;
constexpr double kTimeoutSeconds = 30;

constexpr qint64 kMaxPictureBytes = 16 << 20;
constexpr qint64 kMaxStyleSheetBytes = 1 << 20;
// A page from the network: as much as a page of text and markup needs.
constexpr net::HttpClient::Limits kPageLimits{30, 4LL << 20};

// At most `limit` bytes of a regular file; nothing when the file is larger, or is a device,
// a folder or missing.
std::optional<QByteArray> readRegularFile(const QString& path, qint64 limit) {
    const auto bytes = core::files::readRegularFile(path.toStdString(), static_cast<std::size_t>(limit));
    return bytes ? std::optional<QByteArray>(QByteArray::fromStdString(*bytes)) : std::nullopt;
}

// Loads a page's pictures and style sheets by the page's origin. A page from the network or
// from a string loads nothing at all: neither local files (a style sheet of /dev/zero, the
// user's photos) nor other addresses. A local document loads only files inside its own folder,
// links followed before the check, each within its size limit.
class PageDocument : public QTextDocument {
  public:
    // The canonical folder of a local page; empty for every other page.
    QString resourceFolder;

    QVariant loadResource(int type, const QUrl& name) override {
        const auto path = allowedPath(name);
        if (type == QTextDocument::ImageResource) {
            const auto bytes = path ? readRegularFile(*path, kMaxPictureBytes) : std::nullopt;
            QImage image;
            if (bytes && image.loadFromData(*bytes)) return image;
            // Qt's image handler reads the file itself when it gets no picture: give it a blank.
            return blankPicture();
        }
        if (type == QTextDocument::StyleSheetResource && path) {
            const auto bytes = readRegularFile(*path, kMaxStyleSheetBytes);
            if (bytes) return QString::fromUtf8(*bytes);
        }
        return {};
    }

  private:
    std::optional<QString> allowedPath(const QUrl& name) const {
        if (resourceFolder.isEmpty()) return std::nullopt;
        const QUrl url = baseUrl().resolved(name);
        if (!url.isLocalFile()) return std::nullopt;
        const QString path = QFileInfo(url.toLocalFile()).canonicalFilePath();
        if (path.isEmpty() || !path.startsWith(resourceFolder + '/')) return std::nullopt;
        return path;
    }

    static QImage blankPicture() {
        QImage blank(1, 1, QImage::Format_ARGB32_Premultiplied);
        blank.fill(Qt::transparent);
        return blank;
    }
};

QString withoutScripts(const std::string& html) {
    static const QRegularExpression scripts(
        QStringLiteral("<script\\b[^>]*>.*?</script\\s*>"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    return QString::fromStdString(html).remove(scripts);
}

bool isWeb(const std::string& url) {
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

// The local file an address names: a file URL, or a path that may be percent-escaped.
std::optional<QString> localFile(const std::string& url) {
    if (url.rfind("file:", 0) == 0) return QUrl(QString::fromStdString(url)).toLocalFile();
    if (url.empty() || url.front() != '/') return std::nullopt;
    QString raw = QString::fromStdString(url);
    if (QFileInfo::exists(raw)) return raw;
    return QUrl::fromPercentEncoding(QByteArray::fromStdString(url));
}

// A local file as a page: HTML as it is, text as preformatted text wrapped at the width, a picture as an
// image that the page loads from the file's folder. Nothing, with the reason, when it cannot be shown.
std::optional<QString> pageForFile(const QString& path, std::string* error) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    static const QStringList pictures{"png", "jpg", "jpeg", "gif", "bmp"};
    static const QStringList text{"txt", "csv", "json", "xml", "log", "md"};
    const bool html = suffix == "html" || suffix == "htm" || suffix == "xhtml";
    const bool picture = pictures.contains(suffix);
    if (!html && !picture && !text.contains(suffix)) {
        *error = "cannot show a file of this kind: " + path.toStdString();
        return std::nullopt;
    }
    // A picture is read by the document, within the limit for pictures.
    const auto bytes =
        picture ? std::optional<QByteArray>(QByteArray()) : readRegularFile(path, WebView::kMaxPageBytes);
    if (!bytes || !QFileInfo(path).isFile()) {
        *error = "cannot open " + path.toStdString() + " (missing, not a file, or too large)";
        return std::nullopt;
    }
    if (picture)
        return "<img src=\"" + QUrl::fromLocalFile(path).toString().toHtmlEscaped() + "\" width=\"100%\">";
    if (html) return withoutScripts(bytes->toStdString());
    // Kept as written, but wrapped at the page's width as a text file reader does.
    return "<pre style=\"white-space: pre-wrap\">" + QString::fromUtf8(*bytes).toHtmlEscaped() + "</pre>";
}

}  // namespace

std::optional<std::string> WebView::localFilePath(const std::string& url) {
    const auto path = localFile(url);
    return path ? std::optional<std::string>(path->toStdString()) : std::nullopt;
}

struct WebView::Page {
    PageDocument document;
    double width = -1;
};

// Draws the page and turns taps into link taps.
class WebContentView : public View {
  public:
    explicit WebContentView(WebView* web) : web_(web) {}
    std::string className() const override { return "WebContentView"; }
    void drawContent(QPainter& painter) const override {
        Rect b = bounds();
        painter.save();
        web_->page_->document.drawContents(&painter, QRectF(b.x(), b.y(), b.width(), b.height()));
        painter.restore();
    }
    void touchesBegan(Point) override {}
    void touchesEnded(Point p) override { web_->tapAt(convertPoint(p, web_)); }

  private:
    WebView* web_;
};

WebView::WebView() : page_(std::make_unique<Page>()) {}
WebView::WebView(Rect frame) : View(frame), page_(std::make_unique<Page>()) {}
WebView::~WebView() = default;

void WebView::didCreate() {
    setBackgroundColor(Color::whiteColor());
    page_->document.setDefaultFont(Font::qfont(16, false));
    page_->document.setDocumentMargin(kBodyMargin);
    scroll_ = View::create<ScrollView>(bounds());
    scroll_->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    addSubview(scroll_);
    content_ = View::create<WebContentView>(this);
    content_->setBackgroundColor(Color::clear());
    scroll_->addSubview(content_);
}

bool WebView::offer(const std::string& url, WebViewNavigationType type) {
    return !shouldStartLoad || shouldStartLoad(*this, url, type);
}

void WebView::loadHTMLString(const std::string& html, const std::string& baseURL) {
    std::string url = baseURL.empty() ? "about:blank" : baseURL;
    if (!offer(url, WebViewNavigationType::Other)) return;
    show(withoutScripts(html).toStdString(), url);
}

void WebView::loadRequest(const std::string& url) {
    if (!offer(url, WebViewNavigationType::Other)) return;
    startLoad(url);
}

void WebView::stopLoading() {
    ++generation_;
    loading_ = false;
}

void WebView::startLoad(const std::string& url) {
    unsigned generation = ++generation_;
    loading_ = true;
    if (didStartLoad) didStartLoad(*this);
    if (url == "about:blank") return show({}, url);
    if (auto path = localFile(url)) {
        std::string error;
        auto page = pageForFile(*path, &error);
        if (!page) return fail(error);
        return show(page->toStdString(), QUrl::fromLocalFile(*path).toString().toStdString());
    }
    if (!isWeb(url)) return fail("cannot load \"" + url + "\"");
    auto weak = weakSelf<WebView>();
    net::HttpClient::shared().get(
        url, kTimeoutSeconds,
        [weak, generation, url](int status, const net::ReplyBody& body) {
            auto web = weak.lock();
            if (!web || web->generation_ != generation) return;
            if (status < 200 || status >= 300) return web->fail("HTTP status " + std::to_string(status));
            web->show(withoutScripts(body.text()).toStdString(), url);
        },
        [weak, generation](const net::Failure& failure) {
            auto web = weak.lock();
            if (web && web->generation_ == generation) web->fail(failure.description);
        });
}

void WebView::show(const std::string& html, const std::string& url) {
    unsigned generation = ++generation_;
    loading_ = true;
    url_ = url;
    auto& doc = page_->document;
    const QUrl base(QString::fromStdString(url));
    // Only a local page has a folder to load from; set before the HTML asks for anything.
    doc.resourceFolder =
        base.isLocalFile() ? QFileInfo(base.adjusted(QUrl::RemoveFilename).toLocalFile()).canonicalFilePath()
                           : QString();
    doc.setBaseUrl(base);
    doc.setHtml(QString::fromStdString(html));
    page_->width = -1;
    relayout();
    scroll_->setContentOffset({0, 0});
    finishLater(generation, [this] {
        loading_ = false;
        if (didFinishLoad) didFinishLoad(*this);
    });
}

void WebView::fail(const std::string& error) {
    unsigned generation = ++generation_;
    finishLater(generation, [this, error] {
        loading_ = false;
        if (didFailLoad) didFailLoad(*this, error);
    });
}

void WebView::finishLater(unsigned generation, std::function<void()> step) {
    auto weak = weakSelf<WebView>();
    core::Scheduler::after(std::chrono::milliseconds(0), [weak, generation, step = std::move(step)] {
        auto self = weak.lock();
        if (self && self->generation_ == generation) step();
    });
}

void WebView::relayout() {
    double width = bounds().width();
    auto& doc = page_->document;
    if (page_->width != width) {
        doc.setTextWidth(width);
        page_->width = width;
    }
    double height = std::ceil(doc.documentLayout()->documentSize().height());
    content_->setFrame(Rect(0, 0, width, height));
    scroll_->setContentSize({width, height});
    content_->setNeedsDisplay();
}

void WebView::layoutSubviews() {
    scroll_->setFrame(bounds());
    if (page_->width != bounds().width()) relayout();
}

double WebView::contentHeight() const {
    auto& doc = page_->document;
    if (page_->width != bounds().width()) doc.setTextWidth(bounds().width());
    page_->width = bounds().width();
    return std::max(0.0, doc.documentLayout()->documentSize().height() - 2 * kBodyMargin);
}

std::string WebView::documentTitle() const {
    return page_->document.metaInformation(QTextDocument::DocumentTitle).trimmed().toStdString();
}

std::string WebView::plainText() const {
    return page_->document.toPlainText().toStdString();
}

std::string WebView::stringByEvaluatingJavaScript(const std::string& script) const {
    QString s = QString::fromStdString(script).trimmed();
    if (s.endsWith(';')) s.chop(1);
    if (s == "document.title") return documentTitle();
    if (s == "document.body.offsetHeight")
        return std::to_string(static_cast<long>(std::lround(contentHeight())));
    return {};
}

std::optional<std::string> WebView::linkAt(Point p) const {
    Point inContent = convertPoint(p, content_.get());
    QString anchor = page_->document.documentLayout()->anchorAt(QPointF(inContent.x, inContent.y));
    if (anchor.isEmpty()) return std::nullopt;
    return page_->document.baseUrl().resolved(QUrl(anchor)).toString().toStdString();
}

bool WebView::tapAt(Point p) {
    auto link = linkAt(p);
    if (!link) return false;
    auto self = sharedSelf();
    if (!offer(*link, WebViewNavigationType::LinkClicked)) return true;
    // A link to a place in this page loads nothing.
    QUrl target(QString::fromStdString(*link));
    if (target.hasFragment() && target.adjusted(QUrl::RemoveFragment) ==
                                    QUrl(QString::fromStdString(url_)).adjusted(QUrl::RemoveFragment))
        return true;
    startLoad(*link);
    return true;
}

}  // namespace ui
