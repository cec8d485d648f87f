/*
 * Turns item sizes and section settings into frames. prepare() stores the inputs and runs
 * relayout(), which walks down the sections with a running y and records each item's frame
 * together with the top and bottom of its line. The queries read those results, so after
 * insertItem() or eraseItem(), which change just the inputs, they give the old arrangement until
 * relayout() runs.
 */
#include "platform/ui/lists/collection/CollectionViewFlowLayout.h"

#include <algorithm>
#include <cmath>

namespace ui {

CollectionViewFlowLayout::SectionInput CollectionViewFlowLayout::defaultSection(long items) const {
    SectionInput s;
    // A negative count is taken as an empty section.
    s.items.assign(static_cast<std::size_t>(std::max(0L, items)), itemSize_);
    s.inset = sectionInset_;
    s.lineSpacing = lineSpacing_;
    s.interitemSpacing = interitemSpacing_;
    s.headerHeight = headerSize_.height;
    s.footerHeight = footerSize_.height;
    return s;
}

void CollectionViewFlowLayout::prepare(double width, std::vector<SectionInput> sections) {
    width_ = width;
    inputs_ = std::move(sections);
    relayout();
}

void CollectionViewFlowLayout::insertItem(const IndexPath& path, Size size) {
    if (path.section < 0 || path.section >= static_cast<long>(inputs_.size())) return;
    auto& items = inputs_[path.section].items;
    // A row past the end appends and a negative one goes to the front, whereas eraseItem() ignores
    // a row out of range.
    items.insert(items.begin() + std::clamp(path.row, 0L, static_cast<long>(items.size())), size);
}

void CollectionViewFlowLayout::eraseItem(const IndexPath& path) {
    if (path.section < 0 || path.section >= static_cast<long>(inputs_.size())) return;
    auto& items = inputs_[path.section].items;
    if (path.row >= 0 && path.row < static_cast<long>(items.size())) items.erase(items.begin() + path.row);
}

void CollectionViewFlowLayout::relayout() {
    const double width = width_;
    const auto& input = inputs_;
    sections_.clear();
    double y = 0;
    for (const auto& in : input) {
        Section out;
        out.top = y;
        out.header = Rect(0, y, width, std::max(0.0, in.headerHeight));
        y += out.header.height() + in.inset.top;
        double left = in.inset.left;
        double available = width - in.inset.left - in.inset.right;
        std::size_t i = 0;
        bool firstLine = true;
        while (i < in.items.size()) {
            // Take items while they fit with the least spacing between them.
            std::size_t end = i + 1;
            // The first item is taken without a test, so one wider than the space still gets a
            // line and the loop moves on.
            double used = in.items[i].width;
            while (end < in.items.size() && used + in.interitemSpacing + in.items[end].width <= available) {
                used += in.interitemSpacing + in.items[end].width;
                ++end;
            }
            if (!firstLine) y += in.lineSpacing;
            firstLine = false;
            double lineHeight = 0;
            double widths = 0;
            for (std::size_t k = i; k < end; ++k) {
                lineHeight = std::max(lineHeight, in.items[k].height);
                widths += in.items[k].width;
            }
            std::size_t n = end - i;
            // The space left over is shared between the items: five items of 50 in 320 leave 70,
            // so the four gaps are 17.5 each. A single item has no gap and is centred instead.
            double gap = n > 1 ? (available - widths) / static_cast<double>(n - 1) : 0;
            double x = n == 1 ? left + std::max(0.0, (available - widths) / 2) : left;
            // A short last line starts at the left, its items as far apart as in a full line
            // of their size, so they stand in the columns of the lines above.
            const double itemWidth = widths / static_cast<double>(n);
            // How many items of this line's average width a full line would hold: for 320, width
            // 50 and spacing 10 it is floor(330 / 60) = 5.
            const auto fullLine = static_cast<std::size_t>(
                std::floor((available + in.interitemSpacing) / (itemWidth + in.interitemSpacing)));
            // With three such items left over, the gap is again (320 - 250) / 4 = 17.5 and they
            // stand at 0, 67.5 and 135. When fullLine is 1 the centring above is kept, and the
            // division by fullLine - 1 is never reached with zero.
            if (end == in.items.size() && fullLine > n && fullLine > 1) {
                gap = (available - itemWidth * static_cast<double>(fullLine)) /
                      static_cast<double>(fullLine - 1);
                x = left;
            }
            for (std::size_t k = i; k < end; ++k) {
                Size s = in.items[k];
                out.items.push_back(Rect(x, y + (lineHeight - s.height) / 2, s.width, s.height));
                // The line's edges are stored once for each item, so that itemsIn() can use the
                // same index for them as for the frames.
                out.lineTops.push_back(y);
                out.lineBottoms.push_back(y + lineHeight);
                x += s.width + gap;
            }
            y += lineHeight;
            i = end;
        }
        y += in.inset.bottom;
        out.footer = Rect(0, y, width, std::max(0.0, in.footerHeight));
        y += out.footer.height();
        out.bottom = y;
        sections_.push_back(std::move(out));
    }
    content_ = {width, y};
}

long CollectionViewFlowLayout::numberOfItems(long section) const {
    if (section < 0 || section >= numberOfSections()) return 0;
    return static_cast<long>(sections_[section].items.size());
}

Rect CollectionViewFlowLayout::frameForItem(const IndexPath& path) const {
    // An unknown section has zero items, so this one test also guards the section index below.
    if (path.row < 0 || path.row >= numberOfItems(path.section)) return Rect();
    return sections_[path.section].items[path.row];
}

Rect CollectionViewFlowLayout::headerFrame(long section) const {
    return section >= 0 && section < numberOfSections() ? sections_[section].header : Rect();
}

Rect CollectionViewFlowLayout::footerFrame(long section) const {
    return section >= 0 && section < numberOfSections() ? sections_[section].footer : Rect();
}

std::vector<IndexPath> CollectionViewFlowLayout::itemsIn(Rect rect) const {
    std::vector<IndexPath> out;
    for (long s = 0; s < numberOfSections(); ++s) {
        const Section& sec = sections_[s];
        if (sec.bottom <= rect.minY()) continue;
        if (sec.top >= rect.maxY()) break;
        // The first item whose line ends below the rectangle's top. The search is binary, as line
        // bottoms do not decrease down a section with non-negative spacing; lines above the
        // rectangle are skipped without a look at their items.
        auto first = std::upper_bound(sec.lineBottoms.begin(), sec.lineBottoms.end(), rect.minY());
        for (auto k = static_cast<std::size_t>(first - sec.lineBottoms.begin()); k < sec.items.size(); ++k) {
            const Rect& f = sec.items[k];
            // Tested by the line's top, not the item's: a low item centred in a tall line may
            // start below the rectangle while a later one in that line still meets it.
            if (sec.lineTops[k] >= rect.maxY()) break;
            if (f.intersects(rect)) out.push_back({s, static_cast<long>(k)});
        }
    }
    return out;
}

std::optional<IndexPath> CollectionViewFlowLayout::itemAt(Point p) const {
    // A tiny rectangle at the point reuses the line search; contains() then decides.
    for (const auto& path : itemsIn(Rect(p.x, p.y, 0.001, 0.001))) {
        if (frameForItem(path).contains(p)) return path;
    }
    return std::nullopt;
}

}  // namespace ui
