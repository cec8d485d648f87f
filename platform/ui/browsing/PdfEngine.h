#pragma once

// Reading PDF files, done by the PDF module (libparents-pdf.so, Qt's PDF module), which is
// opened by the first PDF shown: the app starts without Qt PDF. PdfView is the way in; this
// interface is its and the module's alone.

#include <QImage>
#include <QSizeF>
#include <memory>
#include <string>

namespace ui {

class PdfDocument {
  public:
    virtual ~PdfDocument() = default;
    virtual int pageCount() const = 0;
    // A page's size in points.
    virtual QSizeF pagePointSize(int page) const = 0;
    // The document's own title, "" when it has none.
    virtual std::string title() const = 0;
    virtual QImage render(int page, QSize pixels) = 0;
};

class PdfEngine {
  public:
    static constexpr const char* kModuleName = "pdf";
    // Raised whenever this interface changes, so a module of another build is refused.
    static constexpr int kInterfaceVersion = 1;
    virtual ~PdfEngine() = default;
    // The document with at least one page; null (and why) when the file is missing or not a
    // PDF that can be read.
    virtual std::unique_ptr<PdfDocument> open(const std::string& path, std::string* error) = 0;
};

}  // namespace ui
