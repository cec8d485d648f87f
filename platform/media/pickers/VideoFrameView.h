#pragma once

#include <QImage>
#include <functional>
#include <string>

#include "platform/ui/view/View.h"

namespace media {

// Draws the picture of a movie or a camera as it comes, fitted and centred; its owner calls
// setNeedsDisplay when a new one is there.
class VideoFrameView : public ui::View {
  public:
    explicit VideoFrameView(ui::Rect frame) : ui::View(frame) {}
    std::string className() const override { return "VideoFrameView"; }
    // Where the current picture comes from (an empty function: nothing is drawn).
    void setSource(std::function<QImage()> source) { source_ = std::move(source); }
    void drawContent(QPainter& painter) const override;
    // "picture" while there is one to draw.
    std::string automationText() const override;

  private:
    std::function<QImage()> source_;
};

}  // namespace media
