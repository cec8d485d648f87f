#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "platform/ui/base/IndexPath.h"

namespace ui {

// Where the parts of a table lie along its height: the table header, each section's header,
// rows and footer, and the table footer. Built once per reload from the heights; lookups by
// position are binary searches, so long lists cost no more per frame than short ones.
class TableViewLayout {
  public:
    struct SectionHeights {
        double header = 0;
        double footer = 0;
        std::vector<double> rows;
    };

    void build(double tableHeader, const std::vector<SectionHeights>& sections, double tableFooter);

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
    double tableFooterTop() const { return tableFooterTop_; }
    double contentHeight() const { return contentHeight_; }

    // Rows that overlap [top, bottom), in order.
    std::vector<IndexPath> rowsBetween(double top, double bottom) const;
    // Sections that overlap [top, bottom), in order.
    std::vector<long> sectionsBetween(double top, double bottom) const;
    std::optional<IndexPath> rowAt(double y) const;

  private:
    struct Section {
        double top = 0;
        double header = 0;
        double footer = 0;
        std::vector<double> rowTops;  // rows + 1 entries, from the end of the header
    };
    long sectionAt(double y) const;

    std::vector<Section> sections_;
    double tableFooterTop_ = 0;
    double contentHeight_ = 0;
};

}  // namespace ui
