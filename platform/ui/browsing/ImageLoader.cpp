#include "platform/ui/browsing/ImageLoader.h"

#include <QUrl>

#include "platform/core/FileUtils.h"
#include "platform/core/Scheduler.h"
#include "platform/net/HttpClient.h"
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

}  // namespace

ImageLoader& ImageLoader::shared() {
    static auto* loader = new ImageLoader(ImageCache::shared());
    return *loader;
}

ImageLoader::ImageLoader(ImageCache& cache) : cache_(cache) {}

ImageLoader::Ticket ImageLoader::load(const std::string& url, Completion completion) {
    Ticket ticket = nextTicket_++;
    auto path = localPath(url);
    if (!isWebUrl(url) && !path) {
        if (completion) completion(nullptr, "not an image address: \"" + url + "\"");
        return ticket;
    }
    if (auto image = cache_.memoryImage(url)) {
        if (completion) completion(image, {});
        return ticket;
    }
    Job& job = jobs_[url];
    job.waiters[ticket] = std::move(completion);
    ticketUrls_[ticket] = url;
    if (!job.started) {
        job.started = true;
        readFromDisk(url, path.has_value());
    }
    return ticket;
}

void ImageLoader::cancel(Ticket ticket) {
    auto it = ticketUrls_.find(ticket);
    if (it == ticketUrls_.end()) return;
    auto job = jobs_.find(it->second);
    if (job != jobs_.end()) job->second.waiters.erase(ticket);
    ticketUrls_.erase(it);
}

void ImageLoader::readFromDisk(const std::string& url, bool isFile) {
    std::string path = isFile ? *localPath(url) : cache_.diskPath(url);
    core::BackgroundQueue::run<ImagePtr>(
        [path] {
            auto bytes = core::files::readAll(path);
            return bytes ? Image::fromData(*bytes) : nullptr;
        },
        [this, url, isFile, path](ImagePtr image) {
            if (image || isFile) return finish(url, image, image ? "" : "cannot read the picture at " + path);
            // A cached file that no longer decodes is fetched again.
            if (core::files::exists(path)) cache_.removeFromDisk(url);
            enqueueDownload(url);
        });
}

void ImageLoader::enqueueDownload(const std::string& url) {
    queue_.push_back(url);
    pump();
}

void ImageLoader::pump() {
    while (running_ < maxDownloads_ && !queue_.empty()) {
        std::string url = queue_.front();
        queue_.pop_front();
        auto job = jobs_.find(url);
        // Everyone who asked has cancelled meanwhile.
        if (job == jobs_.end() || job->second.waiters.empty()) {
            jobs_.erase(url);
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
            finish(url, nullptr, "HTTP status " + std::to_string(status));
            return pump();
        }
        ImageCache* cache = &cache_;
        core::BackgroundQueue::run<ImagePtr>(
            [cache, url, body] {
                auto image = Image::fromData(body);
                if (image) cache->storeOnDisk(url, body);
                return image;
            },
            [this, url](ImagePtr image) { finish(url, image, image ? "" : "the reply is not a picture"); });
        pump();
    };
    auto failed = [this, url](const net::Failure& failure) {
        --running_;
        finish(url, nullptr, failure.description.empty() ? "download failed" : failure.description);
        pump();
    };
    net::HttpClient::shared().get(url, kTimeoutSeconds, done, failed);
}

void ImageLoader::finish(const std::string& url, const ImagePtr& image, const std::string& error) {
    if (image) cache_.storeInMemory(url, image);
    auto it = jobs_.find(url);
    if (it == jobs_.end()) return;
    auto waiters = std::move(it->second.waiters);
    jobs_.erase(it);
    for (const auto& [ticket, completion] : waiters) ticketUrls_.erase(ticket);
    for (const auto& [ticket, completion] : waiters)
        if (completion) completion(image, error);
}

void ImageLoader::bind(View& view, unsigned slot, const std::string& url, ImagePtr placeholder,
                       Completion completion, Apply apply) {
    ViewSlot key{&view, slot};
    if (auto it = viewTickets_.find(key); it != viewTickets_.end()) {
        cancel(it->second);
        viewTickets_.erase(it);
    }
    apply(view, placeholder);
    std::weak_ptr<View> weak = view.weak_from_this();
    auto ticketHolder = std::make_shared<Ticket>(0);
    Ticket ticket = load(url, [this, weak, key, ticketHolder, completion = std::move(completion), apply](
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
    bind(view, 0, url, std::move(placeholder), std::move(completion),
         [](View& v, const ImagePtr& image) { static_cast<ImageView&>(v).setImage(image); });
}

void ImageLoader::setImage(Button& button, const std::string& url, unsigned state, ImagePtr placeholder,
                           Completion completion) {
    bind(button, state, url, std::move(placeholder), std::move(completion),
         [state](View& v, const ImagePtr& image) { static_cast<Button&>(v).setImage(image, state); });
}

void ImageLoader::setBackgroundImage(Button& button, const std::string& url, unsigned state,
                                     ImagePtr placeholder, Completion completion) {
    bind(button, kBackgroundSlot | state, url, std::move(placeholder), std::move(completion),
         [state](View& v, const ImagePtr& image) {
             static_cast<Button&>(v).setBackgroundImage(image, state);
         });
}

}  // namespace ui
