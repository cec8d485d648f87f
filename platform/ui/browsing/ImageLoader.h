#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/base/Image.h"
#include "platform/ui/base/ShownSize.h"
#include "platform/ui/controls/Control.h"

namespace ui {

class ImageView;
class Button;
class ImageCache;

// Loads pictures by URL, decoded off the main thread straight to the size they are shown at.
// An address (from a reply, a chat peer, the app's own records) is http or https, or a file URL
// or an absolute path inside the app's own folders or its bundled resources; the files of the
// user's photo library, wherever they lie, come through setImageOfLibraryFile. A local picture
// is read only when it is a regular file within the picture size limit.
//
//   // A cell's picture: at the image view's size, content mode and the screen's scale.
//   ImageLoader::shared().setImage(*cell->photo(), url, placeholder);
//   // Any place: 80 x 80 points at scale 2, covering it; the ticket cancels.
//   auto ticket = ImageLoader::shared().load(url, ShownSize{{80, 80}, 2, ContentMode::AspectFill},
//                                            [](const ImagePtr& image, const std::string& error) {...});
//   ImageLoader::shared().cancel(ticket);
//   // The photo viewer, and only the viewer, asks for the whole picture.
//   ImageLoader::shared().load(url, done);
//
// Decoded pictures are kept in memory by URL and shown size (the cache counts their pixel
// bytes); downloaded bytes that are a picture are kept on disk by URL, one download per URL
// however many sizes or views ask, a few downloads at once. A request that is cancelled or
// superseded (a new picture asked for the same view or button slot) before its picture is
// decoded is not decoded at all, and its completion never runs; a view that has gone away
// gets nothing either.
//
// Completions run on the main thread with the image (sourcePixelSize() is the picture's own
// size) or, with a null image, the reason.
class ImageLoader {
  public:
    using Completion = std::function<void(const ImagePtr& image, const std::string& error)>;
    using Ticket = long;

    static ImageLoader& shared();
    explicit ImageLoader(ImageCache& cache);

    // The whole picture (the photo viewer).
    Ticket load(const std::string& url, Completion completion);
    Ticket load(const std::string& url, const ShownSize& shown, Completion completion);
    void cancel(Ticket ticket);

    // A picture a view needs before its next frame (a page coming into sight): from memory, else
    // decoded now from the bytes at hand (the kept download, or a local file these rules
    // allow); null when only a download would bring it, or the address is refused. Main thread.
    ImagePtr pictureAtHand(const std::string& url, const ShownSize& shown);
    // Lets go of the decoded picture kept in memory when nothing else holds it (a view out of
    // sight); its bytes stay on disk for pictureAtHand.
    void letGo(const std::string& url, const ShownSize& shown);

    // Where a view shows a picture: its bounds, content mode and the screen's scale. A view
    // not yet laid out is taken as the screen, fitted.
    static ShownSize shownSizeOf(const View& view, ContentMode mode);

    // The placeholder (or nothing) shows until the picture arrives.
    void setImage(ImageView& view, const std::string& url, ImagePtr placeholder = nullptr,
                  Completion completion = {});
    void setImage(Button& button, const std::string& url, unsigned state = ControlStateNormal,
                  ImagePtr placeholder = nullptr, Completion completion = {});
    void setBackgroundImage(Button& button, const std::string& url, unsigned state = ControlStateNormal,
                            ImagePtr placeholder = nullptr, Completion completion = {});
    // A picture of the user's photo library: a path the user's own choice of folders named,
    // which may lie outside the app's folders.
    void setImageOfLibraryFile(ImageView& view, const std::string& path);
    void cancel(const View& view);

    int maxConcurrentDownloads() const { return maxDownloads_; }
    void setMaxConcurrentDownloads(int n) { maxDownloads_ = n < 1 ? 1 : n; }
    int runningDownloads() const { return running_; }
    std::size_t queuedDownloads() const { return queue_.size(); }
    // Pictures decoded so far (tests: a cancelled request decodes nothing).
    long decodeCount() const { return decodes_->load(); }
    ImageCache& cache() { return cache_; }

  private:
    // One picture at one shown size, and who waits for it.
    struct Job {
        long id = 0;  // tells this job's results from those of an earlier one for the same key
        std::string url;
        ShownSize shown;
        std::map<Ticket, Completion> waiters;
        std::shared_ptr<std::atomic<bool>> wanted = std::make_shared<std::atomic<bool>>(true);
    };
    // One URL's bytes: read from disk, else downloaded, then decoded for every job that waits
    // for them. Jobs that come while the bytes are at hand are decoded from the same bytes.
    struct Source {
        enum class Stage { Reading, Downloading, Ready } stage = Stage::Reading;
        std::set<std::string> waiting;  // keys of the jobs not yet handed to a decode
        std::shared_ptr<const std::string> bytes;
        bool fromNetwork = false;
        bool stored = false;    // network bytes: checked and kept on disk
        bool decoding = false;  // a decode of these bytes is running
    };
    struct Decoded;
    using Apply = std::function<void(View&, const ImagePtr&)>;
    // Which local files a request may read.
    enum class Reach { AppFiles, AnyFile };
    // A view's requests are told apart by what they set: the image, or a button's image or
    // background image for a state.
    using ViewSlot = std::pair<const View*, unsigned>;
    static constexpr unsigned kBackgroundSlot = 1u << 16;

    Ticket load(const std::string& url, const ShownSize& shown, Completion completion, Reach reach);
    // Why the address may not be read (empty when it may).
    static std::string refusal(const std::string& url, Reach reach);
    void bind(View& view, unsigned slot, const std::string& url, const ShownSize& shown, ImagePtr placeholder,
              Completion completion, Apply apply, Reach reach = Reach::AppFiles);
    void attach(const std::string& url, const std::string& key);
    void read(const std::string& url);
    void wasRead(const std::string& url, std::optional<std::string> bytes);
    void pump();
    void download(const std::string& url);
    void downloaded(const std::string& url, int status, std::string body, const std::string& error);
    void decodeWaiting(const std::string& url);
    void wereDecoded(const std::string& url, std::vector<Decoded> results);
    bool dropCancelled(Source& source) const;
    void failAll(const std::string& url, const std::string& error);
    void finish(const std::string& key, const ImagePtr& image, const std::string& error);

    ImageCache& cache_;
    int maxDownloads_ = 3;
    int running_ = 0;
    Ticket nextTicket_ = 1;
    long nextJob_ = 1;
    std::shared_ptr<std::atomic<long>> decodes_ = std::make_shared<std::atomic<long>>(0);
    std::map<std::string, Job> jobs_;        // by cache key
    std::map<std::string, Source> sources_;  // by URL
    std::deque<std::string> queue_;          // URLs to download
    std::map<Ticket, std::string> ticketKeys_;
    std::map<ViewSlot, Ticket> viewTickets_;
};

}  // namespace ui
