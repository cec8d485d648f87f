#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <string>

namespace testsupport {

// A program run against the X server (xdotool, xclip) while the event loop goes on, so that a
// window of this process takes the events and answers clipboard requests meanwhile; its standard
// output. A program that does not start or end within 30 s fails the test.
std::string runTool(const QString& program, const QStringList& arguments, const QByteArray& input = {});

// xdotool with these arguments; its standard output.
std::string xdotool(const QStringList& arguments);

// Where the pointer goes for a point in the caller's own coordinates: the words that follow
// "mousemove" (e.g. "--window ID X Y", or the screen's X Y).
using PointerTarget = std::function<QStringList(double x, double y)>;
// Pressed at (fromX, fromY), moved there in `steps` even steps, each waited for, released.
void xdotoolDrag(const PointerTarget& at, double fromX, double fromY, double toX, double toY, int steps);
// A quick throw: one xdotool run, so that six moves come 15 ms apart and the release right
// after, while the pointer still moves; `then`, more of that run after the release.
void xdotoolFlick(const PointerTarget& at, double fromX, double fromY, double toX, double toY,
                  const QStringList& then = {});

}  // namespace testsupport
