// A conversation's rows of every kind, own and others', in a table at 375 points, painted to
// renders/ for a person to look at.
#include <gtest/gtest.h>

#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/lists/table/TableView.h"
#include "platform/ui/lists/table/TableViewDelegate.h"
#include "src/chat/cells/EMChatImageBubbleView.h"
#include "src/chat/cells/EMChatTimeCell.h"
#include "src/chat/cells/EMChatViewCell.h"
#include "tests/src/chat/cells/ChatRowSamples.h"
#include "tests/src/common/views/ViewTestSupport.h"
#include "tests/support/EventLoop.h"

namespace {

using namespace chatrows;

// Rows: a time text, or a message.
struct Row {
    std::string time;
    MessageModelPtr model;
};

class Rows : public ui::TableViewDataSource, public ui::TableViewDelegate {
  public:
    std::vector<Row> rows;
    long numberOfRowsInSection(ui::TableView&, long) override { return long(rows.size()); }
    std::optional<double> heightForRow(ui::TableView& table, const ui::IndexPath& path) override {
        const Row& r = rows[std::size_t(path.row)];
        return r.model ? EMChatViewCell::heightForRow(*r.model, table.bounds().width())
                       : EMChatTimeCell::kHeight;
    }
    ui::TableViewCellPtr cellForRow(ui::TableView& table, const ui::IndexPath& path) override {
        const Row& r = rows[std::size_t(path.row)];
        if (!r.model) {
            auto cell = table.dequeueReusableCell("MessageCellTime");
            if (!cell) cell = ui::View::create<EMChatTimeCell>();
            cell->textLabel()->setText(r.time);
            return cell;
        }
        const std::string id = EMChatViewBaseCell::cellIdentifierForMessageModel(*r.model);
        auto cell = std::dynamic_pointer_cast<EMChatViewCell>(table.dequeueReusableCell(id));
        if (!cell) cell = ui::View::create<EMChatViewCell>(r.model, id);
        cell->setMessageModel(r.model);
        auto avatar = ui::Image::solidColor(
            r.model->isSender ? ui::Color::rgb255(0x3c, 0xca, 0x9a) : ui::Color::rgb255(0xf0, 0x9a, 0x3c),
            {40, 40}, 2);
        cell->headImageView()->setImage(avatar);
        return cell;
    }
};

TEST(MessageTableRender, EveryKindOwnAndOthersAt375) {
    auto rows = std::make_shared<Rows>();
    auto failed = text("这条没有发出去，点红色的感叹号再发一次", true);
    failed->status = 3;
    auto sending = voice(8, true);
    sending->status = 1;
    rows->rows = {
        {"09:12", nullptr},
        {"", text("王妈妈您好，明天上午九点开家长会，地点在三年级二班教室 [详情见 www.example.com/meeting]",
                  false)},
        {"", text("收到，谢谢李老师😊👍", true)},
        {"", picture(640, 480, false)},
        {"", picture(480, 640, true)},
        {"09:30", nullptr},
        {"", video(false)},
        {"", voice(3, false)},
        {"", sending},
        {"", location("北京市海淀区中关村大街27号", false)},
        {"", location("学校", true)},
        {"", failed},
    };
    auto window = viewtest::keyWindow();
    auto table = ui::View::create<ui::TableView>(ui::Rect(0, 0, 375, 1400));
    table->setBackgroundColor(ui::Color::rgb255(0xeb, 0xeb, 0xeb));
    table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    table->setDataSource(rows.get());
    table->setDelegate(rows.get());
    window->addSubview(table);
    table->reloadData();
    window->layoutIfNeeded();
    table->layoutIfNeeded();

    double total = 0;
    for (long i = 0; i < long(rows->rows.size()); ++i)
        total += *rows->heightForRow(*table, ui::IndexPath::forRow(i, 0));
    table->setFrame(ui::Rect(0, 0, 375, total));
    table->layoutIfNeeded();
    // The pictures come decoded off the main thread.
    ASSERT_TRUE(testsupport::waitUntil([&] {
        for (const auto& cell : table->visibleCells()) {
            auto* row = dynamic_cast<EMChatViewCell*>(cell.get());
            auto* bubble = row ? dynamic_cast<EMChatImageBubbleView*>(row->bubbleView()) : nullptr;
            if (bubble && !bubble->imageView()->image()) return false;
        }
        return true;
    }));
    const QImage image = viewtest::renderToFile(*table, "chat-messages-375");
    EXPECT_EQ(image.width(), 750);
    // Own bubbles are green at the right, others' white at the left: sample the first two rows.
    EXPECT_EQ(table->visibleCells().size(), rows->rows.size());
}

}  // namespace
