#pragma once

#include <QImage>
#include <string>
#include <vector>

#include "platform/ui/host/AutomationDump.h"
#include "platform/ui/view/Window.h"
#include "tests/e2e/AppDump.h"
#include "tests/e2e/TextFitCheck.h"

namespace viewtest {

// What a parent would call broken in a picture of the window: a blank picture (one colour all
// over), text cut while its box had room, text meeting other text or a control, text outside
// the window. Empty when the picture is sound.
inline std::vector<std::string> pictureProblems(ui::Window& window, const QImage& picture) {
    std::vector<std::string> problems;
    bool blank = !picture.isNull();
    const QRgb first = picture.isNull() ? 0 : picture.pixel(0, 0);
    for (int y = 0; blank && y < picture.height(); y += 4) {
        for (int x = 0; blank && x < picture.width(); x += 4) blank = picture.pixel(x, y) == first;
    }
    if (picture.isNull() || blank) problems.push_back("the picture is blank");
    const e2e::AppDump dump(ui::AutomationDump::tree(window));
    for (std::string& found :
         e2e::TextFitCheck(window.bounds().width(), window.bounds().height()).problems(dump))
        problems.push_back(std::move(found));
    return problems;
}

}  // namespace viewtest
