#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/controls/Label.h"
#include "src/posts/composer/PRO_selectAreaTableViewCell.h"
#include "src/posts/composer/newSubjectViewController.h"

// "发公告": a notice into a category (title, text, up to 10 photos and a movie) with its
// publishing range: "选择发布区域" opens the places the user may address, as the server lists
// them for the user's type (classes, grades, schools, areas), each chosen with role buttons or
// as a whole. A parent has no range and so publishes nothing.
class newGonggaoViewController : public newSubjectViewController,
                                 public ui::TableViewDataSource,
                                 public PRO_selectAreaTableViewCell {
  public:
    static constexpr double kRowHeight = 50;
    static constexpr std::size_t kMaxTitleLength = 50;

    std::string className() const override { return "newGonggaoViewController"; }
    // Available to ScreenRegistry under its class name (properties "type", "ID", "refrshTag").
    static void registerScreen();

    // The category's type, sent as "type"; the category's id is the base screen's ID.
    std::string type;

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    // Loads the range.
    void getdata() override;
    // The range line's tap: the range shows.
    void slectArea();
    void OK() override;

    // The header's buttons ("全部" and the roles) and the range rows' changes.
    void OK(ui::Button& button);
    void hadSelectWithID(const std::string& id) override;
    void makesureHsaTag(char code);
    void makesureNotHasTag(char code);
    void restNetArg();

    long numberOfRowsInSection(ui::TableView&, long) override;
    ui::TableViewCellPtr cellForRow(ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<double> heightForHeaderInSection(ui::TableView&, long) override;
    ui::ViewPtr viewForHeaderInSection(ui::TableView& table, long section) override;
    void didSelectRow(ui::TableView& table, const ui::IndexPath& path) override;

    // For tests and the automation driver.
    ui::Label* rangeLine() const { return _labelArea.get(); }
    ui::TableView& rangeTable() const { return *_viewTable; }
    const core::Value& rangeRows() const { return _arrayData; }
    const std::vector<std::shared_ptr<ui::Button>>& headerButtons() const { return _array; }

  protected:
    void didPublish(const std::string& id) override;

  private:
    // The "addnotice" keys of the parent rows and the child rows for the user's type.
    std::pair<std::string, std::string> rangeKeys() const;
    // The role codes the header offers ("1", "2" and for the education office "3").
    std::vector<char> roles() const;
    std::vector<std::string> headerTitles() const;
    bool isParent() const;

    std::vector<std::shared_ptr<ui::Button>> _array;
    std::shared_ptr<ui::Label> _labelArea;
    ui::ViewPtr _viewHeader;
};
