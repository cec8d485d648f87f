#pragma once

#include <memory>
#include <string>

#include "platform/ui/lists/ScrollView.h"

namespace ui {

// The pages of a PDF file one under another at the view's width, on a grey ground, drawn by
// Qt's PDF module (in the PDF module, opened by the first load) at the resolution they are
// shown at. A page is drawn when it comes into view
// and only the few last drawn are kept, so a long document costs what a screenful does.
class PdfView : public ScrollView {
  public:
    static constexpr double kMargin = 8;

    PdfView();
    explicit PdfView(Rect frame);
    ~PdfView() override;
    std::string className() const override { return "PdfView"; }

    // Shows the file; false (with the reason) when it is not a PDF that can be read.
    bool load(const std::string& path, std::string* error = nullptr);
    int pageCount() const;
    // The document's own title, "" when it has none.
    std::string documentTitle() const;
    // Where a page lies in the content.
    Rect pageFrame(int page) const;
    // Pages drawn and kept now.
    int keptPages() const;

    void layoutSubviews() override;
    std::string automationText() const override;

  protected:
    void didCreate() override;

  private:
    friend class PdfPageView;
    struct Document;
    std::unique_ptr<Document> document_;
    double laidOutWidth_ = -1;
};

}  // namespace ui
