// The indexed chooser with Chinese, Latin and digit names, its search results, the captioned
// picture.
#include <gtest/gtest.h>

#include "platform/core/Pinyin.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/SearchBar.h"
#include "platform/ui/lists/table/TableViewIndex.h"
#include "src/chat/chooser/EMChooseViewController.h"
#include "src/chat/chooser/EMNavigationController.h"
#include "src/chat/chooser/EMRemarkImageView.h"
#include "src/chat/chooser/EMSearchDisplayController.h"
#include "src/chat/contacts/BaseTableViewCell.h"
#include "tests/src/common/controllers/ScreenFixture.h"

namespace {

// Builds the smallest record the tests need: a dictionary whose single key "name" is the one
// nameOf() reads back, so whole records can be compared as plain strings.
core::Value person(const std::string& name) {
    return core::Value::dictionary({{"name", name}});
}
std::string nameOf(const core::Value& record) {
    return record["name"].str();
}

// Supplies the class's people and keeps what was chosen.
struct People : EMChooseViewDelegate {
    std::vector<core::Value> records;
    // Empty until the finish callback runs, so a test can tell a chooser that left without
    // reporting from one that reported an empty choice.
    std::optional<std::vector<std::string>> chosen;
    std::optional<std::vector<core::Value>> viewControllerLoadDataSource(EMChooseViewController&) override {
        return records;
    }
    bool viewControllerDidFinishSelectedSources(EMChooseViewController&,
                                                const std::vector<core::Value>& sources) override {
        // Engages the optional with a new list before filling it: a finish with nothing chosen
        // still shows as called, and a second finish replaces the first result instead of adding
        // to it.
        chosen.emplace();
        for (const auto& r : sources) chosen->push_back(nameOf(r));
        return true;
    }
};

class ChooserTest : public ScreenFixture {
  protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        // Deliberately out of order: within Z and within L the later name comes first, so the
        // expected sections hold only if the chooser sorts the records itself and does not keep
        // the order of its source.
        people.records = {person("张一凡妈妈"), person("刘老师"),  person("Amy"),      person("李思琪爸爸"),
                          person("bob"),        person("3班家长"), person("欧阳老师"), person("张三")};
        root = ui::ViewController::create<ui::ViewController>();
        nav = ui::ViewController::create<EMNavigationController>(root);
        window->setRootViewController(nav);
        window->layoutIfNeeded();
    }
    // Releases from the inside out. The search controller was built with a raw pointer to the
    // chooser, so it goes first, then the chooser, its stack and the root, all before the base
    // fixture takes down what they were shown in.
    void TearDown() override {
        search.reset();
        chooser.reset();
        nav.reset();
        root.reset();
        ScreenFixture::TearDown();
    }
    // A chooser of the people by the pinyin of their names, pushed.
    void open(std::function<void(EMChooseViewController&)> configure = {}, bool withDelegate = true) {
        // Stored in the member before anything else because the cell callback below reads the
        // chooser through it. A second open() in one test therefore redirects sections(),
        // sectionOf() and that callback to the new chooser.
        chooser = ui::ViewController::create<EMChooseViewController>();
        if (withDelegate) chooser->setDelegate(&people);
        // The text by which a record is placed in a section. The comparison below only orders
        // records, so without this block they have no section to go to.
        chooser->objectComparisonStringBlock = nameOf;
        // Compares the Latin spelling, not the characters: "li" comes before "liu", which puts 李
        // ahead of 刘 within L whatever their code points are.
        chooser->comparisonObjectSelector = [](const core::Value& a, const core::Value& b) {
            return core::pinyin::latin(nameOf(a)) < core::pinyin::latin(nameOf(b));
        };
        chooser->cellForRowAtIndexPath = [this](ui::TableView& table, const ui::IndexPath& path) {
            auto cell = table.dequeueReusableCell("Cell");
            // Created with the same identifier that is asked for above; with another one the queue
            // would find no match and each request would build a new cell.
            if (!cell) cell = ui::View::create<ui::TableViewCell>(ui::TableViewCellStyle::Subtitle, "Cell");
            // The data source has two levels, section then row, and the section counts the empty
            // letters too. A path must therefore come from sectionOf(), not from a position in the
            // short index.
            cell->textLabel()->setText(nameOf(chooser->dataSource()[path.section][path.row]));
            return cell;
        };
        // Runs after the defaults and before the push, so a test can override any of them, even
        // with null, and the screen loads with the changed settings.
        if (configure) configure(*chooser);
        nav->pushViewController(chooser, false);
        window->layoutIfNeeded();
        // A failed ASSERT returns from open() alone; the test that called it goes on with its next
        // statement.
        ASSERT_TRUE(settle());
    }
    // Gathers the rows by section title. A section without rows adds no entry, so expectations
    // list just the filled ones; a map also forgets the order of the sections, which is why the
    // index titles are checked separately.
    std::map<std::string, std::vector<std::string>> sections() const {
        std::map<std::string, std::vector<std::string>> shown;
        for (std::size_t s = 0; s < chooser->dataSource().size(); ++s)
            for (const auto& r : chooser->dataSource()[s])
                shown[chooser->sectionTitles().at(s)].push_back(nameOf(r));
        return shown;
    }
    // Gives the position among all sections, empty ones included. A title that is not there gives
    // the number of titles, one past the last section, and not -1.
    long sectionOf(const std::string& title) const {
        const auto& titles = chooser->sectionTitles();
        return static_cast<long>(std::find(titles.begin(), titles.end(), title) - titles.begin());
    }

