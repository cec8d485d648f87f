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

QFont Font::qfont(double pixelSize, bool bold) {
    // Named, not left to the system's fallback, which may pick an outline emoji font.
    QFont f(QStringList{QString::fromLatin1(kFamily), QString::fromLatin1(kEmojiFamily)});
    // One point is one pixel of the unscaled painter; QFont takes whole pixels only.
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(pixelSize))));
    f.setBold(bold);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

QFont Font::qfont() const {
    return qfont(size, bold);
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
