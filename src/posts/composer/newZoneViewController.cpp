/*
 * Reworks the inherited composer into one without a title and sends its text as a class-space
 * post. viewDidLoad lets the base build the controls before it moves or removes them. OK validates
 * through check, builds the publish item and hands it to send; didPublish then announces the post
 * and pops the screen.
 */
#include "src/posts/composer/newZoneViewController.h"

#include "platform/core/NotificationCenter.h"
#include "platform/ui/base/Screen.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/overlays/ProgressHUD.h"
#include "src/common/controllers/ScreenRegistry.h"
#include "src/common/controllers/baseAppDelegate.h"
#include "src/common/help/CreationUIItemHelper.h"
#include "src/common/help/UIViewAdditions.h"

namespace {

using V = UIViewAdditions;

}  // namespace

void newZoneViewController::registerScreen() {
    ScreenRegistry::registerScreen("newZoneViewController", [](const core::Value&) {
        return ui::ViewController::create<newZoneViewController>();
    });
}

void newZoneViewController::viewDidLoad() {
    newSubjectViewController::viewDidLoad();
    setTitle("发动态");
    // The text field takes over the title's top edge, so this is read before the title is
    // destroyed.
    V::setTop(*_textFiled, V::top(*_textSubject));
    _textSubject->removeFromSuperview();
    // From here on _textSubject is null.
    _textSubject.reset();
    V::setTop(*_btnOK, V::bottom(*_addVideo) + 15);
    view()->setNeedsLayout();
}

void newZoneViewController::viewDidLayoutSubviews() {
    newSubjectViewController::viewDidLayoutSubviews();
    V::setTop(*_btnOK, V::bottom(*_addVideo) + _fSpace);
    // The scrollable height is measured from the button, so the button has to be placed first.
    _viewBg->setContentSize({ui::Screen::bounds().width(), V::bottom(*_btnOK) + 15});
}

void newZoneViewController::OK() {
    if (!check()) return;
    // The class that is current when the button is tapped.
    const std::string classID = baseAppDelegate::shared().classID();
    // With no current class there is no "classid" to send, and the tap ends without a message.
    if (isEmptyString(core::Value(classID))) return;
    PostPublisher::Item item{
        "addclassspace",
        core::Value::dictionary({{"content", _textFiled->text()}, {"type", "1"}, {"classid", classID}}), "4",
        "deletespace", "spaceid", "发表失败",
        // The upload runs without the overlay; the button stays off until it ends.
        [] { ui::ProgressHUD::dismiss(); }};
    send(item);
}

void newZoneViewController::didPublish(const std::string&) {
    ui::ProgressHUD::dismiss();
    core::NotificationCenter::defaultCenter().post(kNewZone);
    if (auto* nav = navigationController()) nav->popViewController(true);
}
