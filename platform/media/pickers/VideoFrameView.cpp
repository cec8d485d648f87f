/*
 * Asks its source for the current image at each drawing and scales it into the bounds, keeping no
 * frame of its own.
 */
#include "platform/media/pickers/VideoFrameView.h"

#include <QPainter>

#include "platform/ui/base/Image.h"

namespace media {

void VideoFrameView::drawContent(QPainter& painter) const {
    if (!source_) return;
    const QImage frame = source_();
    if (frame.isNull()) return;
    // The proportions are kept: a 1920 by 1080 frame in a 320 by 320 view is drawn 320 by 180.
    const ui::Rect to = ui::Image::rectForContentMode(
        ui::ContentMode::AspectFit, {double(frame.width()), double(frame.height())}, bounds());
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(to.x(), to.y(), to.width(), to.height()), frame);
    painter.restore();
}

std::string VideoFrameView::automationText() const {
    return source_ && !source_().isNull() ? "picture" : "";
}

}  // namespace media
