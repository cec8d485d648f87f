#include "platform/ui/controllers/ScreenTitle.h"

#include <QList>
#include <QString>

#include "platform/ui/controllers/NavigationBar.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/controllers/TabBarItem.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/view/Window.h"

namespace ui {

namespace {

std::string barTitle(NavigationController& nav) {
    NavigationBar& bar = nav.navigationBar();
    if (nav.isNavigationBarHidden() || bar.isHidden()) return {};
    if (auto* label = dynamic_cast<Label*>(bar.titleView()); label && !label->isHidden())
        return label->text();
    NavigationItem* item = bar.topItem();
    return item ? item->title() : std::string();
}

// What a screen would put on a bar: its title label's text, else its title. A screen that draws
// its own bar in the stack's place may keep its title only in that label.
std::string ownTitle(ViewController& vc) {
    if (auto* label = dynamic_cast<Label*>(vc.navigationItem().titleView().get());
        label && !label->text().empty())
        return label->text();
    return vc.title();
}

bool isHan(char32_t c) {
    return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0xF900 && c <= 0xFAFF);
}

// As a parent reads it: "登 录" spaced out for the look is the word 登录.
std::string readable(const std::string& text) {
    const QList<uint> in = QString::fromStdString(text).toUcs4();
    QList<uint> out;
    for (qsizetype i = 0; i < in.size(); ++i) {
        if (QChar::isSpace(in[i]) && !out.isEmpty() && isHan(out.back())) {
            qsizetype next = i;
            while (next < in.size() && QChar::isSpace(in[next])) ++next;
            if (next < in.size() && isHan(in[next])) {
                i = next - 1;
                continue;
            }
        }
        out.push_back(in[i]);
    }
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(out.constData()), out.size()).toStdString();
}

ViewController* outer(ViewController* vc) {
    return vc->parentViewController() ? vc->parentViewController() : vc->presentingViewController();
}

}  // namespace

namespace {

std::string frontTitle(Window& window) {
    ViewController* root = window.rootViewController();
    if (!root) return {};
    ViewController* front = root->frontmostViewController();
    for (ViewController* vc = front; vc; vc = vc->parentViewController()) {
        if (auto* nav = dynamic_cast<NavigationController*>(vc)) {
            if (std::string title = barTitle(*nav); !title.empty()) return title;
        }
    }
    for (ViewController* vc = front; vc; vc = outer(vc)) {
        if (std::string title = ownTitle(*vc); !title.empty()) return title;
        if (!vc->tabBarItem().title().empty()) return vc->tabBarItem().title();
    }
    return {};
}

}  // namespace

std::string shownScreenTitle(Window& window) {
    return readable(frontTitle(window));
}

}  // namespace ui
