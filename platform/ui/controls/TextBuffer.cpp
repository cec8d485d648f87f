#include "platform/ui/controls/TextBuffer.h"

#include <QString>
#include <QTextBoundaryFinder>
#include <algorithm>

#include "platform/core/Strings.h"

namespace ui {

namespace {
QString qs(const std::string& s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}
}  // namespace

void TextBuffer::setText(std::string text) {
    text_ = std::move(text);
    length_ = core::utf16Length(text_);
    selection_ = {length_, 0};
    marked_.clear();
}

void TextBuffer::setSelection(TextRange range) {
    std::size_t loc = std::min(range.location, length_);
    selection_ = {loc, std::min(range.length, length_ - loc)};
}

TextRange TextBuffer::rangeForDeleteBackward() const {
    if (selection_.length > 0) return selection_;
    if (selection_.location == 0) return {0, 0};
    QString q = qs(text_);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, q);
    finder.setPosition(static_cast<qsizetype>(selection_.location));
    qsizetype previous = finder.toPreviousBoundary();
    if (previous < 0) previous = 0;
    std::size_t start = static_cast<std::size_t>(previous);
    return {start, selection_.location - start};
}

void TextBuffer::replace(TextRange range, const std::string& replacement) {
    std::size_t loc = std::min(range.location, length_);
    std::size_t len = std::min(range.length, length_ - loc);
    QString q = qs(text_);
    QString with = qs(replacement);
    q.replace(static_cast<qsizetype>(loc), static_cast<qsizetype>(len), with);
    text_ = q.toStdString();
    length_ = static_cast<std::size_t>(q.size());
    selection_ = {loc + static_cast<std::size_t>(with.size()), 0};
}

std::string TextBuffer::displayText() const {
    if (marked_.empty()) return text_;
    QString q = qs(text_);
    q.insert(static_cast<qsizetype>(selection_.location), qs(marked_));
    return q.toStdString();
}

TextRange TextBuffer::markedRange() const {
    if (marked_.empty()) return {NotFound, 0};
    return {selection_.location, core::utf16Length(marked_)};
}

}  // namespace ui
