#include "platform/ui/browsing/ImageLoader.h"

#include <QBuffer>
#include <QImageReader>
#include <QUrl>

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
    QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return reader.canRead() && reader.size().isValid();
}

// Decodes unless nobody wants the picture any more.
ImagePtr decodeIfWanted(std::string_view bytes, const ShownSize& shown, const std::atomic<bool>& wanted,
                        std::atomic<long>& count) {
    if (!wanted.load()) return nullptr;
    ++count;
    return Image::fromData(bytes, shown);
}

}  // namespace

struct ImageLoader::Outcome {
    ImagePtr image;
    bool missing = false;  // no bytes to decode (nothing on disk yet), or nobody wanted them
    std::string path;
};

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
    Ticket ticket = nextTicket_++;
    if (!isWebUrl(url) && !localPath(url)) {
        if (completion) completion(nullptr, "not an image address: \"" + url + "\"");
        return ticket;
    }
    const std::string key = cacheKey(url, shown);
    if (auto image = cache_.memoryImage(key)) {
        if (completion) completion(image, {});
        return ticket;
    }
    auto [it, isNew] = jobs_.try_emplace(key);
    Job& job = it->second;
    job.waiters[ticket] = std::move(completion);
    ticketKeys_[ticket] = key;
    if (isNew) {
        job.url = url;
        job.shown = shown;
        decodeFromFile(key, job);
    }
    return ticket;
}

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

// A local file, or the disk cache's copy of a web picture.
void ImageLoader::decodeFromFile(const std::string& key, Job& job) {
    const auto local = localPath(job.url);
    std::string path = local ? *local : cache_.diskPath(job.url);
    core::BackgroundQueue::run<Outcome>(
        [path, shown = job.shown, wanted = job.wanted, count = decodes_] {
            Outcome out;
            out.path = path;
            auto bytes = wanted->load() ? core::files::readAll(path) : std::nullopt;
            if (!bytes) {
                out.missing = true;
                return out;
            }
            out.image = decodeIfWanted(*bytes, shown, *wanted, *count);
            return out;
        },
        [this, key](Outcome outcome) { decoded(key, std::move(outcome)); });
}

void ImageLoader::decoded(const std::string& key, Outcome outcome) {
    auto it = jobs_.find(key);
    if (it == jobs_.end()) return;  // cancelled meanwhile
    Job& job = it->second;
    if (outcome.image) {
        cache_.storeInMemory(key, outcome.image);
        return finish(key, outcome.image, {});
    }
    if (localPath(job.url)) return finish(key, nullptr, "cannot read the picture at " + outcome.path);
    if (job.downloaded) return finish(key, nullptr, "the reply is not a picture");
    // Not on disk yet, or a cached file that no longer decodes: fetch it again.
    if (!outcome.missing) cache_.removeFromDisk(job.url);
    awaitDownload(job.url, key);
}

void ImageLoader::awaitDownload(const std::string& url, const std::string& key) {
    auto& keys = awaiting_[url];
    const bool first = keys.empty();
    keys.insert(key);
    if (!first) return;
    queue_.push_back(url);
    pump();
}

void ImageLoader::pump() {
    while (running_ < maxDownloads_ && !queue_.empty()) {
        std::string url = queue_.front();
        queue_.pop_front();
        // Everyone who asked has cancelled meanwhile: nothing is sent.
        auto& keys = awaiting_[url];
        std::erase_if(keys, [&](const std::string& key) { return !jobs_.count(key); });
        if (keys.empty()) {
            awaiting_.erase(url);
            continue;
        }
        ++running_;
        download(url);
    }
}

void ImageLoader::download(const std::string& url) {
    auto done = [this, url](int status, const std::string& body) {
        --running_;
        if (status < 200 || status >= 300) {
            finishAwaiting(url, "HTTP status " + std::to_string(status));
        } else {
            downloaded(url, std::make_shared<const std::string>(body));
        }
        pump();
    };
    auto failed = [this, url](const net::Failure& failure) {
        --running_;
        finishAwaiting(url, failure.description.empty() ? "download failed" : failure.description);
        pump();
    };
    net::HttpClient::shared().get(url, kTimeoutSeconds, done, failed);
}

