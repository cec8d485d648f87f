#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/view/View.h"

namespace ui {

class ScrollView;
class WebContentView;

enum class WebViewNavigationType { LinkClicked, FormSubmitted, BackForward, Reload, FormResubmitted, Other };

// Shows a page of HTML (the subset Qt's rich text lays out) in a scroll view. No script runs
// and a page fetches nothing by itself: a page from the network or a string loads no picture
// or style sheet at all, and a local page only files inside its own folder, each within a size
// limit. A page comes from a string (with a base URL for its links), a local file
// (an absolute path, percent-escaped or not, or a file URL) or an http(s) address fetched
// through the shared HTTP client. Every load, including a tap on a link, is first offered to
// shouldStartLoad, which may refuse it; loads finish asynchronously (didFinishLoad, or
// didFailLoad with the reason).
class WebView : public View {
  public:
    WebView();
    explicit WebView(Rect frame);
    ~WebView() override;
    std::string className() const override { return "WebView"; }

    // The largest local file shown as a page.
    static constexpr long long kMaxPageBytes = 8LL << 20;
    // The local file an address names (a file URL, or an absolute path, percent-escaped or
    // not), or nothing for any other address.
    static std::optional<std::string> localFilePath(const std::string& url);

    void loadHTMLString(const std::string& html, const std::string& baseURL = {});
    void loadRequest(const std::string& url);
    bool isLoading() const { return loading_; }
    void stopLoading();
    // The address of the page shown ("about:blank" for a string without base URL).
    const std::string& currentURL() const { return url_; }

    std::function<bool(WebView&, const std::string& url, WebViewNavigationType)> shouldStartLoad;
    std::function<void(WebView&)> didStartLoad;
    std::function<void(WebView&)> didFinishLoad;
    std::function<void(WebView&, const std::string& error)> didFailLoad;

    // The page's height laid out at the view's width, without the body's margins (what
    // "document.body.offsetHeight" answers).
    double contentHeight() const;
    std::string documentTitle() const;
    std::string plainText() const;
    // Answers "document.title" and "document.body.offsetHeight"; anything else is not run and
    // answers "".
    std::string stringByEvaluatingJavaScript(const std::string& script) const;

    ScrollView* scrollView() const { return scroll_.get(); }
    bool scalesPageToFit() const { return scalesPageToFit_; }
    void setScalesPageToFit(bool v) { scalesPageToFit_ = v; }

    // The link under a point of the view, resolved against the page's address.
    std::optional<std::string> linkAt(Point p) const;
    // A tap on the page (the content view's touches come here): follows a link if allowed.
    bool tapAt(Point p);

    void layoutSubviews() override;
    std::string automationText() const override { return plainText(); }

  protected:
    void didCreate() override;

  private:
    friend class WebContentView;
    bool offer(const std::string& url, WebViewNavigationType type);
    void startLoad(const std::string& url);
    void show(const std::string& html, const std::string& url);
    void fail(const std::string& error);
    void finishLater(unsigned generation, std::function<void()> step);
    void relayout();

    struct Page;
    std::unique_ptr<Page> page_;
    std::shared_ptr<ScrollView> scroll_;
    std::shared_ptr<WebContentView> content_;
    std::string url_ = "about:blank";
    bool loading_ = false;
    bool scalesPageToFit_ = false;
    unsigned generation_ = 0;
};

}  // namespace ui
