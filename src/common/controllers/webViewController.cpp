/*
 * Adapts the general browser controller to this app. registerScreen() lets ScreenRegistry build
 * the screen from an address, didCreate() replaces the left bar button, and openElsewhere()
 * chooses who opens a file.
 */
#include "src/common/controllers/webViewController.h"

#include <QUrl>

#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/controls/Button.h"
#include "src/common/controllers/ScreenRegistry.h"
#include "src/common/help/UrlFunctions.h"

void webViewController::registerScreen() {
    ScreenRegistry::registerScreen("webViewController", [](const core::Value& address) {
        return ui::ViewController::create<webViewController>(address.str());
    });
}

void webViewController::didCreate() {
    ui::WebBrowserViewController::didCreate();
    // The same back arrow, in the same place, as on the app's other screens.
    auto button = ui::View::create<ui::Button>(ui::Rect(0, 0, 40, 30));
    button->setImage(ui::Image::named("nav_back"), ui::ControlStateNormal);
    button->setImage(ui::Image::named("button_back_hl"), ui::ControlStateHighlighted);
    button->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
    // The navigation item keeps the button and its action, so a strong reference to the controller
    // here would form a cycle that keeps the screen alive.
    auto weak = weakSelf<webViewController>();
    button->addTarget(ui::ControlEventTouchUpInside, [weak] {
        if (auto self = weak.lock()) self->back();
    });
    auto container = ui::View::create(ui::Rect(0, 0, 40, 40));
    container->addSubview(button);
    navigationItem().setLeftBarButtonItem(ui::BarButtonItem::withCustomView(container));
}

bool webViewController::openElsewhere(const std::string& path) {
    if (!hasURLOpener()) return ui::WebBrowserViewController::openElsewhere(path);
    return openURLString(QUrl::fromLocalFile(QString::fromStdString(path)).toString().toStdString());
}
