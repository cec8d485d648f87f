#include "src/chat/chooser/EMChooseViewController.h"

#include <algorithm>

#include "platform/core/Strings.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/lists/table/IndexedCollation.h"
#include "src/common/controllers/UIViewControllerHUD.h"

namespace {
constexpr double kRowHeight = 50;
constexpr double kHeaderHeight = 22;
}  // namespace

EMChooseViewController::EMChooseViewController() = default;

ui::TableView& EMChooseViewController::tableView() {
    if (!tableView_) {
        const ui::Rect b = view()->bounds();
        tableView_ = ui::View::create<ui::TableView>(ui::Rect(0, 0, b.width(), b.height()));
        tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
        tableView_->setBackgroundColor(ui::Color::white());
        tableView_->setAutoresizingMask(ui::FlexibleHeight);
        // Choosing shows the multiple-choice circle on every row.
        tableView_->setAllowsMultipleSelectionDuringEditing(true);
        tableView_->setDelegate(this);
        tableView_->setDataSource(this);
        tableView_->setTableFooterView(ui::View::create<ui::View>());
    }
    return *tableView_;
}

void EMChooseViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    indexCollation_ = &ui::IndexedCollation::currentCollation();

    rightButton_ = ui::View::create<ui::Button>();
    rightButton_->setFrame(ui::Rect(0, 0, 60, 40));
    rightButton_->setBackgroundColor(ui::Color::clear());
    rightButton_->setTitleColor(ui::Color::rgb255(0x23, 0x18, 0x15));
    rightButton_->setTitleColor(ui::Color::rgb255(0x23, 0x18, 0x15), ui::ControlStateSelected);
    auto weak = weakSelf<EMChooseViewController>();
    if (defaultEditing) {
        rightButton_->setTitle(core::localized("down"));
        rightButton_->addTarget(ui::ControlEventTouchUpInside, [weak] {
            if (auto self = weak.lock()) self->doneAction();
        });
    } else {
        rightButton_->setTitle(core::localized("choose"));
        rightButton_->setTitle(core::localized("down"), ui::ControlStateSelected);
        rightButton_->addTarget(ui::ControlEventTouchUpInside, [weak] {
            if (auto self = weak.lock()) self->chooseAction();
        });
    }
    navigationItem().setRightBarButtonItem(ui::BarButtonItem::withCustomView(rightButton_));

    view()->addSubview(tableView().sharedSelf());
    tableView().setEditing(defaultEditing, false);
    if (viewDidLoadBlock) viewDidLoadBlock(*this);
    loadDataSource();
}

std::vector<std::vector<core::Value>> EMChooseViewController::sortRecords(
    const std::vector<core::Value>& records) {
    const ui::IndexedCollation& collation =
        indexCollation_ ? *indexCollation_ : ui::IndexedCollation::currentCollation();
    sectionTitles_ = collation.sectionTitles();
    std::vector<std::vector<core::Value>> sections(sectionTitles_.size());
    if (objectComparisonStringBlock) {
        for (const core::Value& record : records) {
            const long section = collation.sectionForText(objectComparisonStringBlock(record));
            sections[static_cast<std::size_t>(section)].push_back(record);
        }
    }
    if (comparisonObjectSelector) {
        for (auto& section : sections)
            std::stable_sort(section.begin(), section.end(), comparisonObjectSelector);
    }
    return sections;
}

void EMChooseViewController::loadDataSource() {
    EMChooseViewDelegate* d = delegate();
    if (!d) return;
    UIViewControllerHUD::showHudInView(*this, *view(), core::localized("loadData"));
    const auto records = d->viewControllerLoadDataSource(*this);
    if (records) {
        auto sections = sortRecords(*records);
        dataSource_.insert(dataSource_.end(), sections.begin(), sections.end());
    }
    UIViewControllerHUD::hideHud(*this);
    tableView().reloadData();
}

void EMChooseViewController::chooseAction() {
    if (!rightButton_) return;
    rightButton_->setSelected(!rightButton_->isSelected());
    if (rightButton_->isSelected()) {
        tableView().setEditing(true, true);
    } else {
        tableView().setEditing(false, true);
        doneAction();
    }
}

void EMChooseViewController::doneAction() {
    auto keep = sharedSelf();  // the pop may release the last owner
    if (EMChooseViewDelegate* d = delegate()) {
        std::vector<core::Value> chosen;
        for (const ui::IndexPath& path : selectedIndexPaths_)
            if (const core::Value* r = record(path)) chosen.push_back(*r);
        d->viewControllerDidFinishSelectedSources(*this, chosen);
    }
    if (ui::NavigationController* nav = navigationController()) nav->popViewController(true);
}