    // Declared before the chooser, which holds a plain pointer to it as its delegate: members are
    // destroyed in reverse order, so the delegate outlives its user.
    People people;
    std::shared_ptr<ui::ViewController> root;
    std::shared_ptr<EMNavigationController> nav;
    std::shared_ptr<EMChooseViewController> chooser;
    std::unique_ptr<EMSearchDisplayController> search;
};

TEST_F(ChooserTest, ChineseNamesGoUnderTheirPinyinLatinUnderTheirLetterDigitsUnderHash) {
    open();
    ui::TableView& table = chooser->tableView();
    // Empty letters keep their place: six of the 27 sections have rows here, the others exist with
    // none.
    EXPECT_EQ(chooser->dataSource().size(), 27u);
    EXPECT_EQ(sections(), (std::map<std::string, std::vector<std::string>>{{"A", {"Amy"}},
                                                                           {"B", {"bob"}},
                                                                           {"L", {"李思琪爸爸", "刘老师"}},
                                                                           {"O", {"欧阳老师"}},
                                                                           {"Z", {"张三", "张一凡妈妈"}},
                                                                           {"#", {"3班家长"}}}));
    // The index leaves out the letters without rows, and "#" comes last although it sorts before
    // the letters as a character.
    EXPECT_EQ(chooser->sectionIndexTitles(table), (std::vector<std::string>{"A", "B", "L", "O", "Z", "#"}));
    // The 2 is the position of "L" in the six-title index, while the answer must be its position
    // among the 27 sections. Returning the index position unchanged would lead to the third
    // section instead.
    EXPECT_EQ(chooser->sectionForSectionIndexTitle(table, "L", 2), sectionOf("L"))
        << "a title leads to its section";
    EXPECT_EQ(*chooser->heightForHeaderInSection(table, sectionOf("L")), 22);
    // An empty section must take no room: with a height of 22 each, the 21 empty ones would add
    // 462 points of blank headers between the names.
    EXPECT_EQ(*chooser->heightForHeaderInSection(table, sectionOf("C")), 0);
    EXPECT_EQ(chooser->viewForHeaderInSection(table, sectionOf("C")), nullptr);
    auto header = chooser->viewForHeaderInSection(table, sectionOf("Z"));
    // Stops the test on a missing header, since the next line dereferences it.
    ASSERT_TRUE(header);
    // The cast is unchecked, so this line relies on the header's first subview being the label.
    EXPECT_EQ(static_cast<ui::Label&>(*header->subviews().at(0)).text(), "Z");
    EXPECT_EQ(*chooser->heightForRow(table, ui::IndexPath::forRow(0, sectionOf("A"))), 50);
    EXPECT_EQ(chooser->sectionForString(""), -1);
    // No record has this exact name, so the section has to come from the text itself: its reading
    // begins with "ou", which leads to O.
    EXPECT_EQ(chooser->sectionForString("欧阳"), sectionOf("O"));
    EXPECT_EQ(chooser->rightButton()->title(), "选择");
    EXPECT_FALSE(table.isEditing());
    render("chooser");
}

