#pragma once

#include <optional>
#include <vector>

#include "platform/ui/base/Geometry.h"
#include "platform/ui/base/IndexPath.h"

namespace ui {

// Lays items out in lines from left to right, lines from top to bottom, section after
// section (a header, the inset, the lines, the inset, a footer), as the phone's flow layout
// does: the items of a line are spread so that the gaps between them are equal and at least
// the inter-item spacing; a line holding one item centres it; items are centred vertically in
// their line.
class CollectionViewFlowLayout {
  public:
    enum class ScrollDirection { Vertical, Horizontal };

    Size itemSize() const { return itemSize_; }
    void setItemSize(Size size) { itemSize_ = size; }
    double minimumLineSpacing() const { return lineSpacing_; }
    void setMinimumLineSpacing(double v) { lineSpacing_ = v; }
    double minimumInteritemSpacing() const { return interitemSpacing_; }
    void setMinimumInteritemSpacing(double v) { interitemSpacing_ = v; }
    EdgeInsets sectionInset() const { return sectionInset_; }
    void setSectionInset(EdgeInsets inset) { sectionInset_ = inset; }
    Size headerReferenceSize() const { return headerSize_; }
    void setHeaderReferenceSize(Size size) { headerSize_ = size; }
    Size footerReferenceSize() const { return footerSize_; }
    void setFooterReferenceSize(Size size) { footerSize_ = size; }
    // Only vertical scrolling is laid out; a horizontal setting is kept and laid out vertically.
    ScrollDirection scrollDirection() const { return direction_; }
    void setScrollDirection(ScrollDirection d) { direction_ = d; }

    // What one section needs, with the delegate's answers or the defaults above.
    struct SectionInput {
        std::vector<Size> items;
        EdgeInsets inset;
        double lineSpacing = 0;
        double interitemSpacing = 0;
        double headerHeight = 0;
        double footerHeight = 0;
    };
    SectionInput defaultSection(long items) const;

    void prepare(double width, std::vector<SectionInput> sections);
    // Items that came or went since the last prepare, by their new or old paths; the lines are
    // laid out again by relayout() from the sizes kept, without asking for them again.
    void insertItem(const IndexPath& path, Size size);
    void eraseItem(const IndexPath& path);
    void relayout();
    Size contentSize() const { return content_; }
    long numberOfSections() const { return static_cast<long>(sections_.size()); }
    long numberOfItems(long section) const;
    Rect frameForItem(const IndexPath& path) const;
    Rect headerFrame(long section) const;
    Rect footerFrame(long section) const;
    // Items whose frames meet the rectangle, in order.
    std::vector<IndexPath> itemsIn(Rect rect) const;
    std::optional<IndexPath> itemAt(Point p) const;

  private:
    struct Section {
        Rect header, footer;
        double top = 0, bottom = 0;
        std::vector<Rect> items;
        std::vector<double> lineTops, lineBottoms;  // per item: where its line starts and ends
    };

    Size itemSize_{50, 50};
    double lineSpacing_ = 10;
    double interitemSpacing_ = 10;
    EdgeInsets sectionInset_;
    Size headerSize_, footerSize_;
    ScrollDirection direction_ = ScrollDirection::Vertical;
    std::vector<SectionInput> inputs_;
    double width_ = 0;
    std::vector<Section> sections_;
    Size content_;
};

}  // namespace ui
