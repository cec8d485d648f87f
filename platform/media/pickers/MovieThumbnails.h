#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/ui/base/Image.h"

namespace media {

// A movie's first picture for a grid cell, with its length.
struct MovieThumbnail {
    ui::ImagePtr image;    // null when the movie cannot be read
    double duration = -1;  // seconds; negative when unknown
};

// Makes movie thumbnails off the main thread with FFmpeg. The pictures are kept in the image
// cache's memory (the same cache as the grid's photos), the lengths beside them. Main thread.
class MovieThumbnails {
  public:
    using Completion = std::function<void(const MovieThumbnail&)>;
    using Ticket = long;

    static MovieThumbnails& shared();

    // A thumbnail whose long side is at most `longSidePixels`. From memory the completion runs
    // before this returns; otherwise later on the main thread, unless cancelled first.
    Ticket load(const std::string& path, int longSidePixels, Completion completion);
    void cancel(Ticket ticket);

  private:
    Ticket next_ = 1;
    std::map<Ticket, bool> live_;            // tickets still wanted
    std::map<std::string, double> lengths_;  // by cache key
};

}  // namespace media