long EMChooseViewController::sectionForString(const std::string& text) const {
    if (text.empty()) return -1;
    const ui::IndexedCollation& collation =
        indexCollation_ ? *indexCollation_ : ui::IndexedCollation::currentCollation();
    return collation.sectionForText(text);  // letters count alike in either case
}

const core::Value* EMChooseViewController::record(const ui::IndexPath& path) const {
    if (path.section < 0 || path.section >= static_cast<long>(dataSource_.size())) return nullptr;
    const auto& rows = dataSource_[static_cast<std::size_t>(path.section)];
    if (path.row < 0 || path.row >= static_cast<long>(rows.size())) return nullptr;
    return &rows[static_cast<std::size_t>(path.row)];
}

bool EMChooseViewController::sectionHasRecords(long section) const {
    return section >= 0 && section < static_cast<long>(dataSource_.size()) &&
           !dataSource_[static_cast<std::size_t>(section)].empty();
}

std::vector<long> EMChooseViewController::indexedSections() const {
    std::vector<long> sections;
    const long count = static_cast<long>(std::min(sectionTitles_.size(), dataSource_.size()));
    for (long s = 0; s < count; ++s)
        if (showAllIndex || sectionHasRecords(s)) sections.push_back(s);
    return sections;
}

long EMChooseViewController::numberOfSections(ui::TableView&) {
    return static_cast<long>(dataSource_.size());
}

long EMChooseViewController::numberOfRowsInSection(ui::TableView&, long section) {
    return sectionHasRecords(section)
               ? static_cast<long>(dataSource_[static_cast<std::size_t>(section)].size())
               : 0;
}

ui::TableViewCellPtr EMChooseViewController::cellForRow(ui::TableView& table, const ui::IndexPath& path) {
    if (cellForRowAtIndexPath) return cellForRowAtIndexPath(table, path);
    if (auto cell = table.dequeueReusableCell("Cell")) return cell;
    return ui::View::create<ui::TableViewCell>(ui::TableViewCellStyle::Subtitle, "Cell");
}

std::vector<std::string> EMChooseViewController::sectionIndexTitles(ui::TableView&) {
    std::vector<std::string> titles;
    for (long s : indexedSections()) titles.push_back(sectionTitles_[static_cast<std::size_t>(s)]);
    return titles;
}

long EMChooseViewController::sectionForSectionIndexTitle(ui::TableView&, const std::string&, long index) {
    // The index may leave out empty sections: a title leads to its own section.
    const auto sections = indexedSections();
    return index >= 0 && index < static_cast<long>(sections.size())
               ? sections[static_cast<std::size_t>(index)]
               : index;
}

std::optional<double> EMChooseViewController::heightForRow(ui::TableView&, const ui::IndexPath& path) {
    const core::Value* r = record(path);
    if (heightForRowAtIndexPathCompletion && r) return heightForRowAtIndexPathCompletion(*r);
    return kRowHeight;
}

std::optional<double> EMChooseViewController::heightForHeaderInSection(ui::TableView&, long section) {
    return showAllIndex || sectionHasRecords(section) ? kHeaderHeight : 0;
}

ui::ViewPtr EMChooseViewController::viewForHeaderInSection(ui::TableView& table, long section) {
    if (!showAllIndex && !sectionHasRecords(section)) return nullptr;
    auto header = ui::View::create<ui::View>(ui::Rect(0, 0, table.bounds().width(), kHeaderHeight));
    header->setBackgroundColor(ui::Color::rgba(0.88, 0.88, 0.88));
    auto label = ui::View::create<ui::Label>(ui::Rect(10, 0, 100, kHeaderHeight));
    label->setBackgroundColor(ui::Color::clear());
    if (section >= 0 && section < static_cast<long>(sectionTitles_.size()))
        label->setText(sectionTitles_[static_cast<std::size_t>(section)]);
    header->addSubview(label);
    return header;
}

void EMChooseViewController::didSelectRow(ui::TableView&, const ui::IndexPath& path) {
    if (didSelectRowAtIndexPathCompletion) {
        if (const core::Value* r = record(path)) didSelectRowAtIndexPathCompletion(*r);
        return;
    }
    if (std::find(selectedIndexPaths_.begin(), selectedIndexPaths_.end(), path) == selectedIndexPaths_.end())
        selectedIndexPaths_.push_back(path);
}

void EMChooseViewController::didDeselectRow(ui::TableView&, const ui::IndexPath& path) {
    selectedIndexPaths_.erase(std::remove(selectedIndexPaths_.begin(), selectedIndexPaths_.end(), path),
                              selectedIndexPaths_.end());
}
