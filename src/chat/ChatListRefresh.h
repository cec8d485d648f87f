#pragma once

#include <memory>

#include "platform/ui/lists/ElasticRefreshView.h"
#include "platform/ui/lists/table/TableView.h"

// The elastic pull-down of the messages tab's lists, grey, put inside the table.
std::shared_ptr<ui::ElasticRefreshView> addChatListRefresh(ui::TableView& table,
                                                           ui::ElasticRefreshDelegate* delegate);
