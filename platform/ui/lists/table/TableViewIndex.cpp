/*
 * Stacks the titles as equal lines, centred in the strip's height, and turns a touch into the
 * index of the line under it. Drawing and hit testing share lineHeight(), so a title is reported
 * where it is painted. Touches go through select(), which calls back only when the index changes
 * within a touch.
 */
#include "platform/ui/lists/table/TableViewIndex.h"

#include <QPainter>
#include <algorithm>

#include "platform/ui/base/Font.h"

namespace ui {

namespace {
constexpr double kLineHeight = 14;
}

TableViewIndex::TableViewIndex(std::function<void(long)> onSelect) : onSelect_(std::move(onSelect)) {
    setBackgroundColor(Color::clear());
}

void TableViewIndex::setTitles(std::vector<std::string> titles) {
    titles_ = std::move(titles);
    setNeedsDisplay();
}

double TableViewIndex::lineHeight() const {
    if (titles_.empty()) return kLineHeight;
    return std::min(kLineHeight, bounds().height() / static_cast<double>(titles_.size()));
}

// Ten titles in a strip 400 high take 14 each and start at 130, so y = 150 gives 20 / 14, index 1.
// Touches above or below the block clamp to the first or last title.
long TableViewIndex::indexAt(double y) const {
    if (titles_.empty()) return -1;
    double h = lineHeight();
    double top = (bounds().height() - h * static_cast<double>(titles_.size())) / 2;
    long i = static_cast<long>((y - top) / h);
    return std::clamp(i, 0L, static_cast<long>(titles_.size()) - 1);
}

void TableViewIndex::select(Point p) {
    long i = indexAt(p.y);
    if (i < 0 || i == last_) return;
    last_ = i;
    if (onSelect_) onSelect_(i);
}

void TableViewIndex::touchesBegan(Point p) {
    // Forgets the previous touch, so that tapping the same title again reports it again.
    last_ = -1;
    select(p);
}

void TableViewIndex::touchesMoved(Point p) {
    select(p);
}

void TableViewIndex::drawContent(QPainter& painter) const {
    double h = lineHeight();
    double top = (bounds().height() - h * static_cast<double>(titles_.size())) / 2;
    painter.save();
    painter.setFont(Font::boldSystemFont(11).qfont());
    painter.setPen(QColor(0, 122, 255));
    for (std::size_t i = 0; i < titles_.size(); ++i) {
        QRectF line(0, top + h * static_cast<double>(i), bounds().width(), h);
        painter.drawText(line, Qt::AlignCenter, QString::fromStdString(titles_[i]));
    }
    painter.restore();
}

}  // namespace ui
