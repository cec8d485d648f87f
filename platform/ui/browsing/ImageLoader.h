#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "platform/ui/base/Image.h"
#include "platform/ui/controls/Control.h"

namespace ui {

class ImageView;
class Button;
class ImageCache;

// Loads pictures by URL for image views and buttons: from the memory cache at once, else from
// the disk cache or the network (through the shared HTTP client, at most a few downloads at
// once, one download per URL however many ask), decoding off the main thread. Downloaded
// bytes that decode are kept on disk; bytes that do not are reported as an error and not
// kept. A file URL or an absolute path is read from disk.
//
// Completions run on the main thread with the image (its pixelSize() is the picture's size)
// or, with a null image, the reason. A new request for the same view cancels the earlier one,
// whose completion then never runs; a view that has gone away gets nothing either.
class ImageLoader {
  public:
    using Completion = std::function<void(const ImagePtr& image, const std::string& error)>;
    using Ticket = long;

    static ImageLoader& shared();
    explicit ImageLoader(ImageCache& cache);

    Ticket load(const std::string& url, Completion completion);
    void cancel(Ticket ticket);

    // The placeholder (or nothing) shows until the picture arrives.
    void setImage(ImageView& view, const std::string& url, ImagePtr placeholder = nullptr,
                  Completion completion = {});
    void setImage(Button& button, const std::string& url, unsigned state = ControlStateNormal,
                  ImagePtr placeholder = nullptr, Completion completion = {});
    void setBackgroundImage(Button& button, const std::string& url, unsigned state = ControlStateNormal,
                            ImagePtr placeholder = nullptr, Completion completion = {});
    void cancel(const View& view);

    int maxConcurrentDownloads() const { return maxDownloads_; }
    void setMaxConcurrentDownloads(int n) { maxDownloads_ = n < 1 ? 1 : n; }
    int runningDownloads() const { return running_; }
    std::size_t queuedDownloads() const { return queue_.size(); }
    ImageCache& cache() { return cache_; }

  private:
    struct Job {
        std::map<Ticket, Completion> waiters;
        bool started = false;
    };
    using Apply = std::function<void(View&, const ImagePtr&)>;
    // A view's requests are told apart by what they set: the image, or a button's image or
    // background image for a state.
    using ViewSlot = std::pair<const View*, unsigned>;
    static constexpr unsigned kBackgroundSlot = 1u << 16;

    void bind(View& view, unsigned slot, const std::string& url, ImagePtr placeholder, Completion completion,
              Apply apply);
    void readFromDisk(const std::string& url, bool isFile);
    void enqueueDownload(const std::string& url);
    void pump();
    void download(const std::string& url);
    void finish(const std::string& url, const ImagePtr& image, const std::string& error);

    ImageCache& cache_;
    int maxDownloads_ = 3;
    int running_ = 0;
    Ticket nextTicket_ = 1;
    std::map<std::string, Job> jobs_;
    std::deque<std::string> queue_;
    std::map<Ticket, std::string> ticketUrls_;
    std::map<ViewSlot, Ticket> viewTickets_;
};

}  // namespace ui
