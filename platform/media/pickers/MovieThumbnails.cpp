/*
 * Turns a movie file into a still picture and a length, reading it on a background queue and
 * remembering both under one key. A load first looks in memory. On a miss it takes a ticket,
 * queues the read, and a final step on the main thread stores the result and answers if the ticket
 * is still live.
 */
#include "platform/media/pickers/MovieThumbnails.h"

#include "platform/core/Scheduler.h"
#include "platform/media/MovieFile.h"
#include "platform/media/pickers/MovieFrame.h"
#include "platform/ui/browsing/ImageCache.h"

namespace media {

MovieThumbnails& MovieThumbnails::shared() {
    static MovieThumbnails thumbnails;
    return thumbnails;
}

MovieThumbnails::Ticket MovieThumbnails::load(const std::string& path, int longSidePixels,
                                              Completion completion) {
    const std::string key = "movie-frame:" + std::to_string(longSidePixels) + ":" + path;
    auto& cache = ui::ImageCache::shared();
    // Both halves must be present: a known length without its picture in the cache means reading
    // the movie again.
    if (auto known = lengths_.find(key); known != lengths_.end()) {
        if (auto image = cache.memoryImage(key)) {
            if (completion) completion({image, known->second});
            // Tickets count from 1, so 0 tells the caller that nothing is pending.
            return 0;
        }
    }
    const Ticket ticket = next_++;
    live_[ticket] = true;
    core::BackgroundQueue::run<MovieThumbnail>(
        [path, longSidePixels]() -> MovieThumbnail {
            MovieThumbnail t;
            const MovieInfo info = MovieInfo::read(path);
            if (!info.readable) return t;
            t.duration = info.duration;
            t.image = movieFrame(path, 1.0 / 60, longSidePixels);
            return t;
        },
        [this, ticket, key, completion = std::move(completion)](MovieThumbnail t) {
            // A cancelled load still fills the cache, while an unreadable movie stores nothing and
            // is tried again next time.
            if (t.image) {
                ui::ImageCache::shared().storeInMemory(key, t.image);
                lengths_[key] = t.duration;
            }
            const bool wanted = live_.erase(ticket) > 0;
            if (wanted && completion) completion(t);
        });
    return ticket;
}

void MovieThumbnails::cancel(Ticket ticket) {
    live_.erase(ticket);
}

}  // namespace media
