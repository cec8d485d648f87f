/*
 * Creates a grey pull-to-refresh view, gives it its delegate and look, adds it to the given table
 * and returns it, so that the caller can go on working with it.
 */
#include "src/chat/ChatListRefresh.h"

std::shared_ptr<ui::ElasticRefreshView> addChatListRefresh(ui::TableView& table,
                                                           ui::ElasticRefreshDelegate* delegate) {
    auto slime = ui::View::create<ui::ElasticRefreshView>();
    slime->setDelegate(delegate);
    slime->setUpInset(0);
    slime->setMissWhenGoingBack(true);
    slime->setBodyColor(ui::Color::gray());
    slime->setSkinColor(ui::Color::gray());
    slime->setShadowColor(ui::Color::gray());
    slime->setLineWidth(1);
    slime->setShadowBlur(4);
    table.addSubview(slime);
    return slime;
}
