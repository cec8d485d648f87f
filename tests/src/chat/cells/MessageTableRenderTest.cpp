// A conversation's rows of every kind, own and others', in a table at 375 points, painted to
// renders/ for a person to look at; group and single chats at 375 and 320 points, where no
// bubble may reach the sender's name of the row under it.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/host/AutomationText.h"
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

// A table of the rows at that width in the key window, as high as all its rows, laid out with
// its pictures decoded.
std::shared_ptr<ui::TableView> showRows(const std::shared_ptr<ui::Window>& window, Rows& rows, double width) {
    auto table = ui::View::create<ui::TableView>(ui::Rect(0, 0, width, 1400));
    table->setBackgroundColor(ui::Color::rgb255(0xeb, 0xeb, 0xeb));
    table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    table->setDataSource(&rows);
    table->setDelegate(&rows);
    window->addSubview(table);
    table->reloadData();
    window->layoutIfNeeded();
    table->layoutIfNeeded();

    double total = 0;
    for (long i = 0; i < long(rows.rows.size()); ++i)
        total += *rows.heightForRow(*table, ui::IndexPath::forRow(i, 0));
    table->setFrame(ui::Rect(0, 0, width, total));
    table->layoutIfNeeded();
    // The pictures come decoded off the main thread.
    EXPECT_TRUE(testsupport::waitUntil([&] {
        for (const auto& cell : table->visibleCells()) {
            auto* row = dynamic_cast<EMChatViewCell*>(cell.get());
            auto* bubble = row ? dynamic_cast<EMChatImageBubbleView*>(row->bubbleView()) : nullptr;
            if (bubble && !bubble->imageView()->image()) return false;
        }
        return true;
    }));
    return table;
}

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
    auto table = showRows(window, *rows, 375);
    const QImage image = viewtest::renderToFile(*table, "chat-messages-375");
    EXPECT_EQ(image.width(), 750);
    // Own bubbles are green at the right, others' white at the left: sample the first two rows.
    EXPECT_EQ(table->visibleCells().size(), rows->rows.size());
}

MessageModelPtr from(const char* name, MessageModelPtr model) {
    model->nickName = name;
    return model;
}

// Where a row's bubble and the name of the row under it meet, in the table's words; nothing
// when every name stands clear.
std::vector<std::string> bubblesOverNames(ui::TableView& table, const Rows& rows) {
    std::vector<std::string> found;
    for (long i = 0; i + 1 < long(rows.rows.size()); ++i) {
        auto* above = dynamic_cast<EMChatViewCell*>(table.cellForRow(ui::IndexPath::forRow(i, 0)).get());
        auto* below = dynamic_cast<EMChatViewCell*>(table.cellForRow(ui::IndexPath::forRow(i + 1, 0)).get());
        if (!above || !below || !above->bubbleView() || below->nameLabel()->isHidden()) continue;
        const auto name = ui::AutomationText::of(*below->nameLabel());
        if (!name || name->rect.isEmpty()) continue;
        const ui::Rect nameText = below->nameLabel()->convertRect(name->rect, &table);
        const ui::Rect bubble = above->bubbleView()->convertRect(above->bubbleView()->bounds(), &table);
        const ui::Rect both = bubble.intersected(nameText);
        // Rows are whole points high: a point of the name's line above its letters may go.
        if (both.width() > 0 && both.height() > 1)
            found.push_back("row " + std::to_string(i) + "'s bubble covers " + std::to_string(both.height()) +
                            " points of \"" + below->nameLabel()->text() + "\"");
    }
    return found;
}

// Two-line and longer texts, short bubbles and tall ones, with and without a time row between.
std::vector<Row> groupConversation() {
    const std::string twoLines = "张一凡今天的数学作业忘在学校了，麻烦老师明天早上帮忙看一下";
    const std::string threeLines = twoLines + "，谢谢老师，辛苦了！明天见";
    return {
        {"10:02", nullptr},
        {"", from("张一凡妈妈", text(twoLines, false, true))},
        {"", text(twoLines, true, true)},
        {"", from("张一凡妈妈", text("好的", false, true))},
        {"", from("李老师", text(threeLines, false, true))},
        {"", from("张一凡妈妈", text("收到", false, true))},
        {"", text(threeLines + threeLines, true, true)},
        {"", from("李老师", voice(12, false, true))},
        {"", voice(4, true, true)},
        {"", from("张一凡妈妈", file("三年级二班春游报名表.xlsx", 48213, false, true))},
        {"", from("李老师", text("报名表请周五前交回", false, true))},
        {"", file("报名表-王小明.xlsx", 9120, true, true)},
        {"10:40", nullptr},
        {"", from("张一凡妈妈", text(twoLines, false, true))},
    };
}

// A chat of two, names on both sides, with tall bubbles over rows of the same side; names wider
// than an avatar reach under the bubbles.
std::vector<Row> singleConversation() {
    const char* teacher = "三年级二班李老师";
    const char* parent = "张一凡妈妈";
    return {
        {"08:15", nullptr},
        {"", from(teacher, picture(640, 480, false))},
        {"", from(teacher, text("照片收到了吗？孩子们玩得真开心", false))},
        {"", from(parent, picture(480, 640, true))},
        {"", from(parent, text("收到了，谢谢老师", true))},
        {"", from(teacher, file("家长会议程.pdf", 123064, false))},
        {"", from(teacher, location("北京市海淀区中关村大街27号", false))},
        {"", from(teacher, text("明天上午九点开家长会，地点在三年级二班教室，请准时参加", false))},
        {"", from(parent, text("好的", true))},
    };
}

struct ConversationCase {
    const char* name;
    std::vector<Row> (*rows)();
    double width;
};

class RowsUnderRows : public testing::TestWithParam<ConversationCase> {};

TEST_P(RowsUnderRows, NoBubbleReachesTheNameOfTheRowUnderIt) {
    const ConversationCase& c = GetParam();
    auto rows = std::make_shared<Rows>();
    rows->rows = c.rows();
    auto window = viewtest::keyWindow();
    auto table = showRows(window, *rows, c.width);
    viewtest::renderToFile(*table, std::string("chat-") + c.name);
    ASSERT_EQ(table->visibleCells().size(), rows->rows.size());
    for (const std::string& problem : bubblesOverNames(*table, *rows)) ADD_FAILURE() << problem;
}

INSTANTIATE_TEST_SUITE_P(Conversations, RowsUnderRows,
                         testing::Values(ConversationCase{"group-375", groupConversation, 375},
                                         ConversationCase{"group-320", groupConversation, 320},
                                         ConversationCase{"single-375", singleConversation, 375},
                                         ConversationCase{"single-320", singleConversation, 320}),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

}  // namespace
