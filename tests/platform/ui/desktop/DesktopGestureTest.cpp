// The toolkit's gestures under a real mouse in an X window: a scroll view takes only the drags
// along an axis it scrolls, a click on gliding content stops it and presses nothing, the
// pointer shades what a click would act on and shows a hand or an I-beam, and a right-click is
// a long press (on a row that deletes by a swipe, it offers the delete button).
#include <gtest/gtest.h>

#include <QCursor>
#include <QWindow>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/lists/ScrollView.h"
#include "platform/ui/lists/table/TableView.h"
#include "platform/ui/view/LongPressGestureRecognizer.h"
#include "tests/platform/ui/desktop/DesktopFixture.h"
#include "tests/support/EventLoop.h"

namespace {

using desktopTests::DesktopFixture;

// A page taller than the window holding a strip that scrolls only sideways, then a column of
// buttons, a text field and a view that takes long presses.
class PageScreen : public ui::ViewController {
  public:
    void viewDidLoad() override {
        const double w = view()->bounds().width();
        page = ui::View::create<ui::ScrollView>(view()->bounds());
        page->setContentSize({w, 2500});
        page->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
        view()->addSubview(page);
        strip = ui::View::create<ui::ScrollView>(ui::Rect(0, 20, w, 100));
        strip->setContentSize({w * 4, 100});
        strip->setBackgroundColor(ui::Color::rgb255(0xdd, 0xee, 0xff));
        page->addSubview(strip);
        for (int i = 0; i < 40; ++i) {
            auto button = ui::View::create<ui::Button>(ui::Rect(20, 140 + 56.0 * i, w - 40, 48));
            button->setTitle("第" + std::to_string(i + 1) + "行", ui::ControlStateNormal);
            button->setTitleColor(ui::Color::black(), ui::ControlStateNormal);
            button->addTarget(ui::ControlEventTouchUpInside, [this] { ++pressed; });
            page->addSubview(button);
            buttons.push_back(button);
        }
        field = ui::View::create<ui::TextField>(ui::Rect(20, 2420, w - 40, 40));
        page->addSubview(field);
        poster = ui::View::create<ui::View>(ui::Rect(20, 2360, w - 40, 50));
        poster->setBackgroundColor(ui::Color::rgb255(0xff, 0xee, 0xcc));
        poster->setOpensOnClick(true);
        page->addSubview(poster);
    }
    std::shared_ptr<ui::ScrollView> page;
    std::shared_ptr<ui::ScrollView> strip;
    std::vector<std::shared_ptr<ui::Button>> buttons;
    std::shared_ptr<ui::TextField> field;
    // A picture a click opens.
    ui::ViewPtr poster;
    int pressed = 0;
};

// Rows that delete by a sideways swipe.
class RowsScreen : public ui::ViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
  public:
    void viewDidLoad() override {
        table = ui::View::create<ui::TableView>(view()->bounds(), ui::TableViewStyle::Plain);
        table->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
        table->setDataSource(this);
        table->setDelegate(this);
        view()->addSubview(table);
    }
    long numberOfRowsInSection(ui::TableView&, long) override { return static_cast<long>(rows.size()); }
    ui::TableViewCellPtr cellForRow(ui::TableView&, const ui::IndexPath& path) override {
        auto cell = ui::View::create<ui::TableViewCell>(ui::TableViewCellStyle::Default, "row");
        cell->textLabel()->setText(rows[static_cast<std::size_t>(path.row)]);
        return cell;
    }
    bool canEditRow(ui::TableView&, const ui::IndexPath&) override { return true; }
    void commitEditingStyle(ui::TableView& t, ui::TableViewCellEditingStyle,
                            const ui::IndexPath& path) override {
        rows.erase(rows.begin() + path.row);
        t.deleteRows({path}, ui::TableViewRowAnimation::None);
    }
    std::shared_ptr<ui::TableView> table;
    std::vector<std::string> rows{"第一条回复", "第二条回复", "第三条回复"};
};

class DesktopGestureTest : public DesktopFixture {
  protected:
    void SetUp() override {
        screen = ui::ViewController::create<PageScreen>();
        show(screen);
    }
    std::shared_ptr<PageScreen> screen;
};

TEST_F(DesktopGestureTest, AScrollViewTakesOnlyTheDragsAlongAnAxisItScrolls) {
    const ui::Point strip = centre(*screen->strip);
    // Up over the strip, which does not scroll up and down: the page does.
    drag(strip, {strip.x, strip.y - 60});
    EXPECT_TRUE(testsupport::waitUntil([&] { return screen->page->contentOffset().y > 20; }))
        << screen->page->contentOffset().y;
    EXPECT_EQ(screen->strip->contentOffset().x, 0);
    // Sideways over it: the strip.
    screen->page->setContentOffset({0, 0});
    const double pageY = screen->page->contentOffset().y;
    const ui::Point now = centre(*screen->strip);
    drag({now.x + 100, now.y}, {now.x - 100, now.y});
    EXPECT_TRUE(testsupport::waitUntil([&] { return screen->strip->contentOffset().x > 50; }))
        << screen->strip->contentOffset().x;
    EXPECT_EQ(screen->page->contentOffset().y, pageY);
    EXPECT_EQ(screen->pressed, 0);
}