// Two choosers in one test: the first shows headers and index titles even for letters without
// rows, the second loses the text that decides a record's section.
TEST_F(ChooserTest, EverySectionShowsWhenAskedAndNoneWithoutTheComparisonText) {
    open([](EMChooseViewController& c) { c.showAllIndex = true; });
    ui::TableView& table = chooser->tableView();
    EXPECT_EQ(chooser->sectionIndexTitles(table).size(), 27u);
    EXPECT_EQ(*chooser->heightForHeaderInSection(table, sectionOf("C")), 22);
    EXPECT_NE(chooser->viewForHeaderInSection(table, sectionOf("C")), nullptr);
    // Takes the first chooser off the stack before open() puts another in the member, so the
    // second one is again pushed straight onto the root.
    nav->popViewController(false);

    // Configuration runs after open() has set nameOf as the text block, so this null is what the
    // chooser loads with.
    open([](EMChooseViewController& c) { c.objectComparisonStringBlock = nullptr; });
    EXPECT_TRUE(sections().empty()) << "records with no text to place them show nowhere";
    EXPECT_TRUE(chooser->sectionIndexTitles(chooser->tableView()).empty());
}

// The right button has two roles here: the first tap starts the choice and the second reports it
// and leaves. Between them the selection follows the order of the taps.
TEST_F(ChooserTest, ChoosingCollectsRowsOnceInOrderAndTheSecondTapFinishes) {
    open();
    ui::TableView& table = chooser->tableView();
    tap(*chooser->rightButton());
    EXPECT_TRUE(table.isEditing());
    EXPECT_TRUE(chooser->rightButton()->isSelected());
    EXPECT_EQ(chooser->rightButton()->currentTitle(), "完成");

    // Row 1, not 0: the comparison puts "zhang san" before "zhang yi", so the longer name is the
    // second row of Z.
    const ui::IndexPath zhang = ui::IndexPath::forRow(1, sectionOf("Z"));
    const ui::IndexPath amy = ui::IndexPath::forRow(0, sectionOf("A"));
    const ui::IndexPath bob = ui::IndexPath::forRow(0, sectionOf("B"));
    // Tapped in the order Z, A, B, which differs from the table's order, so the result shows
    // whether tap order is kept.
    table.tapRow(zhang);
    table.tapRow(amy);
    table.tapRow(bob);
    // Calls the handler directly because another tapRow() would deselect the row, as it does for B
    // on the next line.
    chooser->didSelectRow(table, amy);  // once more: kept once
    table.tapRow(bob);                  // a second tap takes it back
    // Traced: Z, A and B are added, the repeated A changes nothing, the second tap on B removes
    // it, and Z, A remain.
    EXPECT_EQ(chooser->selectedIndexPaths(), (std::vector<ui::IndexPath>{zhang, amy}));

    tap(*chooser->rightButton());
    finishAnimations();
    EXPECT_FALSE(table.isEditing());
    // Must hold before the next line, which dereferences the optional.
    ASSERT_TRUE(people.chosen);
    // The delegate gets the records in tap order; in table order "Amy" would come first.
    EXPECT_EQ(*people.chosen, (std::vector<std::string>{"张一凡妈妈", "Amy"}));
    EXPECT_EQ(nav->topViewController(), root.get()) << "the chooser leaves when the choice is made";
}

// With defaultEditing the table is in the choice as soon as it opens, so a single tap of the
// button finishes; no first tap is needed to begin.
TEST_F(ChooserTest, StartingInTheChoiceTheButtonFinishes) {
    open([](EMChooseViewController& c) { c.defaultEditing = true; });
    EXPECT_TRUE(chooser->tableView().isEditing());
    EXPECT_EQ(chooser->rightButton()->title(), "完成");
    chooser->tableView().tapRow(ui::IndexPath::forRow(0, sectionOf("#")));
    tap(*chooser->rightButton());
    finishAnimations();
    ASSERT_TRUE(people.chosen);
    EXPECT_EQ(*people.chosen, std::vector<std::string>{"3班家长"});
    EXPECT_EQ(nav->topViewController(), root.get());
}

