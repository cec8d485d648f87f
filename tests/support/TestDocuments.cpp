/*
 * Writes a PDF by painting each text on a page of its own below a filled band.
 */
#include "tests/support/TestDocuments.h"

#include <QFont>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace testsupport {

bool writePdf(const std::string& path, const std::vector<std::string>& pageTexts, const std::string& title) {
    QPdfWriter writer(QString::fromStdString(path));
    writer.setPageSize(QPageSize(QPageSize::A4));
    // At 72 dots per inch one painter unit is one point, the unit of the sizes below.
    writer.setResolution(72);
    if (!title.empty()) writer.setTitle(QString::fromStdString(title));
    QPainter painter;
    if (!painter.begin(&writer)) return false;
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(40);
    painter.setFont(font);
    for (std::size_t i = 0; i < pageTexts.size(); ++i) {
        // begin() has already opened the first page, so an empty list still gives one blank page.
        if (i > 0) writer.newPage();
        painter.fillRect(QRect(40, 40, 515, 120), QColor(35, 195, 241));
        painter.setPen(Qt::black);
        painter.drawText(QRect(40, 200, 515, 200), Qt::AlignLeft | Qt::TextWordWrap,
                         QString::fromStdString(pageTexts[i]));
    }
    return painter.end();
}

}  // namespace testsupport
