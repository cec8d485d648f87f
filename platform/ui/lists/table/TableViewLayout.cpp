/*
 * Keeps offsets on two levels: each section holds its own row heights, and sectionTotals_ holds
 * one whole height for each section. A position is the table header, plus the sections above, plus
 * the offset inside the section; a lookup goes the other way, from y to a section and then to its
 * rows. Edits change the section first and then carry its new height to sectionTotals_. The two
 * must keep the same count and order, or later sections would be placed wrongly.
 */
#include "platform/ui/lists/table/TableViewLayout.h"

#include <algorithm>

namespace ui {

// Negative header and footer heights are stored as 0, so what is read back can differ from what
// was passed in.
TableViewLayout::Section TableViewLayout::makeSection(const SectionHeights& heights) const {
    Section out;
    out.header = std::max(0.0, heights.header);
    out.footer = std::max(0.0, heights.footer);
    out.rows.assign(heights.rows);
    return out;
}

void TableViewLayout::build(double tableHeader, const std::vector<SectionHeights>& sections,
                            double tableFooter) {
    sections_.clear();
    sections_.reserve(sections.size());
    std::vector<double> totals;
    totals.reserve(sections.size());
    for (const auto& s : sections) {
        sections_.push_back(makeSection(s));
        totals.push_back(sections_.back().height());
    }
    sectionTotals_.assign(totals);
    tableHeader_ = std::max(0.0, tableHeader);
    tableFooter_ = std::max(0.0, tableFooter);
}

void TableViewLayout::setTableHeaderHeight(double h) {
    tableHeader_ = std::max(0.0, h);
}

void TableViewLayout::setTableFooterHeight(double h) {
    tableFooter_ = std::max(0.0, h);
}

// Expects a section that exists and has already been changed. Without this call the sections below
// it would keep their old tops.
void TableViewLayout::sectionChanged(long section) {
    sectionTotals_.set(section, sections_[section].height());
}

void TableViewLayout::setHeaderFooter(long section, double header, double footer) {
    if (section < 0 || section >= numberOfSections()) return;
    Section& s = sections_[section];
    // Compares with the clamped values, as those are what is stored: a header of -5 over a stored
    // 0 is no change.
    if (s.header == std::max(0.0, header) && s.footer == std::max(0.0, footer)) return;
    s.header = std::max(0.0, header);
    s.footer = std::max(0.0, footer);
    sectionChanged(section);
}

void TableViewLayout::insertSection(long section, const SectionHeights& heights) {
    // An index out of range goes to the nearest end here, while erasing or replacing ignores it:
    // with 3 sections, 9 appends at 3 and -2 inserts at 0.
    section = std::clamp(section, 0L, numberOfSections());
    sections_.insert(sections_.begin() + section, makeSection(heights));
    sectionTotals_.insert(section, sections_[section].height());
}

void TableViewLayout::eraseSection(long section) {
    if (section < 0 || section >= numberOfSections()) return;
    sections_.erase(sections_.begin() + section);
    sectionTotals_.erase(section);
}

void TableViewLayout::replaceSection(long section, const SectionHeights& heights) {
    if (section < 0 || section >= numberOfSections()) return;
    sections_[section] = makeSection(heights);
    sectionChanged(section);
}

void TableViewLayout::insertRow(const IndexPath& path, double height) {
    // Only the section is checked: contains() would refuse the row one past the last, which is
    // where an append goes.
    if (path.section < 0 || path.section >= numberOfSections()) return;
    sections_[path.section].rows.insert(path.row, height);
    sectionChanged(path.section);
}

void TableViewLayout::eraseRow(const IndexPath& path) {
    if (!contains(path)) return;
    sections_[path.section].rows.erase(path.row);
    sectionChanged(path.section);
}

void TableViewLayout::setRowHeight(const IndexPath& path, double height) {
    if (!contains(path)) return;
    sections_[path.section].rows.set(path.row, height);
    sectionChanged(path.section);
}

long TableViewLayout::numberOfRows(long section) const {
    if (section < 0 || section >= numberOfSections()) return 0;
    return sections_[section].rows.size();
}

bool TableViewLayout::contains(const IndexPath& path) const {
    return path.row >= 0 && path.row < numberOfRows(path.section);
}

// With a table header of 50, a first section 200 high, and a second with a header of 20 and rows
// of 44, row 2 of section 1 lies at 50 + 200 + 20 + 88 = 358.
double TableViewLayout::rowTop(const IndexPath& path) const {
    if (!contains(path)) return 0;
    const Section& s = sections_[path.section];
    return sectionTop(path.section) + s.header + s.rows.top(path.row);
}

double TableViewLayout::rowHeight(const IndexPath& path) const {
    if (!contains(path)) return 0;
    return sections_[path.section].rows.height(path.row);
}

double TableViewLayout::sectionTop(long section) const {
    if (section < 0 || section >= numberOfSections()) return 0;
    return tableHeader_ + sectionTotals_.top(section);
}

double TableViewLayout::sectionBottom(long section) const {
    if (section < 0 || section >= numberOfSections()) return 0;
    return sectionTop(section) + sections_[section].height();
}

double TableViewLayout::headerHeight(long section) const {
    return section >= 0 && section < numberOfSections() ? sections_[section].header : 0;
}

double TableViewLayout::footerHeight(long section) const {
    return section >= 0 && section < numberOfSections() ? sections_[section].footer : 0;
}

double TableViewLayout::footerTop(long section) const {
    return sectionBottom(section) - footerHeight(section);
}

long TableViewLayout::sectionAt(double y) const {
    // The section that holds y; before the first, -1. Empty sections at y are passed over to
    // the first one after them, as a table shows them.
    if (y < tableHeader_) return -1;
    // The offsets start below the table header, so its height comes off first. The cap keeps a y
    // past the end on the last section, and makes the result negative when there are no sections.
    return std::min(sectionTotals_.indexAt(y - tableHeader_), numberOfSections() - 1);
}

std::vector<long> TableViewLayout::sectionsBetween(double top, double bottom) const {
    std::vector<long> out;
    // A range that starts inside the table header can still reach the sections, so -1 becomes a
    // scan from section 0.
    for (long s = std::max(0L, sectionAt(top)); s < numberOfSections(); ++s) {
        double sTop = sectionTop(s);
        if (sTop >= bottom) break;
        // A section that ends exactly at top is outside: with sections at 0 to 100 and 100 to 180,
        // the range 100 to 150 gives only the second.
        if (sTop + sections_[s].height() > top) out.push_back(s);
    }
    return out;
}

std::vector<IndexPath> TableViewLayout::rowsBetween(double top, double bottom) const {
    std::vector<IndexPath> out;
    for (long s : sectionsBetween(top, bottom)) {
        const Section& sec = sections_[s];
        double base = sectionTop(s) + sec.header;
        long rows = sec.rows.size();
        // Starts from the row found at top, so the rows scrolled past are not walked. From here y
        // follows the top of row r, and the loop ends at the first row that starts at or below
        // bottom.
        long r = sec.rows.indexAt(top - base);
        double y = base + sec.rows.top(r);
        for (; r < rows && y < bottom; ++r) {
            double h = sec.rows.height(r);
            // Rows without height are left out, but the scan goes on past them.
            if (h > 0) out.push_back({s, r});
            y += h;
        }
    }
    return out;
}

std::optional<IndexPath> TableViewLayout::rowAt(double y) const {
    // The range excludes its bottom, so an empty one would miss a row that starts exactly at y;
    // the extra 0.001 catches it.
    auto rows = rowsBetween(y, y + 0.001);
    if (rows.empty()) return std::nullopt;
    return rows.front();
}

}  // namespace ui