// The tap callback takes the place of collecting the selection, and the height callback takes the
// place of the fixed 50 points.
TEST_F(ChooserTest, ATapCallbackAndHeightsReplaceTheDefaults) {
    std::vector<std::string> tapped;
    open([&](EMChooseViewController& c) {
        c.didSelectRowAtIndexPathCompletion = [&](const core::Value& r) { tapped.push_back(nameOf(r)); };
        // size() counts UTF-8 bytes, not characters: the four Chinese characters under O are 12
        // bytes and give 70, while "bob" is 3 bytes and gives 40.
        c.heightForRowAtIndexPathCompletion = [](const core::Value& r) {
            return nameOf(r).size() > 6 ? 70.0 : 40.0;
        };
    });
    ui::TableView& table = chooser->tableView();
    table.tapRow(ui::IndexPath::forRow(0, sectionOf("O")));
    EXPECT_EQ(tapped, std::vector<std::string>{"欧阳老师"});
    // The tap went to the callback alone and was not added to the selection as well.
    EXPECT_TRUE(chooser->selectedIndexPaths().empty());
    EXPECT_EQ(*chooser->heightForRow(table, ui::IndexPath::forRow(0, sectionOf("O"))), 70);
    EXPECT_EQ(*chooser->heightForRow(table, ui::IndexPath::forRow(0, sectionOf("B"))), 40);
}

// Without a delegate there are no records, and not even the empty letter sections are made: the
// count is 0, not 27. Finishing must still leave the screen with nobody to report to.
TEST_F(ChooserTest, WithoutADelegateTheTableIsEmptyAndFinishingOnlyLeaves) {
    open({}, false);
    EXPECT_TRUE(chooser->dataSource().empty());
    EXPECT_EQ(chooser->tableView().numberOfSections(), 0);
    chooser->doneAction();
    finishAnimations();
    EXPECT_EQ(nav->topViewController(), root.get());
    EXPECT_FALSE(people.chosen);
}

TEST_F(ChooserTest, SearchResultsCoverTheScreenBelowTheBarWhileItIsUsed) {
    open();
    auto bar = ui::View::create<ui::SearchBar>(ui::Rect(0, 0, chooser->view()->bounds().width(), 44));
    bar->setPlaceholder("搜索");
    chooser->view()->addSubview(bar);
    // Moves the table down by the bar's 44 points, so bar and list share the screen without
    // overlapping; the results are later expected at the same offset.
    chooser->tableView().setFrame(
        ui::Rect(0, 44, bar->frame().width(), chooser->view()->bounds().height() - 44));
    search = std::make_unique<EMSearchDisplayController>(bar, chooser.get());
    EXPECT_EQ(search->searchResultsTitle(), "搜索结果");
    std::vector<std::string> asked;
    // Stands for the page's own search: it refills resultsSource for each text it is asked about.
    // Without the clear, matches of earlier texts would stay in the list.
    search->shouldReloadTableForSearchString = [&](const std::string& text) {
        asked.push_back(text);
        search->resultsSource.clear();
        // A match anywhere in the spelling counts, not just at its start, so a name that merely
        // ends in "zhang" is found too.
        for (const auto& r : people.records)
            if (core::pinyin::latin(nameOf(r)).find(text) != std::string::npos)
                search->resultsSource.push_back(r);
        return true;
    };
    std::vector<long> picked;
    search->cellForRowAtIndexPathCompletion = [&](ui::TableView& table, const ui::IndexPath& path) {
        auto cell = table.dequeueReusableCell("ContactListCell");
        if (!cell)
            cell = ui::View::create<BaseTableViewCell>(ui::TableViewCellStyle::Default, "ContactListCell");
        // Rows come from resultsSource, not from the chooser's sections; at() throws if the table
        // asks for a row the last search did not leave.
        cell->textLabel()->setText(nameOf(search->resultsSource.at(static_cast<std::size_t>(path.row))));
        cell->imageView()->setImage(ui::Image::named("default_imageHeader"));
        return cell;
    };
    search->didSelectRowAtIndexPathCompletion = [&](ui::TableView&, const ui::IndexPath& path) {
        picked.push_back(path.row);
    };

    type(bar->textField(), "zhang");
    window->layoutIfNeeded();
    EXPECT_TRUE(search->isActive());
    ui::TableView& results = search->searchResultsTableView();
    EXPECT_EQ(results.superview(), chooser->view().get());
    EXPECT_EQ(results.frame().y(), 44);
    // Just the last text is compared, so the check does not depend on how many times the search
    // was asked while typing.
    EXPECT_EQ(asked.back(), "zhang");
    EXPECT_EQ(results.numberOfRowsInSection(0), 3) << "张一凡妈妈, 3班家长 (jia zhang) and 张三";
    EXPECT_EQ(*search->heightForRow(results, ui::IndexPath::forRow(0, 0)), 50);
    // Editing is refused for the row even though the style reported next is Delete; the two
    // answers are independent.
    EXPECT_FALSE(search->canEditRow(results, ui::IndexPath::forRow(0, 0)));
    EXPECT_EQ(search->editingStyleForRow(results, ui::IndexPath::forRow(0, 0)),
              ui::TableViewCellEditingStyle::Delete);
    // Contact rows want the contacts page's height for their round pictures.
    search->heightForRowAtIndexPathCompletion = [](ui::TableView&, const ui::IndexPath&) { return 62.0; };
    // The height callback was set after the rows were loaded, so the table has to ask again before
    // the picture is drawn and a row is tapped.
    results.reloadData();
    window->layoutIfNeeded();
    render("chooser-search");
    results.tapRow(ui::IndexPath::forRow(1, 0));
    EXPECT_EQ(picked, std::vector<long>{1});

    // Ending the search must take the results off the screen, or they would go on covering the
    // chooser's list.
    search->setActive(false);
    EXPECT_EQ(results.superview(), nullptr);
}

