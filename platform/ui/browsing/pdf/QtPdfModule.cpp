// The PDF module: documents read and drawn by Qt's PDF module.
#include <QPdfDocument>

#include "platform/ui/browsing/PdfEngine.h"

namespace ui {

namespace {

// Adapts one QPdfDocument to the engine's interface. The pdf member is public so that Engine::open
// can load the file into it before handing the object out as a plain PdfDocument.
class QtPdf : public PdfDocument {
  public:
    int pageCount() const override { return pdf.pageCount(); }
    QSizeF pagePointSize(int page) const override { return pdf.pagePointSize(page); }
    std::string title() const override {
        return pdf.metaData(QPdfDocument::MetaDataField::Title).toString().toStdString();
    }
    QImage render(int page, QSize pixels) override { return pdf.render(page, pixels); }

    QPdfDocument pdf;
};

class Engine : public PdfEngine {
  public:
    // A file that loads without error but has no pages counts as unreadable, so a returned
    // document has at least one page. The caller may pass a null error.
    std::unique_ptr<PdfDocument> open(const std::string& path, std::string* error) override {
        auto document = std::make_unique<QtPdf>();
        const QPdfDocument::Error status = document->pdf.load(QString::fromStdString(path));
        if (status == QPdfDocument::Error::None && document->pdf.pageCount() > 0) return document;
        if (error)
            *error = status == QPdfDocument::Error::FileNotFound ? "cannot open " + path
                                                                 : "not a readable PDF: " + path;
        return nullptr;
    }
};

}  // namespace

}  // namespace ui

// The result is an untyped pointer, so the version is compared before the engine is handed out.
// The engine is static: the caller must not delete it.
extern "C" __attribute__((visibility("default"))) void* parents_module_entry(int version) {
    static ui::Engine engine;
    return version == ui::PdfEngine::kInterfaceVersion ? &engine : nullptr;
}
