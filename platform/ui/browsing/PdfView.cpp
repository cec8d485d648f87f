/*
 * Shows a PDF as a column of page views and renders a page only when it is painted. load opens the
 * file through the PDF module and makes one view per page, layoutSubviews places them, and each
 * page's drawContent asks the shared Document for a picture at the pixel size needed. Document
 * holds the open PDF, the page views and the pictures last drawn, so load must clear all three
 * together.
 */
#include "platform/ui/browsing/PdfView.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <list>
#include <vector>

#include "platform/core/LoadableModule.h"
#include "platform/ui/base/Color.h"
#include "platform/ui/browsing/PdfEngine.h"

namespace ui {

namespace {

constexpr std::size_t kKeptPages = 6;
constexpr int kLargestSide = 4096;

}  // namespace

// Made by both constructors, so document_ is never null; its pdf is null before the first load and
// after a failed one.
struct PdfView::Document {
    std::unique_ptr<PdfDocument> pdf;
    std::vector<std::shared_ptr<View>> pages;
    // The pictures drawn, most recent first: page and picture.
    std::list<std::pair<int, QImage>> drawn;

    // The reference lasts only until a later call drops that picture or load clears the list, so
    // it is to be used at once.
    const QImage& picture(int page, QSize pixels) {
        for (auto it = drawn.begin(); it != drawn.end(); ++it) {
            // A null picture measures 0 x 0 and never matches, so a page that failed to render is
            // tried again at the next draw.
            if (it->first == page && it->second.size() == pixels) {
                drawn.splice(drawn.begin(), drawn, it);
                return drawn.front().second;
            }
        }
        // A page keeps one size at a time, so the limit counts different pages.
        drawn.remove_if([page](const auto& entry) { return entry.first == page; });
        drawn.emplace_front(page, pdf->render(page, pixels));
        if (drawn.size() > kKeptPages) drawn.pop_back();
        return drawn.front().second;
    }
};

// One page: white, with the page drawn over it at the pixels it covers.
class PdfPageView : public View {
  public:
    PdfPageView(PdfView* owner, int page) : owner_(owner), page_(page) {}
    std::string className() const override { return "PdfPageView"; }

    void drawContent(QPainter& painter) const override {
        const QRectF area(0, 0, bounds().width(), bounds().height());
        // Every view is asked to draw: a page out of sight is not rendered.
        if (painter.hasClipping() && !painter.clipBoundingRect().intersects(area)) return;
        // Device pixels include the screen's scale and any zoom: 300 x 400 points at scale 2 ask
        // for 600 x 800. Rounding goes outwards, so no edge is cut.
        const QRect pixels = painter.deviceTransform().mapRect(area).toAlignedRect();
        const QPaintDevice* device = painter.device();
        if (device && !QRect(0, 0, device->width(), device->height()).intersects(pixels)) return;
        // Each side is capped by itself: 5000 x 3000 becomes 4096 x 3000, and drawImage stretches
        // the result over the page's area.
        const QSize size = pixels.size().boundedTo(QSize(kLargestSide, kLargestSide));
        if (size.isEmpty()) return;
        const QImage& picture = owner_->document_->picture(page_, size);
        if (!picture.isNull()) painter.drawImage(area, picture);
    }

  private:
    PdfView* owner_;
    int page_;
};

PdfView::PdfView() : document_(std::make_unique<Document>()) {}
PdfView::PdfView(Rect frame) : ScrollView(frame), document_(std::make_unique<Document>()) {}
// Defined here because the unique_ptr needs the complete Document to delete it.
PdfView::~PdfView() = default;

void PdfView::didCreate() {
    ScrollView::didCreate();
    setBackgroundColor(Color::rgb255(238, 238, 238));
    setAlwaysBounceVertical(true);
    setClipsToBounds(true);
}

bool PdfView::load(const std::string& path, std::string* error) {
    for (const auto& page : document_->pages) page->removeFromSuperview();
    document_->pages.clear();
    document_->drawn.clear();
    document_->pdf.reset();
    // No real width is -1, so the new pages are laid out even when the view's width has not
    // changed.
    laidOutWidth_ = -1;
    PdfEngine* engine = core::ModuleOf<PdfEngine>::shared().get();
    if (!engine) {
        if (error) *error = core::ModuleOf<PdfEngine>::shared().error();
        return false;
    }
    document_->pdf = engine->open(path, error);
    if (!document_->pdf) return false;
    for (int i = 0; i < document_->pdf->pageCount(); ++i) {
        auto page = View::create<PdfPageView>(this, i);
        page->setBackgroundColor(Color::whiteColor());
        addSubview(page);
        document_->pages.push_back(page);
    }
    setNeedsLayout();
    // Done at once, so that page frames and content size are right when load returns.
    layoutIfNeeded();
    setContentOffset({0, 0});
    return true;
}

int PdfView::pageCount() const {
    return static_cast<int>(document_->pages.size());
}

std::string PdfView::documentTitle() const {
    return document_->pdf ? document_->pdf->title() : std::string();
}

Rect PdfView::pageFrame(int page) const {
    if (page < 0 || page >= pageCount()) return {};
    return document_->pages[static_cast<std::size_t>(page)]->frame();
}

int PdfView::keptPages() const {
    return static_cast<int>(document_->drawn.size());
}

void PdfView::layoutSubviews() {
    ScrollView::layoutSubviews();
    const double width = bounds().width();
    // Laying out again at the same width would move nothing. Having pages also means that pdf is
    // set, which the loop below needs.
    if (width == laidOutWidth_ || document_->pages.empty()) return;
    laidOutWidth_ = width;
    // At width 376 a page is 360 wide; one of 600 x 800 points becomes 480 tall. The first starts
    // at 8, the next at 496.
    const double pageWidth = std::max(1.0, width - 2 * kMargin);
    double y = kMargin;
    for (std::size_t i = 0; i < document_->pages.size(); ++i) {
        const QSizeF points = document_->pdf->pagePointSize(static_cast<int>(i));
        // A page that reports no width is shown as a square, which avoids a division by zero.
        const double height = points.width() > 0 ? pageWidth * points.height() / points.width() : pageWidth;
        document_->pages[i]->setFrame(Rect(kMargin, y, pageWidth, height));
        y += height + kMargin;
    }
    setContentSize(Size{width, y});
}

std::string PdfView::automationText() const {
    return documentTitle();
}

}  // namespace ui