// Activates the search by hand with rows already in place, so neither typing nor any callback has
// a part in it and the controller's own cell is what comes back.
TEST_F(ChooserTest, SearchRowsWithoutCallbacksAreContactRowsOfFiftyPoints) {
    open();
    auto bar = ui::View::create<ui::SearchBar>(ui::Rect(0, 0, 320, 44));
    chooser->view()->addSubview(bar);
    search = std::make_unique<EMSearchDisplayController>(bar, chooser.get());
    // Filled before the activation, so the results table finds its one row when it is first shown.
    search->resultsSource = {person("刘老师")};
    search->setActive(true);
    ui::TableView& results = search->searchResultsTableView();
    EXPECT_EQ(results.numberOfRowsInSection(0), 1);
    auto cell = search->cellForRow(results, ui::IndexPath::forRow(0, 0));
    EXPECT_EQ(cell->className(), "BaseTableViewCell");
    EXPECT_EQ(cell->reuseIdentifier(), "ContactListCell");
}

TEST(EMRemarkImageViewTest, ThePictureRestsOnTheBottomWithTheCaptionOverItsLowerThird) {
    auto view = ui::View::create<EMRemarkImageView>(ui::Rect(0, 0, 60, 60));
    // In a 60-point view the 50-point picture is centred across, 5 + 50 + 5, and touches the
    // bottom: 10 + 50 = 60.
    EXPECT_EQ(view->imageView().frame(), ui::Rect(5, 10, 50, 50));
    // The caption starts at 33.3 and is 16.7 high, together the picture's 50. These are
    // coordinates inside the picture, because the caption is its subview and not the outer view's.
    EXPECT_DOUBLE_EQ(view->remarkLabel().frame().y(), 50.0 * 2 / 3);
    EXPECT_DOUBLE_EQ(view->remarkLabel().frame().height(), 50.0 / 3);
    EXPECT_EQ(view->remarkLabel().superview(), &view->imageView());
    view->setRemark("刘老师");
    EXPECT_EQ(view->remarkLabel().text(), "刘老师");
    auto picture = ui::Image::named("default_imageHeader");
    view->setImage(picture);
    EXPECT_EQ(view->imageView().image(), picture);
}

}  // namespace
