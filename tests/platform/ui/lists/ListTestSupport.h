/*
 * Gives the list tests a manual clock and a ready-made table source. The fixture switches the
 * scheduler to manual time before a test and back afterwards, so scheduled work waits until the
 * test calls advance. The row source answers the table from plain vectors that the test fills, and
 * logs the paths that were asked for, committed and selected. It is both data source and delegate,
 * so a test sets the same object in both roles.
 */
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/core/Scheduler.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/lists/table/TableView.h"

namespace liststest {

// Runs a test on the scheduler's manual clock.
class ManualClockTest : public ::testing::Test {
  protected:
    // A fixture that overrides SetUp or TearDown has to call these itself, or its test runs on the
    // wrong clock.
    void SetUp() override { core::Scheduler::useManualClock(); }
    void TearDown() override { core::Scheduler::useRealClock(); }
    static void advance(int ms) { core::Scheduler::advance(std::chrono::milliseconds(ms)); }
};

// A table of text rows in sections; counts what the table asks for.
class RowsSource : public ui::TableViewDataSource, public ui::TableViewDelegate {
  public:
    std::vector<std::vector<std::string>> sections;
    std::vector<double> headerHeights;               // per section, when set
    std::function<double(ui::IndexPath)> rowHeight;  // when set
    bool editable = false;
    std::optional<ui::TableViewCellEditingStyle> style;
    std::vector<ui::IndexPath> asked;
    std::vector<ui::IndexPath> committed;
    std::vector<ui::IndexPath> selected;

    long numberOfSections(ui::TableView&) override { return static_cast<long>(sections.size()); }
    // The index is not checked, so the table must ask only for sections below numberOfSections.
    long numberOfRowsInSection(ui::TableView&, long s) override {
        return static_cast<long>(sections[s].size());
    }
    ui::TableViewCellPtr cellForRow(ui::TableView& table, const ui::IndexPath& path) override {
        // Repeated requests for one row are logged each time, so the log shows reloads as well as
        // first loads.
        asked.push_back(path);
        auto cell = table.dequeueReusableCell("row", path);
        // A reused cell may still carry another row's text, so the text is set on every request.
        cell->textLabel()->setText(sections[path.section][path.row]);
        return cell;
    }
    std::optional<double> heightForRow(ui::TableView&, const ui::IndexPath& path) override {
        if (rowHeight) return rowHeight(path);
        return std::nullopt;
    }
    std::optional<double> heightForHeaderInSection(ui::TableView&, long s) override {
        // The list may be shorter than the sections: with one height and two sections, section 1
        // gets neither a height nor a header view.
        if (s < static_cast<long>(headerHeights.size())) return headerHeights[s];
        return std::nullopt;
    }
    ui::ViewPtr viewForHeaderInSection(ui::TableView&, long s) override {
        if (s >= static_cast<long>(headerHeights.size())) return nullptr;
        auto label = ui::View::create<ui::Label>();
        label->setText("header " + std::to_string(s));
        return label;
    }
    bool canEditRow(ui::TableView&, const ui::IndexPath&) override { return editable; }
    std::optional<ui::TableViewCellEditingStyle> editingStyleForRow(ui::TableView&,
                                                                    const ui::IndexPath&) override {
        return style;
    }
    void commitEditingStyle(ui::TableView&, ui::TableViewCellEditingStyle s,
                            const ui::IndexPath& path) override {
        // Only the log changes here. The row stays in sections unless the test removes it.
        if (s == ui::TableViewCellEditingStyle::Delete) committed.push_back(path);
    }
    void didSelectRow(ui::TableView&, const ui::IndexPath& path) override { selected.push_back(path); }
};

// The texts of the visible cells, top to bottom.
inline std::vector<std::string> visibleTexts(const ui::TableView& table) {
    std::vector<std::string> out;
    for (const auto& cell : table.visibleCells()) out.push_back(cell->textLabel()->text());
    return out;
}

// For a prefix "row " and n of 3 this gives "row 0", "row 1" and "row 2"; an n of zero or less
// gives an empty list.
inline std::vector<std::string> numbered(const std::string& prefix, int n) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) out.push_back(prefix + std::to_string(i));
    return out;
}

}  // namespace liststest
