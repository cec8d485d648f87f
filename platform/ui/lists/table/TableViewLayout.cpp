#include "platform/ui/lists/table/TableViewLayout.h"

#include <algorithm>

namespace ui {

void TableViewLayout::build(double tableHeader, const std::vector<SectionHeights>& sections,
                            double tableFooter) {
    sections_.clear();
    sections_.reserve(sections.size());
    double y = tableHeader;
    for (const auto& s : sections) {
        Section out;
        out.top = y;
        out.header = std::max(0.0, s.header);
        out.footer = std::max(0.0, s.footer);
        out.rowTops.reserve(s.rows.size() + 1);
        double r = 0;
        out.rowTops.push_back(0);
        for (double h : s.rows) {
            r += std::max(0.0, h);
            out.rowTops.push_back(r);
        }
        y += out.header + r + out.footer;
        sections_.push_back(std::move(out));
    }
    tableFooterTop_ = y;
    contentHeight_ = y + std::max(0.0, tableFooter);
}

long TableViewLayout::numberOfRows(long section) const {
    if (section < 0 || section >= numberOfSections()) return 0;
    return static_cast<long>(sections_[section].rowTops.size()) - 1;
}

bool TableViewLayout::contains(const IndexPath& path) const {
    return path.row >= 0 && path.row < numberOfRows(path.section);
}

double TableViewLayout::rowTop(const IndexPath& path) const {
    if (!contains(path)) return 0;
    const Section& s = sections_[path.section];
    return s.top + s.header + s.rowTops[path.row];
}

double TableViewLayout::rowHeight(const IndexPath& path) const {
    if (!contains(path)) return 0;
    const Section& s = sections_[path.section];
    return s.rowTops[path.row + 1] - s.rowTops[path.row];
}

double TableViewLayout::sectionTop(long section) const {
    if (section < 0 || section >= numberOfSections()) return 0;
    return sections_[section].top;
}

double TableViewLayout::sectionBottom(long section) const {
    if (section < 0 || section >= numberOfSections()) return 0;
    const Section& s = sections_[section];
    return s.top + s.header + s.rowTops.back() + s.footer;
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
    // The last section whose top is at or above y.
    auto it = std::upper_bound(sections_.begin(), sections_.end(), y,
                               [](double v, const Section& s) { return v < s.top; });
    return static_cast<long>(it - sections_.begin()) - 1;
}

std::vector<long> TableViewLayout::sectionsBetween(double top, double bottom) const {
    std::vector<long> out;
    for (long s = std::max(0L, sectionAt(top)); s < numberOfSections(); ++s) {
        if (sections_[s].top >= bottom) break;
        if (sectionBottom(s) > top) out.push_back(s);
    }
    return out;
}

std::vector<IndexPath> TableViewLayout::rowsBetween(double top, double bottom) const {
    std::vector<IndexPath> out;
    for (long s : sectionsBetween(top, bottom)) {
        const Section& sec = sections_[s];
        double base = sec.top + sec.header;
        const auto& tops = sec.rowTops;
        long rows = static_cast<long>(tops.size()) - 1;
        // First row whose bottom is below `top`.
        auto first = std::upper_bound(tops.begin() + 1, tops.end(), top - base);
        for (long r = static_cast<long>(first - tops.begin()) - 1; r < rows; ++r) {
            if (base + tops[r] >= bottom) break;
            if (tops[r + 1] > tops[r]) out.push_back({s, r});
        }
    }
    return out;
}

std::optional<IndexPath> TableViewLayout::rowAt(double y) const {
    auto rows = rowsBetween(y, y + 0.001);
    if (rows.empty()) return std::nullopt;
    return rows.front();
}

}  // namespace ui
