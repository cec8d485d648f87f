/*
 * Holds UTF-8 text but counts positions in UTF-16 units, converting to QString wherever it has to
 * cut or search. text_ and its cached length_ change together, in setText() and replace(), which
 * also put the caret after the new text. selection_ is the ordered form of anchor_ and caret_, so
 * whatever moves one must set all three. Text being composed stays apart in marked_ and is merged
 * in displayText() alone.
 */
#include "platform/ui/controls/TextBuffer.h"

#include <QList>
#include <QString>
#include <QTextBoundaryFinder>
#include <algorithm>

#include "platform/core/Strings.h"

namespace ui {

namespace {

QString qs(const std::string& s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// Where the finder goes from index, or the text's edge when it finds no boundary.
std::size_t step(const std::string& text, std::size_t index, QTextBoundaryFinder::BoundaryType type,
                 bool forward, bool wordStartsOnly) {
    const QString q = qs(text);
    QTextBoundaryFinder finder(type, q);
    finder.setPosition(static_cast<qsizetype>(index));
    while (true) {
        // The finder answers -1 when there is no boundary left in that direction.
        const qsizetype at = forward ? finder.toNextBoundary() : finder.toPreviousBoundary();
        if (at < 0) return forward ? static_cast<std::size_t>(q.size()) : 0;
        // Word boundaries include the ends of words. In "ab cd" from 0 the finder stops at 2
        // first, which starts no word, and then at 3, which is the answer.
        if (!wordStartsOnly || (finder.boundaryReasons() & QTextBoundaryFinder::StartOfItem))
            return static_cast<std::size_t>(at);
    }
}

}  // namespace

void TextBuffer::setText(std::string text) {
    text_ = std::move(text);
    length_ = core::utf16Length(text_);
    selection_ = {length_, 0};
    anchor_ = caret_ = length_;
    marked_.clear();
}

void TextBuffer::setSelection(TextRange range) {
    // The length is clamped to what is left after the start, not by adding the two, so a huge
    // length can't overflow. Unlike select(), this doesn't move ends off the middle of a
    // character.
    std::size_t loc = std::min(range.location, length_);
    selection_ = {loc, std::min(range.length, length_ - loc)};
    anchor_ = selection_.location;
    caret_ = selection_.location + selection_.length;
}

void TextBuffer::select(std::size_t anchor, std::size_t caret) {
    // Never inside a character: an index in the middle of one goes to its start.
    auto snap = [this](std::size_t i) {
        i = std::min(i, length_);
        if (i == 0 || i == length_) return i;
        const QString q = qs(text_);
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, q);
        finder.setPosition(static_cast<qsizetype>(i));
        if (finder.isAtBoundary()) return i;
        return static_cast<std::size_t>(std::max<qsizetype>(finder.toPreviousBoundary(), 0));
    };
    anchor_ = snap(anchor);
    caret_ = snap(caret);
    const std::size_t from = std::min(anchor_, caret_);
    // The caret may lie before the anchor: anchor 5 and caret 2 give the range {2, 3}, while the
    // two ends keep their direction for the next extension.
    selection_ = {from, std::max(anchor_, caret_) - from};
}

TextRange TextBuffer::rangeForDeleteBackward() const {
    if (selection_.length > 0) return selection_;
    if (selection_.location == 0) return {0, 0};
    std::size_t start = previousCharacter(selection_.location);
    return {start, selection_.location - start};
}

TextRange TextBuffer::rangeForDeleteForward() const {
    if (selection_.length > 0) return selection_;
    if (selection_.location >= length_) return {length_, 0};
    return {selection_.location, nextCharacter(selection_.location) - selection_.location};
}

void TextBuffer::replace(TextRange range, const std::string& replacement) {
    // A start past the end becomes an append: {10, 4} in a text of length 5 turns into {5, 0}.
    std::size_t loc = std::min(range.location, length_);
    std::size_t len = std::min(range.length, length_ - loc);
    QString q = qs(text_);
    QString with = qs(replacement);
    q.replace(static_cast<qsizetype>(loc), static_cast<qsizetype>(len), with);
    text_ = q.toStdString();
    // Taken from the QString, whose size is already in UTF-16 units; text_.size() would count
    // UTF-8 bytes.
    length_ = static_cast<std::size_t>(q.size());
    selection_ = {loc + static_cast<std::size_t>(with.size()), 0};
    anchor_ = caret_ = selection_.location;
}

std::string TextBuffer::textInRange(TextRange range) const {
    std::size_t loc = std::min(range.location, length_);
    std::size_t len = std::min(range.length, length_ - loc);
    return qs(text_).mid(static_cast<qsizetype>(loc), static_cast<qsizetype>(len)).toStdString();
}

std::size_t TextBuffer::nextCharacter(std::size_t index) const {
    return step(text_, std::min(index, length_), QTextBoundaryFinder::Grapheme, true, false);
}

std::size_t TextBuffer::previousCharacter(std::size_t index) const {
    return step(text_, std::min(index, length_), QTextBoundaryFinder::Grapheme, false, false);
}

std::size_t TextBuffer::nextWord(std::size_t index) const {
    return step(text_, std::min(index, length_), QTextBoundaryFinder::Word, true, true);
}

std::size_t TextBuffer::previousWord(std::size_t index) const {
    return step(text_, std::min(index, length_), QTextBoundaryFinder::Word, false, true);
}

TextRange TextBuffer::wordAt(std::size_t index) const {
    if (length_ == 0) return {0, 0};
    // At the very end, the word before the caret.
    index = std::min(index, length_ - 1);
    const QString q = qs(text_);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, q);
    finder.setPosition(static_cast<qsizetype>(index));
    qsizetype start = finder.isAtBoundary() ? static_cast<qsizetype>(index) : finder.toPreviousBoundary();
    // toPreviousBoundary() may have moved the finder, so it goes back to the index before looking
    // for the end. In "ab cd", index 4 gives start 3 and end 5, so {3, 2}.
    finder.setPosition(static_cast<qsizetype>(index));
    qsizetype end = finder.toNextBoundary();
    start = std::max<qsizetype>(start, 0);
    if (end < 0) end = q.size();
    return {static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)};
}

std::size_t TextBuffer::codePointsBefore(std::size_t index) const {
    // A surrogate pair is two units but one code point: for "a", an emoji of one pair and "b",
    // index 3 answers 2.
    const QString q = qs(text_).left(static_cast<qsizetype>(std::min(index, length_)));
    return static_cast<std::size_t>(q.toUcs4().size());
}

std::size_t TextBuffer::indexAfterCodePoints(std::size_t count) const {
    const QString q = qs(text_);
    qsizetype i = 0;
    for (std::size_t n = 0; n < count && i < q.size(); ++n)
        i += (q.at(i).isHighSurrogate() && i + 1 < q.size() && q.at(i + 1).isLowSurrogate()) ? 2 : 1;
    return static_cast<std::size_t>(i);
}

std::string TextBuffer::displayText() const {
    if (marked_.empty()) return text_;
    QString q = qs(text_);
    // Goes in at the selection's start, the same place markedRange() reports, so the two must stay
    // in step.
    q.insert(static_cast<qsizetype>(selection_.location), qs(marked_));
    return q.toStdString();
}

TextRange TextBuffer::markedRange() const {
    if (marked_.empty()) return {NotFound, 0};
    return {selection_.location, core::utf16Length(marked_)};
}

}  // namespace ui
