#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <string>

namespace testsupport {

// A program run against the X server (xdotool, xclip) while the event loop goes on, so that a
// window of this process takes the events and answers clipboard requests meanwhile; its standard
// output. A program that does not start or end within 30 s fails the test.
std::string runTool(const QString& program, const QStringList& arguments, const QByteArray& input = {});

// xdotool with these arguments; its standard output.
std::string xdotool(const QStringList& arguments);

}  // namespace testsupport
