/*
 * Works out three folders at run time, two beside the test binary's folder and one above the app's
 * resources; cleanPath folds the "..", so <build>/tests/../bin becomes <build>/bin.
 */
#include "tests/e2e/E2ePaths.h"

#include <QCoreApplication>
#include <QDir>

#include "platform/core/AppHome.h"

namespace e2e {

namespace {

std::string besideTests(const char* folder) {
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../" + folder).toStdString();
}

}  // namespace

std::string E2ePaths::binDir() {
    return besideTests("bin");
}

std::string E2ePaths::shotsDir() {
    return besideTests("e2e-shots");
}

std::string E2ePaths::sourceDir() {
    return QDir::cleanPath(QString::fromStdString(core::Resources::root()) + "/..").toStdString();
}

}  // namespace e2e
