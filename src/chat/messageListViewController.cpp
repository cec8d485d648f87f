#include "src/chat/messageListViewController.h"

#include "platform/ui/base/Font.h"
#include "src/common/help/UIColorCommon.h"
#include "src/common/help/ViewFactories.h"

void messageListViewController::viewDidLoad() {
    BasicViewController::viewDidLoad();
    setTitle("消息");
    // The bar of this tab is the screen's own: a status-bar strip and the title below it.
    const double w = view()->bounds().width();
    createColorView(view().get(), UIColorCommon::colorWithHexString(core::Value("#fafafa")),
                    ui::Rect(0, 0, w, 64));
    createLabel(view().get(), "消息", ui::Color::black(), ui::Font::boldSystemFont(20),
                ui::TextAlignment::Center, ui::Rect(0, 20, w, 44));
    createLineView(view().get(), ui::Rect(0, 63.5, w, 0.5));
}
