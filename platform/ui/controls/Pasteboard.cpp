/*
 * Reads and writes shared text through Qt's clipboard, falling back to a string in memory when no
 * GUI application object exists.
 */
#include "platform/ui/controls/Pasteboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace ui {

namespace {

// The cast gives null without an application or with a console one, where
// QGuiApplication::clipboard() can't be used.
QClipboard* systemClipboard() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard()
                                                                        : nullptr;
}

}  // namespace

Pasteboard& Pasteboard::generalPasteboard() {
    static Pasteboard board;
    return board;
}

std::string Pasteboard::string() const {
    if (QClipboard* clipboard = systemClipboard()) return clipboard->text().toStdString();
    return memory_;
}

void Pasteboard::setString(const std::string& text) {
    memory_ = text;
    if (QClipboard* clipboard = systemClipboard()) clipboard->setText(QString::fromStdString(text));
}

}  // namespace ui
