#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "platform/ui/base/IndexPath.h"
#include "platform/ui/lists/RowOffsets.h"

namespace ui {

// Where the parts of a table lie along its height: the table header, each section's header,
// rows and footer, and the table footer. Built from every height at a reload; after that a
// row or section inserted, deleted or resized costs logarithmic time and the rest shift, and
// lookups by position are logarithmic too, so long lists cost no more per change or frame than
// short ones.
class TableViewLayout {
  public:
    struct SectionHeights {
        double header = 0;
        double footer = 0;
        std::vector<double> rows;
    };

    void build(double tableHeader, const std::vector<SectionHeights>& sections, double tableFooter);

    void setTableHeaderHeight(double h);
    void setTableFooterHeight(double h);
    void setHeaderFooter(long section, double header, double footer);
    void insertSection(long section, const SectionHeights& heights);
    void eraseSection(long section);
    void replaceSection(long section, const SectionHeights& heights);
    void insertRow(const IndexPath& path, double height);
    void eraseRow(const IndexPath& path);
    void setRowHeight(const IndexPath& path, double height);

    long numberOfSections() const { return static_cast<long>(sections_.size()); }
    long numberOfRows(long section) const;
    bool contains(const IndexPath& path) const;

    double rowTop(const IndexPath& path) const;
    double rowHeight(const IndexPath& path) const;
    double sectionTop(long section) const;
    double sectionBottom(long section) const;
    double headerHeight(long section) const;
    double footerHeight(long section) const;
    // Top of the footer of a section.
    double footerTop(long section) const;
    double tableFooterTop() const { return tableHeader_ + sectionTotals_.total(); }
    double contentHeight() const { return tableFooterTop() + tableFooter_; }

    // Rows that overlap [top, bottom), in order.
    std::vector<IndexPath> rowsBetween(double top, double bottom) const;
    // Sections that overlap [top, bottom), in order.
    std::vector<long> sectionsBetween(double top, double bottom) const;
    std::optional<IndexPath> rowAt(double y) const;

  private:
    struct Section {
        double header = 0;
        double footer = 0;
        RowOffsets rows;
        double height() const { return header + rows.total() + footer; }
    };
    Section makeSection(const SectionHeights& heights) const;
    void sectionChanged(long section);
    long sectionAt(double y) const;

    std::vector<Section> sections_;
    RowOffsets sectionTotals_;  // each section's whole height
    double tableHeader_ = 0;
    double tableFooter_ = 0;
};

}  // namespace ui
