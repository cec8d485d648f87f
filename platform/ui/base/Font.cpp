#include "platform/ui/base/Font.h"

#include "platform/ui/base/LineBox.h"

#include <QFont>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace ui {

Font Font::fontWithName(const std::string& name, double size) {
    bool bold = name.find("Bold") != std::string::npos || name.find("Medium") != std::string::npos;
    return Font{name, size, bold};
}

QFont Font::qfont(double pixelSize, bool bold) {
    // Named, not left to the system's fallback, which may pick an outline emoji font.
    QFont f(QStringList{QString::fromLatin1(kFamily), QString::fromLatin1(kEmojiFamily)});
    f.setPixelSize(linebox::pixelSize(pixelSize));
    f.setBold(bold);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

QFont Font::qfont() const {
    return qfont(size, bold);
}

double Font::lineHeight() const {
    return linebox::kHeightEm * linebox::pixelSize(size);
}

}  // namespace ui