// Bytes that look like a picture go to disk even when nobody waits any more (the next ask
// finds them); each size still wanted is decoded from them.
void ImageLoader::downloaded(const std::string& url, std::shared_ptr<const std::string> bytes) {
    auto keys = awaiting_.extract(url);
    struct Wanted {
        std::string key;
        ShownSize shown;
        std::shared_ptr<std::atomic<bool>> wanted;
    };
    std::vector<Wanted> wanted;
    if (!keys.empty()) {
        for (const auto& key : keys.mapped()) {
            auto it = jobs_.find(key);
            if (it == jobs_.end()) continue;
            it->second.downloaded = true;
            wanted.push_back({key, it->second.shown, it->second.wanted});
        }
    }
    using Results = std::vector<std::pair<std::string, ImagePtr>>;
    core::BackgroundQueue::run<Results>(
        [cache = &cache_, url, bytes, wanted, count = decodes_] {
            Results results;
            if (!looksLikePicture(*bytes)) return results;
            bool anyDecoded = false, anyFailed = false;
            for (const auto& w : wanted) {
                if (!w.wanted->load()) continue;
                ImagePtr image = decodeIfWanted(*bytes, w.shown, *w.wanted, *count);
                (image ? anyDecoded : anyFailed) = true;
                results.emplace_back(w.key, std::move(image));
            }
            if (anyDecoded || !anyFailed) cache->storeOnDisk(url, *bytes);
            return results;
        },
        [this, wanted](Results results) {
            for (const auto& w : wanted) {
                auto found = std::find_if(results.begin(), results.end(),
                                          [&](const auto& r) { return r.first == w.key; });
                Outcome outcome;
                if (found != results.end()) outcome.image = found->second;
                decoded(w.key, std::move(outcome));
            }
        });
}

void ImageLoader::finishAwaiting(const std::string& url, const std::string& error) {
    auto keys = awaiting_.extract(url);
    if (keys.empty()) return;
    for (const auto& key : keys.mapped()) finish(key, nullptr, error);
}

void ImageLoader::finish(const std::string& key, const ImagePtr& image, const std::string& error) {
    auto it = jobs_.find(key);
    if (it == jobs_.end()) return;
    auto waiters = std::move(it->second.waiters);
    jobs_.erase(it);
    for (const auto& [ticket, completion] : waiters) ticketKeys_.erase(ticket);
    for (const auto& [ticket, completion] : waiters)
        if (completion) completion(image, error);
}

void ImageLoader::bind(View& view, unsigned slot, const std::string& url, const ShownSize& shown,
                       ImagePtr placeholder, Completion completion, Apply apply) {
    ViewSlot key{&view, slot};
    if (auto it = viewTickets_.find(key); it != viewTickets_.end()) {
        cancel(it->second);
        viewTickets_.erase(it);
    }
    apply(view, placeholder);
    std::weak_ptr<View> weak = view.weak_from_this();
    auto ticketHolder = std::make_shared<Ticket>(0);
    Ticket ticket = load(url, shown,
                         [this, weak, key, ticketHolder, completion = std::move(completion), apply](
                             const ImagePtr& image, const std::string& error) {
                             Ticket mine = *ticketHolder;
                             *ticketHolder = -1;
                             auto it = viewTickets_.find(key);
                             if (it != viewTickets_.end() && it->second == mine) viewTickets_.erase(it);
                             auto view = weak.lock();
                             if (!view) return;
                             if (image) apply(*view, image);
                             if (completion) completion(image, error);
                         });
    // Still on its way (not answered from memory or refused at once).
    if (*ticketHolder == 0) {
        *ticketHolder = ticket;
        viewTickets_[key] = ticket;
    }
}

void ImageLoader::cancel(const View& view) {
    auto it = viewTickets_.lower_bound({&view, 0});
    while (it != viewTickets_.end() && it->first.first == &view) {
        cancel(it->second);
        it = viewTickets_.erase(it);
    }
}

void ImageLoader::setImage(ImageView& view, const std::string& url, ImagePtr placeholder,
                           Completion completion) {
    bind(view, 0, url, shownSizeOf(view, view.contentMode()), std::move(placeholder), std::move(completion),
         [](View& v, const ImagePtr& image) { static_cast<ImageView&>(v).setImage(image); });
}

void ImageLoader::setImage(Button& button, const std::string& url, unsigned state, ImagePtr placeholder,
                           Completion completion) {
    bind(button, state, url, shownSizeOf(button, ContentMode::AspectFit), std::move(placeholder),
         std::move(completion),
         [state](View& v, const ImagePtr& image) { static_cast<Button&>(v).setImage(image, state); });
}

void ImageLoader::setBackgroundImage(Button& button, const std::string& url, unsigned state,
                                     ImagePtr placeholder, Completion completion) {
    bind(button, kBackgroundSlot | state, url, shownSizeOf(button, ContentMode::ScaleToFill),
         std::move(placeholder), std::move(completion), [state](View& v, const ImagePtr& image) {
             static_cast<Button&>(v).setBackgroundImage(image, state);
         });
}

}  // namespace ui
