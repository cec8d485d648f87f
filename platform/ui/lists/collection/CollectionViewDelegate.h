/*
 * Gives the collection's callbacks default bodies, so a delegate overrides just those it needs:
 * selecting and highlighting are allowed, the notifications do nothing, and the layout questions
 * answer nullopt.
 */
#pragma once

#include <optional>

#include "platform/ui/base/IndexPath.h"
#include "platform/ui/lists/ScrollView.h"
#include "platform/ui/lists/collection/CollectionViewCell.h"

namespace ui {

// Declared rather than included, since CollectionView.h itself includes this header.
class CollectionView;

// The collection's delegate (also its scroll view's), with the flow layout's questions:
// nullopt leaves the layout's own setting in force.
class CollectionViewDelegate : public ScrollViewDelegate {
  public:
    virtual bool shouldSelectItem(CollectionView&, const IndexPath&) { return true; }
    virtual bool shouldHighlightItem(CollectionView&, const IndexPath&) { return true; }
    virtual void didSelectItem(CollectionView&, const IndexPath&) {}
    virtual void didDeselectItem(CollectionView&, const IndexPath&) {}
    virtual void willDisplayCell(CollectionView&, CollectionViewCell&, const IndexPath&) {}

    // Asked by item, so the items of one line may differ in size; the layout centres the lower
    // ones in the line's height.
    virtual std::optional<Size> sizeForItem(CollectionView&, const IndexPath&) { return std::nullopt; }
    virtual std::optional<EdgeInsets> insetForSection(CollectionView&, long /*section*/) {
        return std::nullopt;
    }
    virtual std::optional<double> minimumLineSpacingForSection(CollectionView&, long /*section*/) {
        return std::nullopt;
    }
    virtual std::optional<double> minimumInteritemSpacingForSection(CollectionView&, long /*section*/) {
        return std::nullopt;
    }
    // The layout's SectionInput has room for a height alone: relayout() makes the header as wide
    // as the width it was prepared with.
    virtual std::optional<Size> referenceSizeForHeaderInSection(CollectionView&, long /*section*/) {
        return std::nullopt;
    }
    virtual std::optional<Size> referenceSizeForFooterInSection(CollectionView&, long /*section*/) {
        return std::nullopt;
    }
};

}  // namespace ui
