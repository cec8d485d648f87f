#include "platform/ui/Font.h"

#include <QFont>
#include <QFontMetricsF>
#include <algorithm>
#include <cmath>

namespace ui {

Font Font::fontWithName(const std::string& name, double size) {
    bool bold = name.find("Bold") != std::string::npos || name.find("Medium") != std::string::npos;
    return Font{name, size, bold};
}

QFont Font::qfont() const {
    QFont f(QString::fromLatin1(kFamily));
    // One point is one pixel of the unscaled painter; QFont takes whole pixels only.
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(size))));
    f.setBold(bold);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

double Font::lineHeight() const {
    QFontMetricsF m(qfont());
    return m.ascent() + m.descent();
}

}  // namespace ui
