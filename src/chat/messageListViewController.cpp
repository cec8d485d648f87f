#include "src/chat/messageListViewController.h"

#include "platform/ui/base/Font.h"
#include "platform/ui/base/Screen.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/view/Animation.h"
#include "src/chat/contacts/contactListView.h"
#include "src/chat/contacts/gtoupViewController.h"
#include "src/chat/messagelist/messageListView.h"
#include "src/common/help/UIColorCommon.h"
#include "src/common/help/UIItemHelpers.h"
#include "src/common/help/ViewFactories.h"
#include "src/common/views/segmentView.h"

void messageListViewController::viewDidLoad() {
    BasicViewController::viewDidLoad();
    setTitle("消息");
    nIndex_ = 0;
    const double w = ui::Screen::bounds().width();
    const double v = view()->bounds().width();
    // The bar of this tab is the screen's own: a status-bar strip, the title and the group
    // button below it.
    auto bar = createColorView(view().get(), UIColorCommon::colorWithHexString(core::Value(kBarColor)),
                               ui::Rect(0, 0, w, kBarHeight));
    bar->setUserInteractionEnabled(true);
    createLabel(bar.get(), "消息", ui::Color::black(), ui::Font::boldSystemFont(20),
                ui::TextAlignment::Center, ui::Rect(0, 20, w, 44));
    auto weak = weakSelf<messageListViewController>();
    groupButton_ = createButton(
        bar.get(), "icon_group", "",
        [weak](ui::Button& sender) {
            if (auto self = weak.lock()) self->rightBtnClicked(&sender);
        },
        "", ui::Rect(w - 50, 20, 50, 44));
    createLineView(bar.get(), ui::Rect(0, kBarHeight - 0.5, w, 0.5));

    auto header = createColorView(view().get(), C("#eeeeee"), ui::Rect(0, kBarHeight, w, kStripHeight));
    header->setUserInteractionEnabled(true);
    seg_ = ui::View::create<segmentView>(ui::Rect(0, 0, v, kStripHeight));
    header->addSubview(seg_);
    seg_->setDelegate(this);
    // After the delegate: the strip's own first report of page 0 finds the page already 0.
    seg_->setData(core::Value::array({"消息列表", "联系人"}));

    const double pageHeight = tabContentHeight() - kStripHeight;
    viewScroll_ = ui::View::create<ui::ScrollView>(ui::Rect(0, kBarHeight + kStripHeight, v, pageHeight));
    viewScroll_->setPagingEnabled(true);
    // Only the strip changes pages.
    viewScroll_->setScrollEnabled(false);
    viewScroll_->setBackgroundColor(C("#eeeeee"));
    view()->addSubview(viewScroll_);

    auto* navigation = navigationController();
    messageListView_ = ui::View::create<messageListView>(ui::Rect(0, 0, w, pageHeight));
    messageListView_->setNavigationController(navigation);
    viewScroll_->addSubview(messageListView_);
    contactListView_ = ui::View::create<contactListView>(ui::Rect(w, 0, w, pageHeight));
    contactListView_->setNavigationController(navigation);
    viewScroll_->addSubview(contactListView_);
}

void messageListViewController::viewWillAppear(bool animated) {
    BasicViewController::viewWillAppear(animated);
    // A conversation shows the stack's bar; this screen draws its own.
    if (auto* navigation = navigationController()) {
        navigation->setNavigationBarHidden(true);
        messageListView_->setNavigationController(navigation);
        contactListView_->setNavigationController(navigation);
    }
    showCurrentPage();
    viewScroll_->setContentOffset(ui::Point{static_cast<double>(nIndex_) * ui::Screen::bounds().width(), 0});
}

void messageListViewController::viewWillDisappear(bool animated) {
    BasicViewController::viewWillDisappear(animated);
    // What this screen pushes (a conversation, the groups) needs the stack's bar and its way back.
    if (auto* navigation = navigationController()) navigation->setNavigationBarHidden(false);
}

void messageListViewController::showCurrentPage() {
    if (nIndex_ != 0) {
        contactListView_->viewWillShow();
    } else {
        messageListView_->viewWillShow();
    }
}

void messageListViewController::touchedIndex(long index) {
    if (index == nIndex_) return;
    nIndex_ = index;
    auto weak = weakSelf<messageListViewController>();
    ui::animate(0.3, [weak] {
        auto self = weak.lock();
        if (!self) return;
        self->viewScroll_->setContentOffset(
            ui::Point{static_cast<double>(self->nIndex_) * ui::Screen::bounds().width(), 0});
        self->showCurrentPage();
    });
}

void messageListViewController::rightBtnClicked(ui::Button*) {
    auto groups = ui::ViewController::create<gtoupViewController>();
    groups->setHidesBottomBarWhenPushed(true);
    if (auto* navigation = navigationController()) navigation->pushViewController(std::move(groups), true);
}
