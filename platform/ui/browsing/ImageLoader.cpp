/*
 * Turns a picture's address into an image at the asked-for size and shares the work between
 * requests. load refuses or answers at once, or adds a waiter to a job (one URL at one size),
 * which attach ties to a source (one URL's bytes). A source goes from read to wasRead, by way of
 * pump, download and downloaded on a disk miss, then through decodeWaiting and wereDecoded to
 * finish, which runs the completions. The maps of jobs, sources and tickets have no lock and
 * belong to the main thread; background work gets copies, shared pointers and the cache's disk
 * part. bind adds views and buttons, one live request per slot.
 */
#include "platform/ui/browsing/ImageLoader.h"

#include <QBuffer>
#include <QImageReader>
#include <QUrl>

#include "platform/core/AppHome.h"
#include "platform/core/FileUtils.h"
#include "platform/core/Scheduler.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/base/Screen.h"
#include "platform/ui/browsing/ImageCache.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"

namespace ui {

namespace {

constexpr double kTimeoutSeconds = 30;

bool isWebUrl(const std::string& url) {
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

// A local picture is read whole into memory before it is decoded.
constexpr std::size_t kMaxPictureBytes = net::HttpClient::kGetLimits.maxBytes;

// The local path a file URL or an absolute path names.
std::optional<std::string> localPath(const std::string& url) {
    if (url.rfind("file://", 0) == 0) return QUrl(QString::fromStdString(url)).toLocalFile().toStdString();
    if (!url.empty() && url.front() == '/') return url;
    return std::nullopt;
}

// The memory cache's key: the URL alone for the whole picture.
std::string cacheKey(const std::string& url, const ShownSize& shown) {
    const std::string size = shown.key();
    return size == "full" ? url : url + "\n" + size;
}

// Whether downloaded bytes start like a picture Qt reads (without decoding them).
bool looksLikePicture(const std::string& bytes) {
    // fromRawData does not copy, so the string must outlive the buffer and the reader; here all of
    // them end with the call.
    QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return reader.canRead() && reader.size().isValid();
}

// The cast is unchecked: bind may be given this function only together with an ImageView.
void setImageViewImage(View& view, const ImagePtr& image) {
    static_cast<ImageView&>(view).setImage(image);
}

}  // namespace

// One job's share of a decode: the picture, or nothing (with why).
struct ImageLoader::Decoded {
    // Key and job id together say whom the result is for. If job 5 is cancelled during its decode
    // and the same key is asked for again as job 8, the result marked 5 must not answer job 8.
    std::string key;
    long jobId = 0;
    ImagePtr image;
    bool attempted = false;  // false: nobody wanted it any more, or the bytes are no picture
    bool notPicture = false;
};

// Created on first use and never deleted, so the callbacks that capture a bare this stay valid
// until the process ends.
ImageLoader& ImageLoader::shared() {
    static auto* loader = new ImageLoader(ImageCache::shared());
    return *loader;
}

ImageLoader::ImageLoader(ImageCache& cache) : cache_(cache) {}

ShownSize ImageLoader::shownSizeOf(const View& view, ContentMode mode) {
    Size points = view.bounds().size;
    if (points.width <= 0 || points.height <= 0) {
        points = Screen::bounds().size;
        mode = ContentMode::AspectFit;
    }
    return ShownSize{points, Screen::scale(), mode};
}

ImageLoader::Ticket ImageLoader::load(const std::string& url, Completion completion) {
    return load(url, ShownSize::full(), std::move(completion));
}

ImageLoader::Ticket ImageLoader::load(const std::string& url, const ShownSize& shown, Completion completion) {
    return load(url, shown, std::move(completion), Reach::AppFiles);
}

// The other overloads end here. A ticket is handed out even when the request was already answered
// inside the call; cancelling such a ticket does nothing, as it never entered ticketKeys_.
ImageLoader::Ticket ImageLoader::load(const std::string& url, const ShownSize& shown, Completion completion,
                                      Reach reach) {
    Ticket ticket = nextTicket_++;
    // Refusal comes before the memory lookup because both reaches share one cache: a library
    // picture already in memory is still not given to a request limited to the app's files.
    if (std::string refused = refusal(url, reach); !refused.empty()) {
        if (completion) completion(nullptr, refused);
        return ticket;
    }
    const std::string key = cacheKey(url, shown);
    if (auto image = cache_.memoryImage(key)) {
        // Runs before load returns, so the caller does not have its ticket yet; bind relies on
        // telling this case apart.
        if (completion) completion(image, {});
        return ticket;
    }
    // Two cells asking for one URL at one size share this job and its single decode. A third at
    // another size gets a job of its own but shares the source, and so the download.
    auto [it, isNew] = jobs_.try_emplace(key);
    Job& job = it->second;
    job.waiters[ticket] = std::move(completion);
    ticketKeys_[ticket] = key;
    if (isNew) {
        job.id = nextJob_++;
        job.url = url;
        job.shown = shown;
        // Comes last because attach may start a decode at once, and decodeWaiting reads the job's
        // id and shown size.
        attach(url, key);
    }
    return ticket;
}

std::string ImageLoader::refusal(const std::string& url, Reach reach) {
    if (isWebUrl(url)) return {};
    const auto local = localPath(url);
    if (!local) return "not an image address: \"" + url + "\"";
    if (reach == Reach::AppFiles && !core::AppHome::contains(*local) && !core::Resources::contains(*local))
        return "not a picture of the app's own: " + *local;
    return {};
}

// Works without a job or a ticket and decodes on the calling thread, so the caller waits for the
// file read and the decode. A request under way for the same picture is left as it is.
ImagePtr ImageLoader::pictureAtHand(const std::string& url, const ShownSize& shown) {
    if (!refusal(url, Reach::AppFiles).empty()) return nullptr;
    const std::string key = cacheKey(url, shown);
    if (auto image = cache_.memoryImage(key)) return image;
    const auto local = localPath(url);
    const auto bytes = core::files::readRegularFile(local ? *local : cache_.diskPath(url), kMaxPictureBytes);
    if (!bytes) return nullptr;
    ++*decodes_;
    ImagePtr image = Image::fromData(*bytes, shown);
    if (!image) return nullptr;
    image = image->renamed(url);
    cache_.storeInMemory(key, image);
    return image;
}

void ImageLoader::letGo(const std::string& url, const ShownSize& shown) {
    const std::string key = cacheKey(url, shown);
    // Held here and by the cache alone.
    if (ImagePtr image = cache_.memoryImage(key); image && image.use_count() == 2)
        cache_.removeFromMemory(key);
}

// An unknown or already answered ticket is ignored. The job goes with its last waiter, but its key
// may stay in the source's waiting set until dropCancelled finds that no job has it.
void ImageLoader::cancel(Ticket ticket) {
    auto it = ticketKeys_.find(ticket);
    if (it == ticketKeys_.end()) return;
    auto job = jobs_.find(it->second);
    ticketKeys_.erase(it);
    if (job == jobs_.end()) return;
    job->second.waiters.erase(ticket);
    if (!job->second.waiters.empty()) return;
    // Nobody left: whatever is still on its way for this picture is not decoded.
    job->second.wanted->store(false);
    jobs_.erase(job);
}

// Only the first key for a URL starts a read. While the bytes are being read, downloaded or
// decoded, a further key merely waits, and the step that ends that stage picks it up.
void ImageLoader::attach(const std::string& url, const std::string& key) {
    auto [it, isNew] = sources_.try_emplace(url);
    Source& source = it->second;
    source.waiting.insert(key);
    if (isNew) return read(url);
    if (source.stage == Source::Stage::Ready && !source.decoding) decodeWaiting(url);
}

// A local file, or the disk cache's copy of a web picture.
void ImageLoader::read(const std::string& url) {
    const auto local = localPath(url);
    std::string path = local ? *local : cache_.diskPath(url);
    // The first function runs on the background queue and so captures just the path; the loader's
    // maps are touched by the second alone.
    core::BackgroundQueue::run<std::optional<std::string>>(
        [path] { return core::files::readRegularFile(path, kMaxPictureBytes); },
        [this, url](std::optional<std::string> bytes) { wasRead(url, std::move(bytes)); });
}

// Forgets the keys whose jobs were cancelled; true when somebody still waits.
bool ImageLoader::dropCancelled(Source& source) const {
    std::erase_if(source.waiting, [&](const std::string& key) { return !jobs_.count(key); });
    return !source.waiting.empty();
}

// Bytes found on disk leave fromNetwork false, so decodeWaiting neither checks their start nor
// writes them back. Finding none is an error for a local file, but for a web picture it only means
// a download is needed.
void ImageLoader::wasRead(const std::string& url, std::optional<std::string> bytes) {
    auto found = sources_.find(url);
    if (found == sources_.end()) return;
    Source& source = found->second;
    if (!dropCancelled(source)) {
        sources_.erase(url);
        return;
    }
    if (bytes) {
        source.stage = Source::Stage::Ready;
        source.bytes = std::make_shared<const std::string>(std::move(*bytes));
        return decodeWaiting(url);
    }
    if (auto local = localPath(url))
        return failAll(url, "cannot read the picture at " + *local + " (missing, not a file, or too large)");
    source.stage = Source::Stage::Downloading;
    queue_.push_back(url);
    pump();
}

void ImageLoader::pump() {
    // With a limit of 3, two downloads running and four URLs queued, one is started and three stay
    // queued. Lowering the limit stops nothing already running; new downloads wait until the count
    // falls below it.
    while (running_ < maxDownloads_ && !queue_.empty()) {
        std::string url = queue_.front();
        queue_.pop_front();
        // Everyone who asked has cancelled meanwhile: nothing is sent.
        auto source = sources_.find(url);
        if (source == sources_.end()) continue;
        if (!dropCancelled(source->second)) {
            sources_.erase(source);
            continue;
        }
        ++running_;
        download(url);
    }
}

void ImageLoader::download(const std::string& url) {
    auto done = [this, url](int status, net::ReplyBody body) {
        // The slot is freed before the result is passed on, because that can run completions that
        // ask for more pictures and reach pump themselves. The pump afterwards serves whatever is
        // still queued.
        --running_;
        downloaded(url, status, body.release(),
                   status >= 200 && status < 300 ? "" : "HTTP status " + std::to_string(status));
        pump();
    };
    auto failed = [this, url](const net::Failure& failure) {
        --running_;
        // The text must not be empty: downloaded takes an empty error for success, and would treat
        // the missing body as a picture's bytes.
        downloaded(url, 0, {}, failure.description.empty() ? "download failed" : failure.description);
        pump();
    };
    net::HttpClient::shared().get(url, kTimeoutSeconds, done, failed);
}

// The error text alone decides; the status is not looked at. A 204 with an empty body therefore
// passes here and is turned down later by the picture check.
void ImageLoader::downloaded(const std::string& url, int, std::string body, const std::string& error) {
    if (!error.empty()) return failAll(url, error);
    auto found = sources_.find(url);
    if (found == sources_.end()) return;
    Source& source = found->second;
    source.stage = Source::Stage::Ready;
    source.bytes = std::make_shared<const std::string>(std::move(body));
    source.fromNetwork = true;
    // Even with nobody waiting any more, the bytes are checked and kept for the next ask.
    decodeWaiting(url);
}

// Decodes the bytes at hand for every job waiting for them, off the main thread. Network
// bytes are first checked to start like a picture and kept on disk unless nothing decodes.
void ImageLoader::decodeWaiting(const std::string& url) {
    auto found = sources_.find(url);
    if (found == sources_.end()) return;
    Source& source = found->second;
    dropCancelled(source);
    // True until wereDecoded sets stored, so further sizes decoded from the same bytes skip the
    // check and the disk write.
    const bool mustStore = source.fromNetwork && !source.stored;
    if (source.waiting.empty() && !mustStore) {
        sources_.erase(url);
        return;
    }
    struct Wanted {
        std::string key;
        long id;
        ShownSize shown;
        std::shared_ptr<std::atomic<bool>> wanted;
    };
    std::vector<Wanted> wanted;
    for (const auto& key : source.waiting) {
        // at cannot throw here: dropCancelled has just removed the keys without a job. What the
        // decode needs is copied, since jobs_ may change while it runs.
        const Job& job = jobs_.at(key);
        wanted.push_back({key, job.id, job.shown, job.wanted});
    }
    // Emptied so that keys added during the decode can be told from those it already covers;
    // wereDecoded looks at what has gathered here.
    source.waiting.clear();
    source.decoding = true;
    // The shared pointer keeps the bytes alive even if the source is erased meanwhile. The cache
    // is held by bare pointer and must outlive the task.
    core::BackgroundQueue::run<std::vector<Decoded>>(
        [cache = &cache_, url, bytes = source.bytes, mustStore, wanted, count = decodes_] {
            std::vector<Decoded> results;
            const bool picture = !mustStore || looksLikePicture(*bytes);
            bool anyDecoded = false, anyFailed = false;
            for (const auto& w : wanted) {
                Decoded d{w.key, w.id, nullptr, false, !picture};
                // Read just before each decode: a cancel spares the sizes not yet begun, while one
                // already being decoded runs to its end and is dropped in wereDecoded.
                if (picture && w.wanted->load()) {
                    ++*count;
                    d.attempted = true;
                    d.image = Image::fromData(*bytes, w.shown);
                    // Named by its address, so the automation dump tells which picture shows.
                    if (d.image) d.image = d.image->renamed(url);
                    (d.image ? anyDecoded : anyFailed) = true;
                }
                results.push_back(std::move(d));
            }
            // One good size is enough to keep the file, even if another failed. With every job
            // cancelled nothing was tried, and the check of the first bytes suffices. If all that
            // were tried failed, nothing is written.
            if (mustStore && picture && (anyDecoded || !anyFailed)) cache->storeOnDisk(url, *bytes);
            return results;
        },
        [this, url](std::vector<Decoded> results) { wereDecoded(url, std::move(results)); });
}

void ImageLoader::wereDecoded(const std::string& url, std::vector<Decoded> results) {
    auto found = sources_.find(url);
    if (found == sources_.end()) return;
    Source& source = found->second;
    source.decoding = false;
    source.stored = true;
    bool staleOnDisk = false;
    for (Decoded& d : results) {
        auto job = jobs_.find(d.key);
        // Cancelled meanwhile (perhaps asked for again since, by a job of its own).
        if (job == jobs_.end() || job->second.id != d.jobId) continue;
        if (d.image) {
            // Stored before the completions run, so one that asks for the same picture again can
            // be answered from memory.
            cache_.storeInMemory(d.key, d.image);
            finish(d.key, d.image, {});
        } else if (d.notPicture || (d.attempted && source.fromNetwork)) {
            // Network bytes that fail to decode end here with an error rather than in another
            // download, so a bad picture on the server cannot cause an endless loop.
            finish(d.key, nullptr, "the reply is not a picture");
        } else if (d.attempted) {
            // A file that no longer decodes: a local one is an error, a cached one is fetched again.
            if (auto local = localPath(url)) {
                finish(d.key, nullptr, "cannot read the picture at " + *local);
            } else {
                staleOnDisk = true;
                // The job and its tickets stay as they are: the waiters hear nothing of the bad
                // copy and are answered when the download ends.
                source.waiting.insert(d.key);
            }
        }
    }
    if (staleOnDisk) {
        cache_.removeFromDisk(url);
        source.stage = Source::Stage::Downloading;
        source.bytes.reset();
        queue_.push_back(url);
        return pump();
    }
    if (source.waiting.empty()) {
        sources_.erase(url);
    } else {
        // These sizes were asked for while the decode ran; they are decoded from the bytes already
        // held.
        decodeWaiting(url);
    }
}

void ImageLoader::failAll(const std::string& url, const std::string& error) {
    // Taken out of the map before any completion runs, so one that retries the URL gets a new
    // source and a new read instead of joining the failed one.
    auto source = sources_.extract(url);
    if (source.empty()) return;
    for (const auto& key : source.mapped().waiting) finish(key, nullptr, error);
}

// The job and its tickets are forgotten first and the completions called last, from a local map. A
// completion may thus call load or cancel without disturbing the loop.
void ImageLoader::finish(const std::string& key, const ImagePtr& image, const std::string& error) {
    auto it = jobs_.find(key);
    if (it == jobs_.end()) return;
    auto waiters = std::move(it->second.waiters);
    jobs_.erase(it);
    for (const auto& [ticket, completion] : waiters) ticketKeys_.erase(ticket);
    for (const auto& [ticket, completion] : waiters)
        if (completion) completion(image, error);
}

// Cancels the slot's earlier request before the placeholder goes in, so an older picture cannot
// arrive over a newer one. The view must be owned by a shared_ptr, else the weak pointer is empty
// and a picture that arrives is not applied.
void ImageLoader::bind(View& view, unsigned slot, const std::string& url, const ShownSize& shown,
                       ImagePtr placeholder, Completion completion, Apply apply, Reach reach) {
    ViewSlot key{&view, slot};
    if (auto it = viewTickets_.find(key); it != viewTickets_.end()) {
        cancel(it->second);
        viewTickets_.erase(it);
    }
    apply(view, placeholder);
    std::weak_ptr<View> weak = view.weak_from_this();
    // Holds 0 until load returns, the ticket while the request is under way, and -1 once answered.
    // Real tickets start at 1, so an answer given inside load matches no entry in viewTickets_.
    auto ticketHolder = std::make_shared<Ticket>(0);
    Ticket ticket = load(
        url, shown,
        [this, weak, key, ticketHolder, completion = std::move(completion), apply](const ImagePtr& image,
                                                                                   const std::string& error) {
            Ticket mine = *ticketHolder;
            *ticketHolder = -1;
            auto it = viewTickets_.find(key);
            // The slot may already belong to a newer request, whose entry must stay.
            if (it != viewTickets_.end() && it->second == mine) viewTickets_.erase(it);
            auto view = weak.lock();
            if (!view) return;
            if (image) apply(*view, image);
            if (completion) completion(image, error);
        },
        reach);
    // Still on its way (not answered from memory or refused at once).
    if (*ticketHolder == 0) {
        *ticketHolder = ticket;
        viewTickets_[key] = ticket;
    }
}

void ImageLoader::cancel(const View& view) {
    // Entries sort by view and then by slot, so a view's requests lie side by side starting from
    // slot 0.
    auto it = viewTickets_.lower_bound({&view, 0});
    while (it != viewTickets_.end() && it->first.first == &view) {
        cancel(it->second);
        it = viewTickets_.erase(it);
    }
}

void ImageLoader::setImage(ImageView& view, const std::string& url, ImagePtr placeholder,
                           Completion completion) {
    bind(view, 0, url, shownSizeOf(view, view.contentMode()), std::move(placeholder), std::move(completion),
         setImageViewImage);
}

void ImageLoader::setImageOfLibraryFile(ImageView& view, const std::string& path) {
    // The wider reach lifts only the folder check: a relative path is still refused. With no
    // completion passed, a failure just leaves the view without a picture.
    bind(view, 0, path, shownSizeOf(view, view.contentMode()), nullptr, {}, setImageViewImage,
         Reach::AnyFile);
}

void ImageLoader::setImage(Button& button, const std::string& url, unsigned state, ImagePtr placeholder,
                           Completion completion) {
    bind(button, state, url, shownSizeOf(button, ContentMode::AspectFit), std::move(placeholder),
         std::move(completion),
         [state](View& v, const ImagePtr& image) { static_cast<Button&>(v).setImage(image, state); });
}

void ImageLoader::setBackgroundImage(Button& button, const std::string& url, unsigned state,
                                     ImagePtr placeholder, Completion completion) {
    // The added bit keeps the two pictures of one state apart: state 1 has slot 1 for its image
    // and 65537 for its background. States must stay below 65536 for this to hold.
    bind(button, kBackgroundSlot | state, url, shownSizeOf(button, ContentMode::ScaleToFill),
         std::move(placeholder), std::move(completion), [state](View& v, const ImagePtr& image) {
             static_cast<Button&>(v).setBackgroundImage(image, state);
         });
}

}  // namespace ui
