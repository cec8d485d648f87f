#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/controllers/ViewController.h"

namespace ui {

class ActivityIndicator;
class Label;
class PdfView;
class WebView;

// The in-app browser: a screen made with an address (http(s), a local file path or a file URL)
// whose view is a web view showing it. The navigation bar shows the page's title, or the fixed
// title when one is given, and a back button that pops the screen. While a load runs a busy
// indicator turns; a load that fails leaves a message in the page area rather than a blank page.
// Local documents open only from the app's own Documents folder (an address or a link naming any
// other file fails): pages, text and pictures show in the web view, a PDF in a PDF view, and any
// other kind (a Word or Excel file...) goes to the desktop's own application for its type while
// the screen says so; nothing is ever shown as raw bytes.
class WebBrowserViewController : public ViewController {
  public:
    static constexpr const char* kFailureHeadline = "无法打开网页";
    static constexpr const char* kOpenedElsewhereHeadline = "已用本机的默认程序打开";
    static constexpr const char* kNoApplicationHeadline = "无法打开此文件";
    static constexpr const char* kNoApplicationDetail = "本机没有能打开此类文件的程序";

    // How a local document is shown.
    enum class DocumentKind { Page, Pdf, Elsewhere };
    static DocumentKind documentKindOf(const std::string& path);

    explicit WebBrowserViewController(std::string address, std::string fixedTitle = {});
    ~WebBrowserViewController() override;
    std::string className() const override { return "WebBrowserViewController"; }

    const std::string& address() const { return address_; }
    const std::string& fixedTitle() const { return fixedTitle_; }

    // Null until the view is loaded.
    WebView* webView() const { return web_.get(); }
    // Null unless the screen shows a PDF.
    PdfView* pdfView() const { return pdf_.get(); }
    // Whether the failure message shows, and its lines (headline, then the reason and the
    // address), "" while none shows. A document handed to another program shows its notice
    // the same way.
    bool showsFailure() const;
    std::string failureText() const;

    void loadView() override;
    void viewDidLoad() override;
    // The back button's action: pops this screen off its navigation stack (dismisses it when it
    // is the root of a presented stack).
    virtual void back();

  protected:
    void didCreate() override;
    // Hands a document the screen does not show to the desktop's application for its type;
    // false when nothing takes it.
    virtual bool openElsewhere(const std::string& path);

  private:
    void didFinish();
    void didFail(const std::string& reason);
    void showNotice(const std::string& headline, const std::string& detail);
    void showPdf(const std::string& path);
    void showElsewhere(const std::string& path);
    void layoutPage();

    std::string address_;
    std::string fixedTitle_;
    // The address of the load under way (a tapped link's included), named by a failure.
    std::string requested_;
    std::shared_ptr<WebView> web_;
    std::shared_ptr<PdfView> pdf_;
    std::shared_ptr<ActivityIndicator> spinner_;
    ViewPtr failure_;
    std::shared_ptr<Label> failureHeadline_;
    std::shared_ptr<Label> failureDetail_;
};

}  // namespace ui
