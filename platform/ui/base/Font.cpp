#include "platform/ui/base/Font.h"

#include <QFont>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <map>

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
    // As the text layout measures a line, so both agree.
    static std::map<std::pair<int, bool>, double> cache;
    QFont f = qfont();
    auto key = std::make_pair(f.pixelSize(), bold);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    QTextLayout layout(QStringLiteral("中"), f);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(1000);
    layout.endLayout();
    return cache[key] = line.height();
}

}  // namespace ui