TEST_F(DesktopGestureTest, AClickOnGlidingContentStopsItAndPressesNothing) {
    const ui::Point middle = centre(*screen->view());
    // On a loaded machine the flick's moves can come too far apart to throw the page: flick again.
    bool gliding = false;
    for (int attempt = 0; attempt < 5 && !gliding; ++attempt) {
        screen->page->setContentOffset({0, 0});
        flick({middle.x, middle.y + 150}, {middle.x, middle.y - 150});
        gliding = testsupport::waitUntil([&] { return screen->page->isDecelerating(); }, 10000);
    }
    ASSERT_TRUE(gliding) << "the flick threw the page";
    clickAt(middle);
    ASSERT_TRUE(testsupport::waitUntil([&] { return !screen->page->isDecelerating(); }, 30000))
        << "the click stopped the page where it was";
    EXPECT_EQ(screen->pressed, 0) << "the button under the click was not pressed";

    // At rest, a click on a button presses it; only that one counts. Where the page stopped, the
    // middle may fall between two buttons.
    ui::Point button = centre(*screen->buttons.front());
    for (const auto& b : screen->buttons) {
        const ui::Point c = centre(*b);
        if (std::abs(c.y - middle.y) < std::abs(button.y - middle.y)) button = c;
    }
    clickAt(button);
    EXPECT_TRUE(testsupport::waitUntil([&] { return screen->pressed > 0; }));
    EXPECT_EQ(screen->pressed, 1);
}

TEST_F(DesktopGestureTest, ThePointerShadesWhatAClickActsOnAndShowsAHandOrAnIBeam) {
    ui::Button& button = *screen->buttons[1];
    moveTo(centre(button));
    EXPECT_TRUE(testsupport::waitUntil([&] { return button.isHovered(); }));
    EXPECT_EQ(host->qwindow()->cursor().shape(), Qt::PointingHandCursor);
    // Off the buttons, over the strip: nothing to click.
    moveTo(centre(*screen->strip));
    EXPECT_TRUE(testsupport::waitUntil([&] { return !button.isHovered(); }));
    EXPECT_EQ(host->qwindow()->cursor().shape(), Qt::ArrowCursor);

    screen->page->setContentOffset(screen->page->maximumOffset());
    moveTo(centre(*screen->field));
    EXPECT_TRUE(testsupport::waitUntil([&] { return host->qwindow()->cursor().shape() == Qt::IBeamCursor; }));
    EXPECT_FALSE(screen->field->isHovered()) << "text is not shaded";
    // A picture a click opens.
    moveTo(centre(*screen->poster));
    EXPECT_TRUE(
        testsupport::waitUntil([&] { return host->qwindow()->cursor().shape() == Qt::PointingHandCursor; }));
}

TEST_F(DesktopGestureTest, ARightClickIsALongPressAndPressesNoButton) {
    int began = 0;
    auto press = std::make_shared<ui::LongPressGestureRecognizer>([&](ui::GestureRecognizer& g) {
        if (g.state() == ui::GestureState::Began) ++began;
    });
    screen->buttons[2]->addGestureRecognizer(press);
    clickAt(centre(*screen->buttons[2]), 3);
    EXPECT_TRUE(testsupport::waitUntil([&] { return began == 1; })) << "at once, without holding";
    clickAt(centre(*screen->buttons[3]), 3);
    // A left click after it: only that one presses.
    clickAt(centre(*screen->buttons[4]));
    EXPECT_TRUE(testsupport::waitUntil([&] { return screen->pressed > 0; }));
    EXPECT_EQ(screen->pressed, 1) << "a right-click is no click";
}

class DesktopRowsTest : public DesktopFixture {
  protected:
    void SetUp() override {
        screen = ui::ViewController::create<RowsScreen>();
        show(screen);
    }
    std::shared_ptr<RowsScreen> screen;
};

TEST_F(DesktopRowsTest, ARightClickOnARowThatDeletesByASwipeOffersItsDeleteButton) {
    const ui::IndexPath second{0, 1};
    ui::TableViewCell* cell = screen->table->cellForRow(second).get();
    ASSERT_TRUE(cell);
    clickAt(centre(*cell), 3);
    ASSERT_TRUE(testsupport::waitUntil([&] { return screen->table->deleteConfirmationRow() == second; }));
    ui::Button* remove = cell->deleteConfirmationButton();
    ASSERT_TRUE(remove);
    EXPECT_EQ(remove->currentTitle(), "删除");
    clickAt(centre(*remove));
    EXPECT_TRUE(testsupport::waitUntil([&] { return screen->rows.size() == 2; }));
    EXPECT_EQ(screen->rows, (std::vector<std::string>{"第一条回复", "第三条回复"})) << "that row went";
}

}  // namespace
